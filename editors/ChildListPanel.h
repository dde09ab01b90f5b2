#pragma once

#include "EditorForm.h"

#include <QStringList>
#include <QWidget>

class ChildRowsModel;
class DataSource;
class QTableView;
class QToolButton;

// A child list of a parent form, declared: the child table's data source, the grid's columns, the field
// that names a row ("当前记录" and the delete messages), the child editor, and the object names of the
// three buttons.
struct ChildList
{
    DataSource *source = nullptr;
    QStringList columns;
    QString nameField;
    EditorForm::EditorFactory editor;
    bool saveParentFirst = false; // the parent's pending changes are saved before a child editor opens
    QString addButton = QStringLiteral("addBtn");
    QString editButton = QStringLiteral("editBtn");
    QString deleteButton = QStringLiteral("deleteBtn");
    bool barBelowGrid = false;
    QString note = {}; // read-only lines under the list ("注：…"), none when empty
};

// The child list on its page: a navigator (first, prior, next, last), the read-only "当前记录" of the
// current row's name, the buttons 添加, 修改 and 删除, and the read-only grid of the rows. The grid and
// the table's current row follow each other.
class ChildListPanel : public QWidget
{
    Q_OBJECT
public:
    ChildListPanel(EditorForm *form, const ChildList &list, QWidget *parent = nullptr);

    const ChildList &list() const { return m_list; }
    QTableView *grid() const { return m_grid; }
    ChildRowsModel *model() const { return m_model; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }

    // The three handlers.
    void addRow();
    void editRow();
    void deleteRow();

private:
    void showCurrentRow(int row);
    void fitColumns();

    EditorForm *m_form;
    ChildList m_list;
    ChildRowsModel *m_model;
    QTableView *m_grid;
    QToolButton *m_add;
    QToolButton *m_edit;
    QToolButton *m_delete;
    bool m_following = false;
};
