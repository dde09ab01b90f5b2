#include "J_Selecthszj.h"

#include "app/Dataset.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QStringList TJ_SelecthszjForm::columns()
{
    return {QStringLiteral("序号"),
            QStringLiteral("送审日期"),
            QStringLiteral("函审专家姓名"),
            QStringLiteral("出生年月"),
            QStringLiteral("技术职务"),
            QStringLiteral("文化程度学位"),
            QStringLiteral("所学专业"),
            QStringLiteral("现从事专业"),
            QStringLiteral("专家所在单位_单位名称"),
            QStringLiteral("专家所在单位_隶属省部_代码"),
            QStringLiteral("专家所在单位_隶属省部_名称"),
            QStringLiteral("专家所在单位_所在地区_代码"),
            QStringLiteral("专家所在单位_所在地区_名称"),
            QStringLiteral("专家所在单位_邮政编码"),
            QStringLiteral("专家所在单位_联系电话1"),
            QStringLiteral("专家所在单位_联系电话2"),
            QStringLiteral("专家所在单位_通信地址")};
}

TJ_SelecthszjForm::TJ_SelecthszjForm(Dataset &experts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_experts(experts), m_model(new QStandardItemModel(this)), m_grid(new QTableView(this))
{
    setWindowTitle(QStringLiteral("请选择函审专家"));
    resize(600, 400);

    // The navigator: first, prior, next, last.
    auto *navigator = new QHBoxLayout;
    const struct
    {
        QStyle::StandardPixmap icon;
        const char *hint;
        void (Dataset::*step)();
    } buttons[] = {{QStyle::SP_MediaSkipBackward, "第一条记录", &Dataset::first},
                   {QStyle::SP_MediaSeekBackward, "前一条", &Dataset::prior},
                   {QStyle::SP_MediaSeekForward, "下一条", &Dataset::next},
                   {QStyle::SP_MediaSkipForward, "最后一条", &Dataset::last}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setIcon(style()->standardIcon(b.icon));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setAutoRaise(true);
        const auto step = b.step;
        connect(button, &QToolButton::clicked, this, [this, step] { move(step); });
        navigator->addWidget(button);
    }
    navigator->addStretch();

    // The grid: every expert once, read when the dialog opens; the table stays on its row.
    const QStringList fields = columns();
    m_model->setHorizontalHeaderLabels(fields);
    if (m_experts.isActive() && !m_experts.isEmpty()) {
        const int current = m_experts.recNo();
        for (m_experts.first(); !m_experts.eof(); m_experts.next()) {
            QList<QStandardItem *> row;
            for (const QString &f : fields) {
                auto *item = new QStandardItem(m_experts.displayText(m_experts.fieldPosition(f)));
                item->setEditable(false);
                row << item;
            }
            m_model->appendRow(row);
        }
        m_experts.moveTo(current);
    }
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                if (m_syncing || !index.isValid())
                    return;
                m_syncing = true;
                m_experts.moveTo(index.row() + 1);
                m_syncing = false;
            });

    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(navigator);
    layout->addWidget(m_grid, 1);
    layout->addWidget(box);
    showCurrent();
}

void TJ_SelecthszjForm::move(void (Dataset::*step)())
{
    if (!m_experts.isActive())
        return;
    (m_experts.*step)();
    showCurrent();
}

void TJ_SelecthszjForm::showCurrent()
{
    const int row = m_experts.isActive() ? m_experts.recNo() - 1 : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_syncing = true;
    m_grid->setCurrentIndex(m_model->index(row, 0));
    m_grid->selectRow(row);
    m_syncing = false;
}
