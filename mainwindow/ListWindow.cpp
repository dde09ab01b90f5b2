#include "ListWindow.h"

#include "ExcelExport.h"
#include "ListPanel.h"
#include "ListStatusBar.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "editors/J_common.h"
#include "widgets/ButtonKeys.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

ListWindow::ListWindow(TJ_dm1 *dm, const QString &caption, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_list(new ListPanel(dm, ListPanel::Arrangement::Stacked, this))
{
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_list->statusBar());

    auto *close = new QPushButton(Icons::icon(Icons::Glyph::Quit), QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setToolTip(QStringLiteral("关闭本窗口"));
    close->setStatusTip(close->toolTip());
    close->setAutoDefault(false);
    ButtonKeys::give(close, QKeySequence(Qt::Key_Escape)); // as a dialog closes anyway
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_list->addTrailingButton(close);
    connect(m_list, &ListPanel::rowActivated, this, &ListWindow::EditBtnClick);

    m_list->grid()->setFocus(); // the arrow keys move through the list, Enter edits
    resize(800, 600);           // a dialog shows centred on its parent
}

QPushButton *ListWindow::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName);
}

QPushButton *ListWindow::addButton(const QString &text, const QString &objectName, const QString &hint,
                                   Icons::Glyph glyph, const QKeySequence &keys,
                                   const std::function<void()> &handler)
{
    auto *b = new QPushButton(Icons::icon(glyph), text, this);
    b->setObjectName(objectName);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoDefault(false);
    ButtonKeys::give(b, keys);
    connect(b, &QPushButton::clicked, this, handler);
    m_list->addButton(b);
    return b;
}

void ListWindow::addExcelExport(ListWorkbook::List list)
{
    QAction *excel = ExcelExport::makeAction(this);
    connect(excel, &QAction::triggered, this, [this, list] {
        ExcelExport::saveList(*m_dm, list,
                              {m_list->searchColumnBox()->currentText(), m_list->operatorBox()->currentText(),
                               m_list->valueEdit()->text()},
                              this);
    });
    m_list->grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_list->grid()->addAction(excel);
}

void ListWindow::act(const std::function<void()> &work)
{
    showingErrors(*m_dm->prompts(), work);
}

void ListWindow::EditBtnClick()
{
    TJ_CommonForm::editAchievement(m_dm, this);
}
