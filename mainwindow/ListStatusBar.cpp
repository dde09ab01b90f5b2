#include "ListStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QStatusTipEvent>

ListStatusBar::ListStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    const QStringList fixed = {QString(), QStringLiteral("工作年度"),   QString(), QStringLiteral("总记录数"),
                               QString(), QStringLiteral("当前记录号"), QString(), QString()};
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(fixed.at(i), this);
        label->setTextFormat(Qt::PlainText); // the hint panel shows achievement names as typed
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (i == Hint) { // 400 pixels where there is room; a narrow window's bar still fits its panels
            label->setMinimumWidth(120);
            label->setMaximumWidth(400);
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        } else if (i == Year || i == RowCount || i == Position)
            label->setMinimumWidth(64);
        if (i == Last)
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        if (i == Year || i == RowCount || i == Position)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        addWidget(label, i == Hint ? 1 : 0);
        m_panels << label;
    }
}

void ListStatusBar::setPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < m_panels.size())
        m_panels.at(panel)->setText(text);
}

QString ListStatusBar::panelText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

void ListStatusBar::watchHints(QWidget *window)
{
    window->installEventFilter(this);
}

bool ListStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        setPanelText(Hint, static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QStatusBar::eventFilter(watched, event);
}
