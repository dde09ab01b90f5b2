#include "Navigator.h"

#include "Icons.h"
#include "app/Dataset.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

QToolButton *button(QWidget *parent, Icons::Glyph glyph, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(Icons::icon(glyph));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRepeat(true);         // holding previous or next walks the list
    b->setFocusPolicy(Qt::NoFocus); // the keyboard walks the grid itself
    return b;
}

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent), m_first(button(this, Icons::Glyph::First, QStringLiteral("第一条记录"))),
      m_prior(button(this, Icons::Glyph::Prior, QStringLiteral("前一条"))),
      m_next(button(this, Icons::Glyph::Next, QStringLiteral("下一条"))),
      m_last(button(this, Icons::Glyph::Last, QStringLiteral("最后一条")))
{
    setObjectName(QStringLiteral("DBNavigator1"));
    m_first->setAutoRepeat(false);
    m_last->setAutoRepeat(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {m_first, m_prior, m_next, m_last})
        layout->addWidget(b);
    connect(m_first, &QToolButton::clicked, this, [this] {
        if (m_dataset)
            m_dataset->first();
    });
    connect(m_prior, &QToolButton::clicked, this, [this] {
        if (m_dataset)
            m_dataset->prior();
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_dataset)
            m_dataset->next();
    });
    connect(m_last, &QToolButton::clicked, this, [this] {
        if (m_dataset)
            m_dataset->last();
    });
    updateButtons();
}

void Navigator::setDataset(Dataset *dataset)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &Dataset::currentChanged, this, &Navigator::updateButtons);
        connect(m_dataset, &Dataset::stateChanged, this, &Navigator::updateButtons);
    }
    updateButtons();
}

void Navigator::updateButtons()
{
    const bool rows = m_dataset && m_dataset->isActive() && m_dataset->recordCount() > 0;
    const int at = rows ? m_dataset->recNo() : 0;
    const int count = rows ? m_dataset->recordCount() : 0;
    m_first->setEnabled(rows && at > 1);
    m_prior->setEnabled(rows && at > 1);
    m_next->setEnabled(rows && at < count);
    m_last->setEnabled(rows && at < count);
}
