#include "J_TJA.h"

#include "PieChart.h"
#include "StatisticsReport.h"
#include "StatisticsWorkbook.h"
#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "widgets/ButtonKeys.h"
#include "widgets/Icons.h"
#include "widgets/Navigator.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

// The rows of the result as the grid shows them: 统计内容, 统计结果, 统计结果/总数*100.
class TJ_TJAForm::ResultModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResult(const StatisticsCount::Result *result)
    {
        beginResetModel();
        m_result = result;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_result ? 0 : int(m_result->rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_result || !index.isValid() || index.row() >= m_result->rows.size())
            return {};
        const StatisticsCount::Row &row = m_result->rows.at(index.row());
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0:
                return row.value;
            case 1:
                return QString::number(row.count);
            default:
                return row.share;
            }
        }
        if (role == Qt::TextAlignmentRole && index.column() > 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section + 1;
        static const char *const titles[] = {"统计内容", "统计结果", "统计结果/总数*100"};
        return section >= 0 && section < 3 ? QString::fromUtf8(titles[section]) : QVariant();
    }

private:
    const StatisticsCount::Result *m_result = nullptr;
};

// The chart of the result, painted by PieChart on white.
class TJ_TJAForm::ChartView : public QWidget
{
public:
    explicit ChartView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("DBChart1"));
        setMinimumSize(480, 300);
        setAutoFillBackground(false);
    }
    void setChart(const QString &title, const StatisticsCount::Result *result)
    {
        m_title = title;
        m_result = result;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        static const StatisticsCount::Result none;
        const StatisticsCount::Result &shown = m_result ? *m_result : none;
        PieChart::Layout layout = PieChart::layout(m_title, shown, QRectF(rect()));
        if (shown.rows.isEmpty())
            layout.note = QStringLiteral("请在上方选择统计字段，然后单击“数据统计”。");
        PieChart::paint(p, layout, shown);
    }

private:
    QString m_title;
    const StatisticsCount::Result *m_result = nullptr;
};

namespace {

QPushButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint,
                        const QKeySequence &keys)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoDefault(false);
    ButtonKeys::give(b, keys);
    return b;
}

} // namespace

