#include "J_sqb_Ren.h"

#include "FormBuilder.h"
#include "app/J_dmA.h"

TJ_sqb_RenForm::TJ_sqb_RenForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_sqb_ren, QStringLiteral("主要研制人员名单"), parent)
{
    using namespace Fields;
    FormGrid g(this, DataSource1(), body(), 2);
    g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(15), Typing::Typeable).inRed()
      << text(QStringLiteral("姓名："), QStringLiteral("姓名"))
      << list(QStringLiteral("性别："), QStringLiteral("性别"), QStringLiteral("15"), Typing::Fixed)
      << date(QStringLiteral("出生日期："), QStringLiteral("出生年月"))
             .named(QStringLiteral("byDateEdit"), QStringLiteral("SpeedButton1"))
      << list(QStringLiteral("技术职称："), QStringLiteral("技术职称"), QStringLiteral("12"),
              Typing::Typeable)
      << list(QStringLiteral("文化程度(学位)："), QStringLiteral("文化程度学位"), QStringLiteral("11"),
              Typing::Typeable)
      << text(QStringLiteral("工作单位："), QStringLiteral("工作单位")).spanning(2)
      << memo(QStringLiteral("对成果创造性贡献："), QStringLiteral("对成果创造性贡献")).spanning(2);
    g.stretchLastRow();
    resize(560, 360);
}

bool TJ_sqb_RenForm::SaveSBtnClick()
{
    return postCheckingTitle(QStringLiteral("技术职称"));
}
