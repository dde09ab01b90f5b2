#include "J_sqb_wcdw.h"

#include "FormBuilder.h"
#include "app/J_dmA.h"

TJ_sqb_wcdwForm::TJ_sqb_wcdwForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_sqb_wcdw, QStringLiteral("完成单位"), parent)
{
    using namespace Fields;
    FormGrid g(this, DataSource1(), body(), 1);
    g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(8), Typing::Typeable).inRed()
      << text(QStringLiteral("单位名称："), QStringLiteral("单位名称"));
    g.newRow().place(new QWidget(body())).stretchLastRow();
    resize(480, sizeHint().height());
}