TJ_TJAForm::TJ_TJAForm(TJ_dm1 *dm, const StatisticsCount::SearchTexts &search, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_search(StatisticsCount::appliedSearch(*dm, search)),
      m_navigator(new Navigator(this)), m_hzcb1(new QComboBox(this)),
      m_button5(toolButton(this, "Button5", QStringLiteral("数据统计"),
                           QStringLiteral("按所选字段统计列表中的成果"), QKeySequence(Qt::Key_F5))),
      m_button3(toolButton(this, "Button3", QStringLiteral("打印预览"), QStringLiteral("预览并打印统计报表"),
                           QKeySequence(Qt::CTRL | Qt::Key_P))),
      m_buttonPdf(toolButton(this, "ButtonPdf", QStringLiteral("保存PDF"),
                             QStringLiteral("把统计报表保存为 PDF 文件"),
                             QKeySequence(Qt::CTRL | Qt::Key_D))),
      m_buttonPng(toolButton(this, "ButtonPng", QStringLiteral("保存统计图"),
                             QStringLiteral("把统计图保存为 PNG 图片"), QKeySequence(Qt::CTRL | Qt::Key_G))),
      m_buttonXlsx(toolButton(this, "ButtonXlsx", QStringLiteral("保存Excel"),
                              QStringLiteral("把统计结果保存为 Excel 工作簿"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X))),
      m_button4(toolButton(this, "Button4", QStringLiteral("关闭窗口"), QStringLiteral("关闭数据统计窗口"),
                           QKeySequence(Qt::Key_Escape))),
      m_progress(new QProgressBar(this)), m_panel5(new QLabel(this)), m_grid(new QTableView(this)),
      m_model(new ResultModel(this)), m_chart(new ChartView(this))
{
    setObjectName(QStringLiteral("TJ_TJAForm"));
    setWindowTitle(QStringLiteral("数据统计"));
    setSizeGripEnabled(true);

    m_button5->setIcon(Icons::icon(Icons::Glyph::Statistics));
    m_button4->setIcon(Icons::icon(Icons::Glyph::Quit));
    m_hzcb1->setObjectName(QStringLiteral("hzcb1"));
    m_hzcb1->addItems(StatisticsCount::fieldNames());
    m_hzcb1->setCurrentIndex(-1);
    m_hzcb1->setPlaceholderText(QStringLiteral("请选择"));
    m_hzcb1->setMaxVisibleItems(15);
    m_hzcb1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_hzcb1->setToolTip(QStringLiteral("选择统计字段"));
    for (QPushButton *b : {m_button3, m_buttonPdf, m_buttonPng, m_buttonXlsx})
        b->setEnabled(false);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setVisible(false);
    m_progress->setFixedWidth(180);
    m_progress->setTextVisible(false);

    auto *label = new QLabel(QStringLiteral("选择统计字段"), this);
    label->setBuddy(m_hzcb1);
    auto *tools = new QHBoxLayout;
    tools->setSpacing(6);
    tools->addWidget(m_navigator);
    tools->addSpacing(10);
    tools->addWidget(label);
    tools->addWidget(m_hzcb1);
    tools->addWidget(m_button5);
    tools->addSpacing(10);
    tools->addWidget(m_button3);
    tools->addWidget(m_buttonPdf);
    tools->addWidget(m_buttonPng);
    tools->addWidget(m_buttonXlsx);
    tools->addStretch(1);
    tools->addWidget(m_progress);
    tools->addWidget(m_button4);

    m_panel5->setObjectName(QStringLiteral("Panel5"));
    m_panel5->setText(QStringLiteral("统计结果表"));
    m_panel5->setAlignment(Qt::AlignCenter);
    m_panel5->setWordWrap(true);
    m_panel5->setTextFormat(Qt::PlainText);
    m_panel5->setMinimumHeight(34);
    m_panel5->setStyleSheet(
        QStringLiteral("QLabel#Panel5 { background: #e8eef8; border: 1px solid #b8c6de;"
                       " color: #1d3d6e; font-weight: bold; font-size: 11pt; padding: 4px; }"));

    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_grid->horizontalHeader()->resizeSection(1, 140);
    m_grid->horizontalHeader()->resizeSection(2, 170);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setChildrenCollapsible(false);
    split->setSizes({190, 520});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addLayout(tools);
    layout->addWidget(m_panel5);
    layout->addWidget(split, 1);

    connect(m_button5, &QPushButton::clicked, this, &TJ_TJAForm::Button5Click);
    connect(m_button3, &QPushButton::clicked, this, &TJ_TJAForm::Button3Click);
    connect(m_button4, &QPushButton::clicked, this, &TJ_TJAForm::Button4Click);
    connect(m_buttonPdf, &QPushButton::clicked, this, &TJ_TJAForm::choosePdf);
    connect(m_buttonPng, &QPushButton::clicked, this, &TJ_TJAForm::choosePng);
    connect(m_buttonXlsx, &QPushButton::clicked, this, &TJ_TJAForm::chooseXlsx);
    connect(m_dm->dstj, &DataSource::dataChanged, this, &TJ_TJAForm::followTable);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (m_dm->attj->isActive() && m_dm->attj->recNo() != index.row() + 1)
            m_dm->attj->moveTo(index.row() + 1);
    });

    // The titles on opening: the year and the search before the captions the window starts with.
    const StatisticsCount::Titles titles = StatisticsCount::openingTitles(
        m_dm->WorkingYear(), m_search, {m_panel5->text(), QStringLiteral("统计结果图")});
    m_panel5->setText(titles.table);
    m_chartTitle = titles.chart;

    // A result left open by the last window shows until a new count replaces it.
    if (m_dm->attj->isActive()) {
        try {
            m_result = StatisticsCount::read(*m_dm);
        } catch (const AppError &) {
            m_result = {};
        }
    }
    attachResult(true);

    resize(1120, 740);
}

TJ_TJAForm::~TJ_TJAForm() = default;

void TJ_TJAForm::Data_tjExecute(TJ_dm1 *dm, const StatisticsCount::SearchTexts &boxes, QWidget *parent)
{
    if (!dm->aq1->isActive() || dm->aq1->recordCount() == 0) {
        dm->prompts()->beep();
        dm->prompts()->message(QStringLiteral("统计操作失败，原因可能是表中无数据记录。"));
        return;
    }
    TJ_TJAForm form(dm, boxes, parent);
    form.exec();
}

QString TJ_TJAForm::panelCaption() const
{
    return m_panel5->text();
}

StatisticsReport TJ_TJAForm::report() const
{
    return StatisticsReport(m_panel5->text(), m_result);
}

void TJ_TJAForm::attachResult(bool attached)
{
    // The navigator and the grid show dstj, the data source of attj.
    m_navigator->setDataset(attached && m_dm->attj->isActive() ? m_dm->dstj->dataset() : nullptr);
    m_model->setResult(attached ? &m_result : nullptr);
    m_chart->setChart(m_chartTitle, attached ? &m_result : nullptr);
    if (attached)
        followTable();
}

