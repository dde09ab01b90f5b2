#include "J_About.h"

#include "app/Prompts.h"
#include "widgets/Icons.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#ifndef CJT_VERSION
#define CJT_VERSION "1.0"
#endif

namespace {

constexpr int boxWidth = 362;
constexpr int boxHeight = 213;
constexpr int stepMs = 60;

// The credits are written in a 12-pixel Song face, one line every 12 pixels.
QFont creditsFont()
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")});
    f.setPixelSize(12);
    return f;
}

} // namespace

// The area behind the panel: sixteen lines in blue, moved up one pixel per step.
class TJ_AboutForm::CreditsArea : public QWidget
{
public:
    CreditsArea(const QStringList &lines, QWidget *parent) : QWidget(parent), m_lines(lines) {}
    int lineHeight() const { return font().pixelSize(); }
    void setOffset(int offset)
    {
        m_offset = offset;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QColor(0, 0, 255));
        p.setFont(font());
        const int h = lineHeight();
        for (int i = 0; i < m_lines.size(); ++i)
            p.drawText(QRect(25, 100 + i * h - m_offset, width() - 25, h + 4), Qt::AlignLeft | Qt::AlignTop,
                       m_lines.at(i));
    }

private:
    QStringList m_lines;
    int m_offset = 0;
};

TJ_AboutForm::TJ_AboutForm(const QString &applicationTitle, Prompts &prompts,
                           const AboutText::SystemFacts &facts, QWidget *parent)
    : QDialog(parent), m_credits(new CreditsArea(AboutText::creditLines(applicationTitle), this)),
      m_panel(new QFrame(this)), m_icon(new QLabel(m_panel)), m_memory(new QLabel(m_panel)),
      m_system(new QLabel(m_panel)), m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("J_AboutForm"));
    setWindowTitle(QStringLiteral("关于") + applicationTitle);
    setWindowIcon(Icons::application());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(boxWidth, boxHeight);

    m_credits->setFont(creditsFont());
    m_credits->setGeometry(0, 0, boxWidth, boxHeight);
    m_credits->hide();

    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Sunken);
    m_panel->setAutoFillBackground(true);
    m_panel->setGeometry(8, 8, boxWidth - 16, boxHeight - 52);

    m_icon->setObjectName(QStringLiteral("ProgramIcon"));
    m_icon->setPixmap(Icons::application().pixmap(48, 48));
    m_icon->setFixedSize(48, 48);
    m_icon->setCursor(Qt::PointingHandCursor);
    m_icon->installEventFilter(this);

    auto *product = new QLabel(QStringLiteral("成鉴通 — 科技成果鉴定管理系统"), m_panel);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont productFont = product->font();
    productFont.setBold(true);
    productFont.setPointSizeF(productFont.pointSizeF() * 1.1);
    product->setFont(productFont);
    auto *version = new QLabel(
        QStringLiteral("版本 ") + QStringLiteral(CJT_VERSION) + QStringLiteral("（Linux 桌面版）"), m_panel);
    version->setObjectName(QStringLiteral("Version"));
    auto *owner = new QLabel(QStringLiteral("使用单位：澄岭省科学技术厅"), m_panel);
    owner->setObjectName(QStringLiteral("Copyright"));
    auto *separator = new QFrame(m_panel);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    m_memory->setObjectName(QStringLiteral("PhysMem"));
    m_system->setObjectName(QStringLiteral("OSVersion"));
    m_system->setWordWrap(true);
    auto *notice = new QLabel(QStringLiteral("数据库文件请定期备份，并像保管公文一样妥善保管。"), m_panel);
    notice->setObjectName(QStringLiteral("Comments"));
    notice->setStyleSheet(QStringLiteral("color: #555;"));

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(product);
    names->addWidget(version);
    names->addWidget(owner);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_icon, 0, Qt::AlignTop);
    top->addLayout(names, 1);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(10, 8, 10, 6);
    panelLayout->setSpacing(3);
    panelLayout->addLayout(top);
    panelLayout->addWidget(separator);
    panelLayout->addWidget(m_memory);
    panelLayout->addWidget(m_system);
    panelLayout->addWidget(notice);
    panelLayout->addStretch(1);

    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_ok->setGeometry((boxWidth - 88) / 2, boxHeight - 36, 88, 28);

    m_timer->setInterval(stepMs);
    connect(m_timer, &QTimer::timeout, this, &TJ_AboutForm::nextStep);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        endCredits();
        accept();
    });

    if (facts.memoryKb)
        m_memory->setText(AboutText::memoryLine(*facts.memoryKb));
    if (facts.system)
        m_system->setText(AboutText::systemLine(*facts.system));
    if (!facts.memoryKb || !facts.system)
        prompts.information(QStringLiteral("某些信息不能取得"));

    watchKeys(this);
    m_keys.clear();
}

QString TJ_AboutForm::memoryText() const
{
    return m_memory->text();
}

QString TJ_AboutForm::systemText() const
{
    return m_system->text();
}

bool TJ_AboutForm::isScrolling() const
{
    return m_timer->isActive();
}

// Every key typed in the box reaches the key buffer before the control that has the focus.
void TJ_AboutForm::watchKeys(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watchKeys(child);
}

bool TJ_AboutForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key the focused control leaves unused travels on to its parents: count it once, where it
        // arrived first.
        QWidget *first = QApplication::focusWidget();
        if (watched != (first ? static_cast<QObject *>(first) : this))
            return QDialog::eventFilter(watched, event);
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (!text.isEmpty() && text.at(0).isPrint() && m_keys.type(text))
            startCredits();
    } else if (watched == m_icon && event->type() == QEvent::MouseButtonPress) {
        startCredits();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TJ_AboutForm::startCredits()
{
    m_steps = AboutText::creditSteps(m_credits->lineHeight());
    m_step = 0;
    if (m_steps == 0)
        return;
    m_panel->hide();
    m_credits->setOffset(0);
    m_credits->show();
    m_timer->start();
}

void TJ_AboutForm::nextStep()
{
    if (++m_step >= m_steps) {
        endCredits();
        return;
    }
    m_credits->setOffset(m_step);
}

void TJ_AboutForm::endCredits()
{
    m_timer->stop();
    m_credits->hide();
    m_panel->show();
    update();
}

void TJ_AboutForm::showEvent(QShowEvent *event)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
