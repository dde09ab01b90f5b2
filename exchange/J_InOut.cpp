#include "J_InOut.h"

#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "prompts/QtPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace {

constexpr int clientWidth = 494;
constexpr int clientHeight = 268;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// The busy indicator of a run, in place of the file-copy animation: a sheet of paper flies from one
// folder to the other, over and over, while the window waits for the run.
class TJ_InOutForm::CopyAnimation : public QWidget
{
public:
    explicit CopyAnimation(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
    {
        setObjectName(QStringLiteral("Animate1"));
        setFixedSize(272, 60);
        m_timer->setInterval(40);
        connect(m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % steps;
            update();
        });
    }
    void start()
    {
        m_step = 0;
        m_timer->start();
    }
    void stop() { m_timer->stop(); }
    bool isRunning() const { return m_timer->isActive(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int baseline = height() - 8;
        paintFolder(p, QRectF(18, baseline - 30, 44, 30), true);
        paintFolder(p, QRectF(width() - 62, baseline - 30, 44, 30), false);
        // The sheet leaves the left folder, rises in an arc and drops into the right one.
        const double t = double(m_step) / (steps - 1);
        const double x = 32 + t * (width() - 64 - 16);
        const double y = baseline - 34 - std::sin(t * std::numbers::pi) * (baseline - 44);
        p.save();
        p.translate(x + 8, y + 10);
        p.rotate(-20 + 40 * t);
        paintSheet(p, QRectF(-8, -10, 16, 20));
        p.restore();
    }

private:
    static constexpr int steps = 24;

    static void paintFolder(QPainter &p, const QRectF &r, bool open)
    {
        QPainterPath tab;
        tab.addRoundedRect(QRectF(r.left(), r.top() - 5, r.width() * 0.45, 10), 2, 2);
        p.setPen(QPen(QColor(0xb0, 0x84, 0x1c), 1));
        p.setBrush(QColor(0xe8, 0xb4, 0x3a));
        p.drawPath(tab);
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(QColor(0xf7, 0xd0, 0x6a));
        if (open) {
            QPolygonF front;
            front << QPointF(r.left() + 6, r.top() + 8) << QPointF(r.right() + 3, r.top() + 8)
                  << QPointF(r.right() - 2, r.bottom()) << QPointF(r.left(), r.bottom());
            p.drawPolygon(front);
        } else {
            p.drawRoundedRect(r.adjusted(0, 6, 0, 0), 3, 3);
        }
    }
    static void paintSheet(QPainter &p, const QRectF &r)
    {
        QPainterPath sheet;
        sheet.moveTo(r.topLeft());
        sheet.lineTo(r.right() - 5, r.top());
        sheet.lineTo(r.right(), r.top() + 5);
        sheet.lineTo(r.bottomRight());
        sheet.lineTo(r.bottomLeft());
        sheet.closeSubpath();
        p.setPen(QPen(QColor(0x70, 0x7a, 0x8a), 1));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.setPen(QPen(QColor(0x4a, 0x7b, 0xd0), 1));
        for (int line = 0; line < 4; ++line)
            p.drawLine(QPointF(r.left() + 3, r.top() + 6 + line * 3.5),
                       QPointF(r.right() - 3, r.top() + 6 + line * 3.5));
    }

    QTimer *m_timer;
    int m_step = 0;
};

// While the window is shown, the program's message boxes stand over it and its folder dialog offers
// the window's drive A; what was set before comes back when the window goes.
class TJ_InOutForm::PromptsOwner
{
public:
    PromptsOwner(Prompts *prompts, QWidget *window, const QString &driveA)
        : m_prompts(dynamic_cast<QtPrompts *>(prompts))
    {
        if (!m_prompts)
            return;
        m_parent = m_prompts->parent();
        m_offered = m_prompts->offeredFolder();
        m_prompts->setParent(window);
        m_prompts->setOfferedFolder({driveA, QStringLiteral("软驱 (A:)")});
    }
    ~PromptsOwner()
    {
        if (!m_prompts)
            return;
        m_prompts->setParent(m_parent);
        m_prompts->setOfferedFolder(m_offered);
    }
    PromptsOwner(const PromptsOwner &) = delete;
    PromptsOwner &operator=(const PromptsOwner &) = delete;

private:
    QtPrompts *m_prompts;
    QWidget *m_parent = nullptr;
    FolderDialog::OfferedFolder m_offered;
};

QString TJ_InOutForm::exportMode()
{
    return QStringLiteral("数据导出");
}

QString TJ_InOutForm::importMode()
{
    return QStringLiteral("数据导入");
}

TJ_InOutForm::TJ_InOutForm(TJ_dm1 *dm, const ExchangePlaces &places, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_dm(dm), m_exchange(*dm, places, this), m_label1(new QLabel(exportMode())), m_label2(new QLabel),
      m_animate1(new CopyAnimation(nullptr)), m_pb1(new QProgressBar),
      m_button3(new QPushButton(QStringLiteral("选择目录"))), m_button1(new QPushButton),
      m_button2(new QPushButton(QStringLiteral("放弃退出")))
{
    setObjectName(QStringLiteral("J_InOutForm"));
    setWindowTitle(QStringLiteral("数据导出与引入"));
    setFixedSize(clientWidth, clientHeight);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);

    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont modeFont = m_label1->font();
    modeFont.setPointSizeF(modeFont.pointSizeF() * 1.35);
    modeFont.setBold(true);
    m_label1->setFont(modeFont);
    m_label1->setStyleSheet(QStringLiteral("color: #d00000;"));

    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setWordWrap(true);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label2->setTextFormat(Qt::PlainText); // a folder name shows as it is, never as markup
    m_label2->setStyleSheet(QStringLiteral("color: #0000c8;"));
    m_label2->setFixedHeight(m_label2->fontMetrics().lineSpacing() * 3 + 4);

    QSizePolicy keepPlace = m_animate1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true); // the bar below stays where it is
    m_animate1->setSizePolicy(keepPlace);
    m_animate1->hide();

