#include "J_jdzs_ren.h"

#include "FormBuilder.h"
#include "app/J_dmA.h"

TJ_jdzs_renForm::TJ_jdzs_renForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_jdzs_ren, QStringLiteral("主要研制人员名单"), parent)
{
    using namespace Fields;
    FormGrid g(this, DataSource1(), body(), 2);
    g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(15), Typing::Typeable).inRed()
      << text(QStringLiteral("姓    名："), QStringLiteral("姓名"))
      << list(QStringLiteral("性    别："), QStringLiteral("性别"), QStringLiteral("15"), Typing::Fixed)
      << date(QStringLiteral("出生年月："), QStringLiteral("出生年月"))
             .named(QStringLiteral("csnyDBEdt"), QStringLiteral("csnysb"))
      << list(QStringLiteral("技术职称："), QStringLiteral("技术职称"), QStringLiteral("12"),
              Typing::Typeable)
      << list(QStringLiteral("文化程度："), QStringLiteral("文化程度"), QStringLiteral("11"),
              Typing::Typeable)
      << text(QStringLiteral("工作单位："), QStringLiteral("工作单位")).spanning(2)
      << memo(QStringLiteral("对成果创造性贡献"), QStringLiteral("对成果创造性贡献")).spanning(2);
    g.stretchLastRow();
    resize(560, 360);
}

bool TJ_jdzs_renForm::SaveSBtnClick()
{
    return postCheckingTitle(QStringLiteral("技术职称"));
}
