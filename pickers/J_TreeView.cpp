#include "J_TreeView.h"

#include "app/AppError.h"
#include "app/CodeTree.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int codeRole = Qt::UserRole;

void addNodes(QTreeWidget *tree, QTreeWidgetItem *parent, const QVector<CodeTree::Node> &nodes)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    for (const CodeTree::Node &n : nodes) {
        auto *item = new QTreeWidgetItem(QStringList(n.text));
        item->setData(0, codeRole, n.code);
        item->setToolTip(0, n.text);
        item->setChildIndicatorPolicy(n.expandable ? QTreeWidgetItem::ShowIndicator
                                                   : QTreeWidgetItem::DontShowIndicator);
        items << item;
    }
    if (parent)
        parent->addChildren(items);
    else
        tree->addTopLevelItems(items);
}

} // namespace

TJ_TreeViewForm::TJ_TreeViewForm(TJ_dm1 *dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_tree(new QTreeWidget(this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("J_TreeViewForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(300, 400);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    m_ok->setDefault(true);
    cancel->setAutoDefault(false);
    m_ok->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TJ_TreeViewForm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &TJ_TreeViewForm::expand);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_tree->selectedItems().isEmpty()); });
    // A double click on a line without levels below picks it.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item->childIndicatorPolicy() == QTreeWidgetItem::DontShowIndicator)
            confirm();
    });
}

void TJ_TreeViewForm::showEvent(QShowEvent *event)
{
    fillTopLevel();
    QDialog::showEvent(event);
    m_tree->setFocus();
}

void TJ_TreeViewForm::fillTopLevel()
{
    m_dm->PickedCodeText.clear();
    m_tree->clear();
    try {
        addNodes(m_tree, nullptr, CodeTree::topLevel(*m_dm->aq2, CodeTableNo));
    } catch (const AppError &e) {
        m_dm->prompts()->error(e.message());
    }
}

void TJ_TreeViewForm::expand(QTreeWidgetItem *item)
{
    // The children are read again each time the node opens; the tree is repainted once at the end.
    m_tree->setUpdatesEnabled(false);
    qDeleteAll(item->takeChildren());
    try {
        addNodes(m_tree, item,
                 CodeTree::children(*m_dm->aq2, item->data(0, codeRole).toString(), CodeTableNo));
    } catch (const AppError &e) {
        m_dm->prompts()->error(e.message());
    }
    m_tree->setUpdatesEnabled(true);
}

void TJ_TreeViewForm::confirm()
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (selected.isEmpty()) {
        m_dm->PickedCodeText.clear();
        reject();
        return;
    }
    m_dm->PickedCodeText = selected.first()->text(0);
    accept();
}
