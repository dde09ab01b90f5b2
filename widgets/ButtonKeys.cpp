#include "ButtonKeys.h"

#include <QAbstractButton>

namespace ButtonKeys {

void give(QAbstractButton *button, const QKeySequence &keys)
{
    button->setShortcut(keys);
    const QString shown =
        QStringLiteral("（") + keys.toString(QKeySequence::NativeText) + QStringLiteral("）");
    if (!button->toolTip().endsWith(shown))
        button->setToolTip(button->toolTip() + shown);
}

} // namespace ButtonKeys
