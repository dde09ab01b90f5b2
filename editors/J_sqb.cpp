#include "J_sqb.h"

#include "ApplicationRules.h"
#include "ChildListPanel.h"
#include "EditRules.h"
#include "FieldBinding.h"
#include "FormBuilder.h"
#include "InstructionLines.h"
#include "J_sqb_Ren.h"
#include "J_sqb_wcdw.h"
#include "app/J_dmA.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString start = QStringLiteral("研究起始时间");
const QString end = QStringLiteral("研究终止时间");

} // namespace

TJ_sqbForm::TJ_sqbForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_sqb, QStringLiteral("成鉴通"), parent)
{
    using namespace Fields;
    setFormTitle(QStringLiteral("澄岭省科技成果鉴定申请表"));
    m_pages = addPageControl(QStringLiteral("PageControl2"));
    layOutBasics(addPage(m_pages, QStringLiteral("基本情况")));
    FormGrid(this, DataSource1(), addPage(m_pages, QStringLiteral("内容简介")), 1)
        << memo(QStringLiteral("内容简介"), QStringLiteral("内容简介"));
    FormGrid(this, DataSource1(), addPage(m_pages, QStringLiteral("技术资料目录")), 1)
        << memo(QStringLiteral("技术资料目录"), QStringLiteral("技术资料目录"));

    ChildList researchers{dm->ds_sqb_ren,
                          {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                           QStringLiteral("出生年月"), QStringLiteral("技术职称"),
                           QStringLiteral("文化程度学位"), QStringLiteral("工作单位")},
                          QStringLiteral("姓名"),
                          [dm](QWidget *p) { return new TJ_sqb_RenForm(dm, p); },
                          true,
                          QStringLiteral("SpeedButton12"),
                          QStringLiteral("SpeedButton14"),
                          QStringLiteral("SpeedButton13")};
    researchers.note = QStringLiteral("    注：主要研制人员超过15人可加附页");
    m_researchers = new ChildListPanel(this, researchers);
    m_pages->addTab(m_researchers, QStringLiteral("主要研制人员名单"));
    m_units = new ChildListPanel(this, ChildList{dm->ds_sqb_wcdw,
                                                 {QStringLiteral("序号"), QStringLiteral("单位名称")},
                                                 QStringLiteral("单位名称"),
                                                 [dm](QWidget *p) { return new TJ_sqb_wcdwForm(dm, p); },
                                                 true,
                                                 QStringLiteral("SpeedButton1"),
                                                 QStringLiteral("SpeedButton3"),
                                                 QStringLiteral("SpeedButton2")});
    m_pages->addTab(m_units, QStringLiteral("完成单位"));
    layOutOpinions(addPage(m_pages, QStringLiteral("单位意见")));

    setInstructions(InstructionLines::application());
    linkSecrecyLevel(QStringLiteral("cgywmjcbb"), QStringLiteral("mjcbb"));
    resize(1100, sizeHint().height());
}

void TJ_sqbForm::layOutBasics(QWidget *page)
{
    using namespace Fields;
    const auto typeable = Typing::Typeable;
    FormGrid g(this, DataSource1(), page, 3);
    g << text(QStringLiteral("成果名称："), QStringLiteral("成果名称")).spanning(3)
      << date(QStringLiteral("研究起始时间："), start)
             .named(QStringLiteral("StartDateDBEdit"), QStringLiteral("StartDatesb"))
      << date(QStringLiteral("研究终止时间："), end)
             .named(QStringLiteral("EndDateDBEdit"), QStringLiteral("EndDatesb"));
    g.newRow();

    const QString unitPrefix = QStringLiteral("申请鉴定单位_");
    FormGrid unit = g.group(QStringLiteral("申请鉴定单位"), 4);
    unit << text(QStringLiteral("单位名称："), unitPrefix + QStringLiteral("单位名称")).spanning(4);
    unit.unitTreePairs(unitPrefix, typeable, QStringLiteral("代  码："), QStringLiteral("名  称："),
                       {QStringLiteral("lssbdmcbb"), QStringLiteral("lssbmccbb"), QStringLiteral("szdqdmcbb"),
                        QStringLiteral("szdqmccbb")});
    unit << text(QStringLiteral("联 系 人："), unitPrefix + QStringLiteral("联系人"))
         << text(QStringLiteral("邮政编码："), unitPrefix + QStringLiteral("邮政编码"))
         << text(QStringLiteral("通信地址："), unitPrefix + QStringLiteral("通信地址")).spanning(2)
         << codePair(QStringLiteral("单位属性："), unitPrefix + QStringLiteral("单位属性"),
                     QStringLiteral("04"))
                .named(QStringLiteral("dwsxcbb"))
                .spanning(2);
    FormGrid phones = unit.group(QStringLiteral("联系电话"), 2, 2);
    phones << text(QStringLiteral("1："), unitPrefix + QStringLiteral("联系电话1"))
           << text(QStringLiteral("2："), unitPrefix + QStringLiteral("联系电话2"));

    g << codePair(QStringLiteral("任务来源："), QStringLiteral("任务来源"), QStringLiteral("02"))
             .named(QStringLiteral("rwlycbb"))
      << codePair(QStringLiteral("成果有无密级："), QStringLiteral("成果有无密级"), QStringLiteral("06"))
             .named(QStringLiteral("cgywmjcbb"))
      << codePair(QStringLiteral("密级："), QStringLiteral("密级"), QStringLiteral("07"))
             .named(QStringLiteral("mjcbb"))
      << date(QStringLiteral("申请鉴定日期："), QStringLiteral("申请鉴定日期"))
             .named(QStringLiteral("sqDateDBEdit"), QStringLiteral("SpeedButton5"))
      << list(QStringLiteral("申请组织鉴定单位："), QStringLiteral("申请组织鉴定单位"), QStringLiteral("05"),
              typeable)
             .spanning(2)
      << date(QStringLiteral("组织鉴定单位受理日期："), QStringLiteral("组织鉴定单位受理日期"))
             .named(QStringLiteral("slDateDBEdit"), QStringLiteral("SpeedButton6"))
      << list(QStringLiteral("经办人："), QStringLiteral("经办人"), QStringLiteral("18"), typeable);
    g.newRow().place(new QWidget(page)).stretchLastRow();
}

