#include "ChildListPanel.h"

#include "ChildRowsModel.h"
#include "EditRules.h"
#include "FieldBinding.h"
#include "app/DataSource.h"
#include "app/Table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *button(QWidget *parent, const QString &text, const QString &hint, const QString &name,
                    QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    if (icon != QStyle::SP_CustomBase)
        b->setIcon(parent->style()->standardIcon(icon));
    else
        b->setText(text);
    return b;
}

} // namespace

ChildListPanel::ChildListPanel(EditorForm *form, const ChildList &list, QWidget *parent)
    : QWidget(parent), m_form(form), m_list(list)
{
    auto *table = qobject_cast<Table *>(list.source->dataset());
    if (!table)
        qFatal("ChildListPanel: the child list's data source has no table");
    m_model = new ChildRowsModel(table, list.columns, this);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    const struct
    {
        const char *hint;
        const char *name;
        QStyle::StandardPixmap icon;
        void (Dataset::*move)();
    } moves[] = {
        {"第一条记录", "firstBtn", QStyle::SP_MediaSkipBackward, &Dataset::first},
        {"前一条", "priorBtn", QStyle::SP_MediaSeekBackward, &Dataset::prior},
        {"下一条", "nextBtn", QStyle::SP_MediaSeekForward, &Dataset::next},
        {"最后一条", "lastBtn", QStyle::SP_MediaSkipForward, &Dataset::last},
    };
    for (const auto &m : moves) {
        QToolButton *b =
            button(this, QString(), QString::fromUtf8(m.hint), QString::fromUtf8(m.name), m.icon);
        const auto move = m.move;
        connect(b, &QToolButton::clicked, this,
                [this, table, move] { m_form->guarded([&] { (table->*move)(); }); });
        bar->addWidget(b);
    }
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("当前记录"), this));
    auto *current = new QLineEdit(this);
    current->setObjectName(QStringLiteral("currentRecord"));
    current->setReadOnly(true);
    current->setFocusPolicy(Qt::NoFocus);
    new LineEditBinding(form->dm(), list.source, list.nameField, current);
    bar->addWidget(current, 1);
    m_add = button(this, QStringLiteral("添加"), QStringLiteral("添加一条新的记录"), list.addButton);
    m_edit = button(this, QStringLiteral("修改"), QStringLiteral("修改当前记录的详细内容"), list.editButton);
    m_delete = button(this, QStringLiteral("删除"), QStringLiteral("删除当前的记录"), list.deleteButton);
    for (QToolButton *b : {m_add, m_edit, m_delete})
        bar->addWidget(b);
    connect(m_add, &QToolButton::clicked, this, &ChildListPanel::addRow);
    connect(m_edit, &QToolButton::clicked, this, &ChildListPanel::editRow);
    connect(m_delete, &QToolButton::clicked, this, &ChildListPanel::deleteRow);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, table](const QModelIndex &now) {
                if (m_following || !now.isValid() || now.row() == m_model->currentRow())
                    return;
                m_form->guarded([&] { table->moveTo(now.row() + 1); });
            });
    connect(m_model, &ChildRowsModel::currentRowChanged, this, &ChildListPanel::showCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ChildListPanel::fitColumns);
    connect(m_grid, &QTableView::doubleClicked, this, &ChildListPanel::editRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (list.barBelowGrid) {
        layout->addWidget(m_grid, 1);
        layout->addLayout(bar);
    } else {
        layout->addLayout(bar);
        layout->addWidget(m_grid, 1);
    }
    if (!list.note.isEmpty()) {
        auto *note = new QLabel(list.note, this);
        note->setObjectName(QStringLiteral("note"));
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(note);
    }
    showCurrentRow(m_model->currentRow());
    fitColumns();
}

void ChildListPanel::fitColumns()
{
    // A list holds a few rows: every column as wide as its title and values, a long text within bounds.
    m_grid->resizeColumnsToContents();
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, qMin(m_grid->columnWidth(c), 300));
}

void ChildListPanel::showCurrentRow(int row)
{
    m_following = true;
    if (row < 0)
        m_grid->clearSelection();
    else
        m_grid->selectRow(row);
    m_following = false;
}

void ChildListPanel::addRow()
{
    m_form->OpenChildEditor(m_list.editor, EditRules::addWord(), *m_model->table(), m_list.saveParentFirst);
}

void ChildListPanel::editRow()
{
    m_form->OpenChildEditor(m_list.editor, EditRules::editWord(), *m_model->table(), m_list.saveParentFirst);
}

void ChildListPanel::deleteRow()
{
    m_form->DeleteChildRecord(*m_model->table(), m_list.nameField);
}