    m_pb1->setObjectName(QStringLiteral("pb1"));
    m_pb1->setRange(0, 100);
    m_pb1->setValue(0);
    m_pb1->setTextVisible(false);
    m_pb1->setFixedHeight(16);

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 10, 16, 12);
    panelLayout->setSpacing(4);
    panelLayout->addWidget(m_label1);
    panelLayout->addWidget(m_label2);
    panelLayout->addWidget(m_animate1, 0, Qt::AlignHCenter);
    panelLayout->addStretch(1);
    panelLayout->addWidget(m_pb1);

    m_button3->setObjectName(QStringLiteral("Button3"));
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(18);
    buttons->addStretch(1);
    for (QPushButton *b : {m_button3, m_button1, m_button2}) {
        b->setMinimumSize(104, 30);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    m_button1->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->setSpacing(10);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    connect(m_button1, &QPushButton::clicked, this, &TJ_InOutForm::Button1Click);
    connect(m_button2, &QPushButton::clicked, this, &TJ_InOutForm::Button2Click);
    connect(m_button3, &QPushButton::clicked, this, &TJ_InOutForm::Button3Click);
}

TJ_InOutForm::~TJ_InOutForm() = default;

QWidget *TJ_InOutForm::Animate1() const
{
    return m_animate1;
}

void TJ_InOutForm::FormShow()
{
    m_exchange.setTargetDir(m_exchange.stagingFolder());
    if (m_label1->text() == importMode()) {
        m_button1->setText(QStringLiteral("导入数据"));
        m_label2->setText(QStringLiteral("系统将从") + native(m_exchange.stagingFolder()) +
                          QStringLiteral("导入数据"));
    } else {
        m_button1->setText(QStringLiteral("导出数据"));
        m_label2->setText(QStringLiteral("系统会将数据导出到") + native(m_exchange.stagingFolder()));
    }
}

void TJ_InOutForm::Button3Click()
{
    const QString &target = m_exchange.TargetDir;
    const std::optional<QString> chosen = m_dm->prompts()->chooseFolder(
        QStringLiteral("选择目录"), QFileInfo(target).isDir() ? native(target) : QString());
    if (!chosen || chosen->isEmpty())
        return;
    m_exchange.setTargetDir(*chosen);
    if (m_label1->text() == exportMode())
        m_label2->setText(QStringLiteral("系统会将数据导出到") + native(m_exchange.TargetDir));
    else
        m_label2->setText(QStringLiteral("系统将从") + native(m_exchange.TargetDir) +
                          QStringLiteral("导入数据"));
}

void TJ_InOutForm::Button1Click()
{
    m_button1->setEnabled(false);
    m_button2->setEnabled(false);
    m_running = true;
    try {
        if (m_label1->text() == importMode())
            m_exchange.ImportData();
        else
            m_exchange.ExportData();
    } catch (const AppError &e) {
        // Stopped part way: the window stays open, showing why, until its close box is used.
        m_running = false;
        busy(false);
        progress(0, 0);
        m_label2->setText(e.message());
        m_dm->prompts()->error(e.message());
        return;
    }
    m_running = false;
    close();
}

void TJ_InOutForm::Button2Click()
{
    close();
}

void TJ_InOutForm::status(const QString &text)
{
    m_label2->setText(text);
    showNow(m_label2);
}

void TJ_InOutForm::progress(int value, int maximum)
{
    // A maximum of 0 would turn the bar into a busy bar; an ended run leaves it empty instead.
    m_pb1->setRange(0, maximum > 0 ? maximum : 100);
    m_pb1->setValue(maximum > 0 ? qBound(0, value, maximum) : 0);
    showNow(m_pb1);
}

void TJ_InOutForm::busy(bool on)
{
    m_animate1->setVisible(on);
    if (on)
        m_animate1->start();
    else
        m_animate1->stop();
    showNow(m_animate1);
}

void TJ_InOutForm::showNow(QWidget *changed)
{
    if (!isVisible())
        return;
    changed->repaint();
    // Paints and the busy indicator's timer, but no clicks or keys: nothing may start in the middle of a
    // run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TJ_InOutForm::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TJ_InOutForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        m_promptsOwner = std::make_unique<PromptsOwner>(m_dm->prompts(), this, m_exchange.places().driveA);
        FormShow();
    }
    QDialog::showEvent(event);
}

void TJ_InOutForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        m_promptsOwner.reset();
    QDialog::hideEvent(event);
}

void TJ_InOutForm::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore(); // a run ends by itself
        return;
    }
    QDialog::closeEvent(event);
}
