#include "J_jdzs_wcdw.h"

#include "FormBuilder.h"
#include "app/J_dmA.h"

TJ_jdzs_wcdwForm::TJ_jdzs_wcdwForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_jdzs_wcdw, QStringLiteral("科技成果完成单位情况"), parent)
{
    using namespace Fields;
    const QString code = QStringLiteral("所在省市代码");
    const QString province = QStringLiteral("隶属省部");
    const QString list = QStringLiteral("13");
    FormGrid g(this, DataSource1(), body(), 2);
    g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(8), Typing::Typeable).inRed()
      << text(QStringLiteral("邮政编码："), QStringLiteral("邮政编码"))
      << text(QStringLiteral("完成单位名称："), QStringLiteral("完成单位名称")).spanning(2)
      << text(QStringLiteral("下属机构名称："), QStringLiteral("下属机构名称")).spanning(2)
      << treeCode(QStringLiteral("所在省市代码："), code, province, list, province, Typing::Typeable)
             .named(QStringLiteral("lssbdmcbb"))
      << treeName(QStringLiteral("隶属省部："), code, province, list, province, Typing::Typeable)
             .named(QStringLiteral("lssbmccbb"))
      << text(QStringLiteral("详细通信地址："), QStringLiteral("详细通信地址")).spanning(2)
      << options(QStringLiteral("单位属性："), QStringLiteral("单位属性"),
                 {QStringLiteral("1.独立科研机构"), QStringLiteral("2.大专院校"),
                  QStringLiteral("3.工矿企业"), QStringLiteral("4.集体个体"), QStringLiteral("5.其他")})
             .inRow()
             .spanning(2);
    g.newRow().place(new QWidget(body())).stretchLastRow();
    resize(620, sizeHint().height());
}
