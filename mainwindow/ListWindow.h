#pragma once

#include "register/ListWorkbook.h"
#include "widgets/Icons.h"

#include <QDialog>
#include <functional>

class ListPanel;
class QPushButton;
class TJ_dm1;

// The base of the recycle bin and the unappraised window: a modal window of 800 × 600 over the list
// query aq1, which the main window lends it (ListPanel::lend; the window is made inside the loan, so its
// panel starts on its own list). The list panel has the window's buttons after the navigator, 退出 at
// the right end of that row and the search and sort rows below; the status bar lies at the bottom.
// Enter or a double click on a row runs 修改.
class ListWindow : public QDialog
{
    Q_OBJECT
public:
    TJ_dm1 *dm() const { return m_dm; }
    ListPanel *listPanel() const { return m_list; }
    // A button of the window by its object name.
    QPushButton *button(const QString &objectName) const;

    // 修改: the common-data form on the current achievement ("修改科技成果--"), then this window's list
    // reloaded with it current, or the first row when it has left the list.
    void EditBtnClick();

protected:
    ListWindow(TJ_dm1 *dm, const QString &caption, QWidget *parent);

    // A button after the navigator, left to right, pressed also by its keys.
    QPushButton *addButton(const QString &text, const QString &objectName, const QString &hint,
                           Icons::Glyph glyph, const QKeySequence &keys,
                           const std::function<void()> &handler);
    // 导出到Excel… in the grid's pop-up menu (ExcelOut), saving this window's list as the given one.
    void addExcelExport(ListWorkbook::List list);
    // Runs an action on the current achievement; an engine error reaches the user with its own text.
    void act(const std::function<void()> &work);

private:
    TJ_dm1 *m_dm;
    ListPanel *m_list;
};
