#include "J_hsb_wcdw.h"

#include "FormBuilder.h"
#include "app/J_dmA.h"

#include <QComboBox>

TJ_hsb_wcdwForm::TJ_hsb_wcdwForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_hsb_wcdw, QStringLiteral("完成单位"), parent)
{
    using namespace Fields;
    FormGrid g(this, DataSource1(), body(), 1);
    // Numbers 1 to 8 offered; any other number may be typed.
    g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(8), Typing::Typeable)
      << text(QStringLiteral("单位名称："), QStringLiteral("单位名称"));
    g.place(new QWidget(body())).stretchLastRow(); // spare height below the fields
    auto *number = control<QComboBox>(QStringLiteral("序号"));
    number->setMaximumWidth(120);
    emphasiseNumber(number);
    resize(550, 142);
}

void TJ_hsb_wcdwForm::emphasiseNumber(QComboBox *combo)
{
    combo->setStyleSheet(QStringLiteral("QComboBox { color: #d00000; font-size: 12px; }"));
}