void TJ_sqbForm::layOutOpinions(QWidget *page)
{
    using namespace Fields;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    m_opinions = new QTabWidget(page);
    m_opinions->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_opinions);

    // Three opinions with one leader's signature each.
    for (const char *whose : {"申请鉴定单位意见", "主管业务部门意见", "任务下达单位意见"}) {
        const QString field = QString::fromUtf8(whose);
        FormGrid sub(this, DataSource1(), addPage(m_opinions, field), 2);
        sub << memo(field, field).spanning(2)
            << text(QStringLiteral("领导签字："), field + QStringLiteral("领导签字"));
        sub.layout()->setRowStretch(0, 1);
    }

    // The organising authority's opinion with the appraisal and organisation forms; a page of the full
    // edition only (FormShow).
    const QString organiser = QStringLiteral("组织鉴定单位意见");
    QWidget *sub = addPage(m_opinions, organiser);
    auto *subLayout = new QVBoxLayout(sub);
    subLayout->setContentsMargins(0, 0, 0, 0);
    m_organiserPanel = new QWidget(sub);
    m_organiserPanel->setObjectName(QStringLiteral("organiserPanel"));
    subLayout->addWidget(m_organiserPanel);
    FormGrid g(this, DataSource1(), m_organiserPanel, 2);
    g << memo(organiser, organiser).spanning(2)
      << text(QStringLiteral("经办人签字："), QStringLiteral("组织鉴定单位意见经办人签字"))
      << text(QStringLiteral("主管领导签字："), QStringLiteral("组织鉴定单位意见主管领导签字"))
      << options(QStringLiteral("鉴定形式"), QStringLiteral("鉴定形式"),
                 {QStringLiteral("1.会议"), QStringLiteral("2.函审"), QStringLiteral("3.检测")})
             .inRow()
      << options(QStringLiteral("组织形式"), QStringLiteral("组织形式"),
                 {QStringLiteral("1.主持"), QStringLiteral("2.委托")})
             .inRow();
    g.layout()->setRowStretch(0, 1);
}

void TJ_sqbForm::FormShow()
{
    // The applicant's edition cannot set the appraisal or the organisation form.
    const bool userEdition = dm()->IsUserEdition();
    m_organiserPanel->setVisible(!userEdition);
    m_opinions->setTabEnabled(m_opinions->indexOf(m_organiserPanel->parentWidget()), !userEdition);
    EditorForm::FormShow();
}

bool TJ_sqbForm::SaveSBtnClick()
{
    Dataset *sqb = editedTable();
    if (!sqb || !sqb->isEditing())
        return true;
    if (!guarded([sqb] { sqb->updateRecord(); }))
        return false;
    if (!EditRules::datesInOrder(*sqb, start, end))
        return refuse(EditRules::researchDateOrderMessage(),
                      control<QLineEdit>(QStringLiteral("StartDateDBEdit")));
    if (!confirmYears({{start, QStringLiteral("StartDateDBEdit")}, {end, QStringLiteral("EndDateDBEdit")}}))
        return false;
    const QString chosen = static_cast<OptionGroupBinding *>(binding(QStringLiteral("组织形式")))->choice();
    return guarded([&] { ApplicationRules::save(*dm(), *sqb, chosen); });
}
