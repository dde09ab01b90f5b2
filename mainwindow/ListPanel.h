#pragma once

#include "ListStatusBar.h"
#include "register/ListSearch.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class Navigator;
class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QueryTableModel;
class TJ_dm1;

// The list of a list window — the main window, the recycle bin and the unappraised window — over the
// data module's list query aq1: the navigator with the window's own buttons after it, the search row
// (cb1 column, cb2 operator, Edit1 value, sbb21 检索, sbShowAll 显示全部), the sort row (cb3 column,
// cb4 order, sbb22 排序), the grid DBGrid1 and the eight-panel status bar, which the window places
// where it wants (QMainWindow::setStatusBar, or the bottom of a dialog's layout).
//
// The panel keeps the status bar, the grid's current row and the navigator in step with aq1 and runs
// search, show-all and sort over the data module's BaseSql and SearchSql. While attached it listens to
// ListChanges and runs the list again after every change, keeping the search and the order. The main window's
// panel lends the list to the recycle bin and the unappraised window (lend), staying blank meanwhile; their
// panels, made inside the loan, start on their own list. Every control carries its object name (cb1, Edit1,
// sbb21, DBGrid1, …), so tests and windows can find it.
class ListPanel : public QWidget
{
    Q_OBJECT
public:
    // OneRow puts search and sort beside the navigator (wide windows); Stacked puts the search row and
    // the sort row under the navigator and the window's buttons, one under the other.
    enum class Arrangement { OneRow, Stacked };

    explicit ListPanel(TJ_dm1 *dm, Arrangement arrangement = Arrangement::Stacked, QWidget *parent = nullptr);
    ~ListPanel() override;

    TJ_dm1 *dataModule() const { return m_dm; }
    QTableView *grid() const { return m_grid; }
    QueryTableModel *model() const { return m_model; }
    Navigator *navigator() const { return m_navigator; }
    // Created without a parent: the window places it (and then owns it).
    ListStatusBar *statusBar() const { return m_status; }
    QComboBox *searchColumnBox() const { return m_cb1; }
    QComboBox *operatorBox() const { return m_cb2; }
    QLineEdit *valueEdit() const { return m_edit1; }
    QPushButton *searchButton() const { return m_sbb21; }
    QPushButton *showAllButton() const { return m_sbShowAll; }
    QComboBox *sortColumnBox() const { return m_cb3; }
    QComboBox *orderBox() const { return m_cb4; }
    QPushButton *sortButton() const { return m_sbb22; }

    // The window's own buttons: after the navigator, left to right, and at the right end of that row.
    void addButton(QAbstractButton *button);
    void addTrailingButton(QAbstractButton *button);
    // The menu that a right click on 显示全部 opens (the main window's Word menu).
    void setShowAllMenu(QMenu *menu);

    // cb1 and cb3 get the descriptive run of the list as it is open now; call after the window's list
    // has been run.
    void fillColumnLists();
    // Panel 2: the data module's working year.
    void showWorkingYear();

    // Detached, the grid, the navigator and the status bar leave aq1 alone and show nothing; attached
    // again they show aq1 as it is then.
    void setAttached(bool attached);
    bool isAttached() const { return m_attached; }

    // The operations of sbb21, sbShowAll and sbb22. Incomplete input does nothing.
    void search();
    void showAll();
    void sort();
    // Runs BaseSql again (the whole list, after an export or an import) and makes the first listed ID
    // current, else the first row; the search and sort boxes are emptied, as the list they named is gone.
    bool reload(const QStringList &preferredIds = {});
    // After a change reported to ListChanges (the panel listens while it is attached): the list's own
    // SQL again, search and order kept, the first listed ID current, else the row at the same position.
    bool refresh(const QStringList &preferredIds = {});
    // Empties the search and sort boxes, as 显示全部 leaves them (after the working year changed or the
    // database was compacted, when the list is shown whole).
    void clearBoxes();

    // The grid's column widths by field name, as the user left them; set, they replace the measured ones.
    QHash<QString, int> columnWidths() const { return m_widths; }
    void setColumnWidths(const QHash<QString, int> &widths);

    // Lends the list query to another list window (the recycle bin, the unappraised window) for as
    // long as whileLent runs: this panel is detached, BaseSql and SearchSql become baseSql and it is run
    // (ListSearch::take); afterwards both texts are given back, BaseSql runs again with the remembered
    // achievement current (else the first row) and this panel shows the list again. Make the borrowing
    // window inside whileLent, so its own panel starts on its list.
    void lend(const QString &baseSql, const std::function<void()> &whileLent);

signals:
    // Enter or a double click on a row of the grid.
    void rowActivated();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildGrid();
    void bindToList();
    void refreshStatus();
    void showCurrentInGrid();
    void afterReset();
    void updateButtons();
    void sortByHeader(int section);
    void showSortIndicator();
    int initialWidth(int column) const;
    void orderTabs();

    TJ_dm1 *m_dm;
    QueryTableModel *m_model;
    QTableView *m_grid;
    Navigator *m_navigator;
    QPointer<ListStatusBar> m_status;
    QComboBox *m_cb1;
    QComboBox *m_cb2;
    QLineEdit *m_edit1;
    QPushButton *m_sbb21;
    QPushButton *m_sbShowAll;
    QComboBox *m_cb3;
    QComboBox *m_cb4;
    QPushButton *m_sbb22;
    QHBoxLayout *m_buttons;
    QHBoxLayout *m_trailing;
    Arrangement m_arrangement;
    QMenu *m_showAllMenu = nullptr;

    QVector<ListSearch::Column> m_columns; // the items of cb1 and cb3
    QHash<QString, int> m_widths;          // column widths by field name, kept across reloads
    bool m_attached = true;
    bool m_followingGrid = false; // aq1 moves because the grid's current row moved
    bool m_movingGrid = false;    // the grid's current row moves because aq1 moved
    QString m_sortedSql;   // the SQL of this panel's last sort, while the list runs it the header shows it
    QString m_sortedField; // … by this column
    bool m_sortedDescending = false;
    bool m_applyingWidths = false;
};
