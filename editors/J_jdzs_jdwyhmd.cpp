#include "J_jdzs_jdwyhmd.h"

#include "FormBuilder.h"
#include "app/J_dmA.h"

TJ_jdzs_jdwyhmdForm::TJ_jdzs_jdwyhmdForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_jdzs_jdwyhmd, QStringLiteral("鉴定委员会名单"), parent)
{
    using namespace Fields;
    FormGrid g(this, DataSource1(), body(), 2);
    g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(15), Typing::Typeable).inRed()
      << text(QStringLiteral("鉴定会职务："), QStringLiteral("鉴定会职务"))
      << text(QStringLiteral("姓名："), QStringLiteral("姓名"))
      << list(QStringLiteral("职称职务："), QStringLiteral("职称职务"), QStringLiteral("12"),
              Typing::Typeable)
      << text(QStringLiteral("工作单位："), QStringLiteral("工作单位")).spanning(2)
      << text(QStringLiteral("所学专业："), QStringLiteral("所学专业"))
      << text(QStringLiteral("现从事专业："), QStringLiteral("现从事专业"));
    g.newRow().place(new QWidget(body())).stretchLastRow();
    resize(560, sizeHint().height());
}

bool TJ_jdzs_jdwyhmdForm::SaveSBtnClick()
{
    return postCheckingTitle(QStringLiteral("职称职务"));
}
