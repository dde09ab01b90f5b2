#include "ApplicationRules.h"

#include "app/Dataset.h"
#include "app/J_dmA.h"

namespace ApplicationRules {

namespace {

const QString hostedColumn = QStringLiteral("主持鉴定编号");
const QString entrustedColumn = QStringLiteral("委托鉴定编号");

// An organisation form as a number; empty or unreadable text counts as 0.
int formNumber(const QString &text)
{
    return text.trimmed().toInt();
}

} // namespace

Draw numberToDraw(const QString &hosted, const QString &entrusted, const QString &storedForm,
                  const QString &chosenForm)
{
    const bool unnumbered = hosted.trimmed().isEmpty() && entrusted.trimmed().isEmpty();
    const bool formChanged =
        !storedForm.trimmed().isEmpty() && formNumber(storedForm) != formNumber(chosenForm);
    if (!unnumbered && !formChanged)
        return Draw::None;
    switch (formNumber(chosenForm)) {
    case 1:
        return Draw::Hosted;
    case 2:
        return Draw::Entrusted;
    default:
        return Draw::None;
    }
}

Draw assignRunningNumber(TJ_dm1 &dm, Dataset &sqb, const QString &chosenForm)
{
    const QVariant stored = sqb.oldValue(sqb.fieldPosition(QStringLiteral("组织形式")));
    const Draw draw = numberToDraw(sqb.text(hostedColumn), sqb.text(entrustedColumn),
                                   stored.isValid() ? stored.toString() : QString(), chosenForm);
    if (draw == Draw::None)
        return draw;
    const QString drawn = draw == Draw::Hosted ? hostedColumn : entrustedColumn;
    const QString freed = draw == Draw::Hosted ? entrustedColumn : hostedColumn;
    const int number = dm.NextNumberInYear(QStringLiteral("sqb"), drawn);
    sqb.setValue(drawn, number);
    sqb.setValue(freed, QVariant());
    return draw;
}

void save(TJ_dm1 &dm, Dataset &sqb, const QString &chosenForm)
{
    sqb.postWith([&] { assignRunningNumber(dm, sqb, chosenForm); });
}

} // namespace ApplicationRules
