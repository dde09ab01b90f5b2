#include "J_hsb.h"

#include "ChildListPanel.h"
#include "FormBuilder.h"
#include "J_hsb_hszj.h"
#include "J_hsb_wcdw.h"
#include "app/J_dmA.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

QStringList TJ_hsbForm::expertColumns()
{
    return QString::fromUtf8("序号 送审日期 函审专家姓名 出生年月 技术职务 文化程度学位 所学专业 现从事专业 "
                             "专家所在单位_单位名称 专家所在单位_隶属省部_代码 专家所在单位_隶属省部_名称 "
                             "专家所在单位_所在地区_代码 专家所在单位_所在地区_名称 专家所在单位_邮政编码 "
                             "专家所在单位_联系电话1 专家所在单位_联系电话2 专家所在单位_通信地址 函审意见 "
                             "函审意见_日期")
        .split(QLatin1Char(' '));
}

TJ_hsbForm::TJ_hsbForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_hsb, QStringLiteral("成鉴通"), parent)
{
    using namespace Fields;
    setFormTitle(QStringLiteral("澄岭省科技成果鉴定函审表"));
    m_pages = addPageControl(QStringLiteral("PageControl4"));

    FormGrid basic(this, DataSource1(), addPage(m_pages, QStringLiteral("基本情况")), 1);
    basic << text(QStringLiteral("成果名称："), QStringLiteral("成果名称"))
          << list(QStringLiteral("组织鉴定单位："), QStringLiteral("组织鉴定单位"), QStringLiteral("05"),
                  Typing::Typeable);
    m_units = new ChildListPanel(this, ChildList{dm->ds_hsb_wcdw,
                                                 {QStringLiteral("序号"), QStringLiteral("单位名称")},
                                                 QStringLiteral("单位名称"),
                                                 [dm](QWidget *p) { return new TJ_hsb_wcdwForm(dm, p); },
                                                 true,
                                                 QStringLiteral("SpeedButton1"),
                                                 QStringLiteral("SpeedButton8"),
                                                 QStringLiteral("SpeedButton7")});
    auto *unitsBox = new QGroupBox(QStringLiteral("完成单位"), basic.host());
    auto *unitsLayout = new QVBoxLayout(unitsBox);
    unitsLayout->setContentsMargins(6, 2, 6, 6);
    unitsLayout->addWidget(m_units);
    basic.place(unitsBox).stretchLastRow();

    FormGrid(this, DataSource1(), addPage(m_pages, QStringLiteral("函审成果内容简介")), 1)
        << memo(QString(), QStringLiteral("函审成果内容简介"));
    FormGrid(this, DataSource1(), addPage(m_pages, QStringLiteral("技术资料目录")), 1)
        << memo(QString(), QStringLiteral("技术资料目录"));

    ChildList experts{dm->ds_hsb_hszj,
                      expertColumns(),
                      QStringLiteral("函审专家姓名"),
                      [dm](QWidget *p) { return new TJ_hsb_hszjForm(dm, p); },
                      true,
                      QStringLiteral("SpeedButton9"),
                      QStringLiteral("SpeedButton11"),
                      QStringLiteral("SpeedButton10")};
    experts.barBelowGrid = true;
    m_experts = new ChildListPanel(this, experts);
    m_pages->addTab(m_experts, QStringLiteral("函审专家"));

    setInstructions({}); // the note area stays empty on this form: two lines are room enough
    control<QWidget>(QStringLiteral("instructions"))->setMaximumHeight(44);
    resize(800, 600);
}