void TJ_TJAForm::followTable()
{
    if (!m_navigator->dataset())
        return;
    const int row = m_dm->attj->isActive() ? m_dm->attj->recNo() - 1 : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        m_grid->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

void TJ_TJAForm::progress(int value, int maximum)
{
    if (maximum <= 0) {
        m_progress->setVisible(false);
        return;
    }
    m_progress->setMaximum(maximum);
    m_progress->setValue(value);
    if (!m_progress->isVisible())
        m_progress->setVisible(true);
    m_progress->repaint();
}

void TJ_TJAForm::Button5Click()
{
    if (m_hzcb1->currentIndex() < 0) {
        m_dm->prompts()->message(QStringLiteral("你必须先选择一个统计字段！"));
        return;
    }
    const QString field = m_hzcb1->currentText();
    attachResult(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_result = StatisticsCount::count(*m_dm, field, this);
        const StatisticsCount::Titles titles =
            StatisticsCount::countTitles(m_dm->WorkingYear(), m_search, field);
        m_panel5->setText(titles.table);
        m_chartTitle = titles.chart;
        m_field = field;
        m_counted = true;
    } catch (const AppError &e) {
        QGuiApplication::restoreOverrideCursor();
        // The previous result stays in the table; show what it holds.
        try {
            m_result = m_dm->attj->isActive() ? StatisticsCount::read(*m_dm) : StatisticsCount::Result{};
        } catch (const AppError &) {
            m_result = {};
        }
        attachResult(true);
        m_dm->prompts()->error(e.message());
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    attachResult(true);
    for (QPushButton *b : {m_button3, m_buttonPdf, m_buttonPng, m_buttonXlsx})
        b->setEnabled(true);
}

QPrintPreviewDialog *TJ_TJAForm::makePreview()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageLayout(StatisticsReport::pageLayout());
    }
    m_printer->setDocName(m_panel5->text());
    auto *preview = new QPrintPreviewDialog(m_printer.get(), this);
    preview->setObjectName(QStringLiteral("hzqr1"));
    preview->setWindowTitle(QStringLiteral("打印预览 - ") + m_panel5->text());
    const StatisticsReport shown = report();
    connect(preview, &QPrintPreviewDialog::paintRequested, preview,
            [shown](QPrinter *printer) { shown.paint(*printer); });
    preview->resize(qMax(width(), 900), qMax(height(), 700));
    return preview;
}

void TJ_TJAForm::Button3Click()
{
    QPrintPreviewDialog *preview = makePreview();
    preview->exec();
    delete preview;
}

void TJ_TJAForm::Button4Click()
{
    if (m_dm->attj->isActive())
        m_dm->attj->close();
    close();
}

QString TJ_TJAForm::suggestedPath(const QString &title, const QString &suffix) const
{
    QString name = title;
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    return QDir(m_dm->programFolder()).filePath(QStringLiteral("documents/") + name + suffix);
}

bool TJ_TJAForm::savePdf(const QString &path)
{
    const QString failure = report().writePdf(path);
    if (!failure.isEmpty()) {
        m_dm->prompts()->error(QStringLiteral("统计报表没有保存：") + QDir::toNativeSeparators(path) +
                               QLatin1Char('\n') + failure);
        return false;
    }
    m_dm->prompts()->information(QStringLiteral("统计报表已保存到：") + QDir::toNativeSeparators(path));
    return true;
}

bool TJ_TJAForm::savePng(const QString &path)
{
    const QString failure = PieChart::writePng(path, m_chartTitle, m_result);
    if (!failure.isEmpty()) {
        m_dm->prompts()->error(QStringLiteral("统计图没有保存：") + QDir::toNativeSeparators(path) +
                               QLatin1Char('\n') + failure);
        return false;
    }
    m_dm->prompts()->information(QStringLiteral("统计图已保存到：") + QDir::toNativeSeparators(path));
    return true;
}

void TJ_TJAForm::choosePdf()
{
    QDir().mkpath(QDir(m_dm->programFolder()).filePath(QStringLiteral("documents")));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存统计报表"),
                                                suggestedPath(m_panel5->text(), QStringLiteral(".pdf")),
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    savePdf(path);
}

void TJ_TJAForm::choosePng()
{
    QDir().mkpath(QDir(m_dm->programFolder()).filePath(QStringLiteral("documents")));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存统计图"),
                                                suggestedPath(m_chartTitle, QStringLiteral(".png")),
                                                QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    savePng(path);
}

bool TJ_TJAForm::saveXlsx(const QString &path)
{
    const QString failure = StatisticsWorkbook::write(
        m_result, m_panel5->text(), StatisticsWorkbook::sheetName(m_dm->WorkingYear(), m_field), path);
    if (!failure.isEmpty()) {
        m_dm->prompts()->error(QStringLiteral("统计结果没有保存：") + QDir::toNativeSeparators(path) +
                               QLatin1Char('\n') + failure);
        return false;
    }
    m_dm->prompts()->information(QStringLiteral("统计结果已保存到：") + QDir::toNativeSeparators(path));
    return true;
}

void TJ_TJAForm::chooseXlsx()
{
    QDir().mkpath(QDir(m_dm->programFolder()).filePath(QStringLiteral("documents")));
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存统计结果"),
                                                suggestedPath(m_panel5->text(), QStringLiteral(".xlsx")),
                                                QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    saveXlsx(path);
}
