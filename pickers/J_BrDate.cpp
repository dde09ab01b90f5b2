#include "J_BrDate.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Month and day names come from the regional settings when they are Chinese, otherwise from the
// Chinese of the mainland: the program speaks Chinese throughout.
QLocale chineseLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::Chinese ? system : QLocale(QLocale::Chinese, QLocale::China);
}

QToolButton *stepButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setMinimumWidth(30);
    b->setFocusPolicy(Qt::NoFocus); // the keyboard stays in the calendar
    return b;
}

QPushButton *dialogButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TJ_BrDateForm::TJ_BrDateForm(QWidget *parent)
    : QDialog(parent), m_calendar(new QCalendarWidget(this)), m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("J_BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->setLocale(chineseLocale());
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setGridVisible(true);
    m_calendar->setMinimumSize(300, 200);
    if (auto *view = m_calendar->findChild<QTableView *>())
        view->installEventFilter(this);

    m_title->setObjectName(QStringLiteral("TitleLine"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);

    QToolButton *yearBack = stepButton(this, "YearBack", QStringLiteral("<<"), QStringLiteral("上一年"));
    QToolButton *monthBack = stepButton(this, "MonthBack", QStringLiteral("<"), QStringLiteral("上一个月"));
    QToolButton *monthOn = stepButton(this, "MonthOn", QStringLiteral(">"), QStringLiteral("下一个月"));
    QToolButton *yearOn = stepButton(this, "YearOn", QStringLiteral(">>"), QStringLiteral("下一年"));
    QPushButton *today = dialogButton(this, "Today", QStringLiteral("今天&T"));
    QPushButton *ok = dialogButton(this, "OK", QStringLiteral("确定&O"));
    QPushButton *cancel = dialogButton(this, "Cancel", QStringLiteral("取消&C"));
    today->setAutoDefault(false);
    cancel->setAutoDefault(false);
    ok->setDefault(true);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(yearBack);
    titleRow->addWidget(monthBack);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(monthOn);
    titleRow->addWidget(yearOn);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(today);
    buttonRow->addStretch(1);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addWidget(m_calendar, 1);
    layout->addLayout(buttonRow);

    connect(yearBack, &QToolButton::clicked, this, [this] { step(-1, 0); });
    connect(monthBack, &QToolButton::clicked, this, [this] { step(0, -1); });
    connect(monthOn, &QToolButton::clicked, this, [this] { step(0, 1); });
    connect(yearOn, &QToolButton::clicked, this, [this] { step(1, 0); });
    connect(today, &QPushButton::clicked, this, [this] { setDate(QDate::currentDate()); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { m_title->setText(titleText()); });
    setDate(QDate::currentDate());
}

void TJ_BrDateForm::setDate(const QDate &date)
{
    const QDate d = date.isValid() ? date : QDate::currentDate();
    m_calendar->setSelectedDate(d);
    m_calendar->setCurrentPage(d.year(), d.month());
    m_title->setText(titleText());
}

QDate TJ_BrDateForm::date() const
{
    return m_calendar->selectedDate();
}

QString TJ_BrDateForm::titleText() const
{
    return titleFor(date());
}

QString TJ_BrDateForm::titleFor(const QDate &date)
{
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + QStringLiteral("年") +
           chineseLocale().monthName(date.month(), QLocale::LongFormat);
}

void TJ_BrDateForm::step(int years, int months)
{
    setDate(date().addYears(years).addMonths(months));
}

void TJ_BrDateForm::showEvent(QShowEvent *event)
{
    // Centred on the screen, wherever the form that asks for a date stands.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_calendar->setFocus();
    QDialog::showEvent(event);
}

bool TJ_BrDateForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a day confirms, as 确定 is the default button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
