#include "J_sqb.h"

#include "ApplicationRules.h"
#include "ChildListPanel.h"
#include "EditRules.h"
#include "FieldBinding.h"
#include "FormBuilder.h"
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

// The filling instructions, line by line as the form has always shown them.
QStringList instructions()
{
    return {
        QStringLiteral(" 1、《科技成果鉴定申请表》：本表规格为标准A4纸，竖表。必须打印或铅印，字体为4号字。"),
        QStringLiteral(" 2、成果名称：由成果完成单位填写。"),
        QStringLiteral(" 3、完成单位：指承担该项目主要研制任务的单位。有二个以上单位共同完成时，原则按计划任"
                       "务书或技术合同中研制单位的顺序由第一完成单"),
        QStringLiteral("位填写，如有变化，填写前，完成单位必须协商一致。"),
        QStringLiteral(" 4、申请鉴定单位：由成果完成单位填写，名称必须与单位公章完全一致。二个以上单位完成的"
                       "，原则由计划任务书或合同书中第一承担单位提"),
        QStringLiteral("出申请，如有变化，在提出申请鉴定之前，各完成单位必须协商一致。"),
        QStringLiteral(" 5、申请鉴定日期：由成果完成单位填写，并以申请鉴定单位盖章日期为准。"),
        QStringLiteral(
            " 6、申请组织鉴定单位：指向有组织鉴定权，并向其提出鉴定申请的单位，由成果完成单位填写。"),
        QStringLiteral(" 7、组织鉴定单位受理日期：指申请鉴定单位将本鉴定申请表送达申请组织鉴定单位的日期。由"
                       "经办人填写并签字。"),
        QStringLiteral(" 8、申请表中的“科技成果名称”必须填写全称，并与封面上的科技成果名称完全一致。"),
        QStringLiteral(" 9、研究起始时间：是指该项目成果开始研究或开发的时间，应以计划任务书或合同、协议书上"
                       "的时间为准。"),
        QStringLiteral("10、研究终止时间：是指该成果最终完成的时间为准。"),
        QStringLiteral("11、申请鉴定单位："),
        QStringLiteral("    （1）单位名称：即封面上的申请鉴定单位。"),
        QStringLiteral("    "
                       "（2）隶属省部：指申请鉴定单位的行政隶属关系属于哪个地方或部门，如果本单位有双重隶属关"
                       "系，请按本单位最主要的隶属关系填写。隶"),
        QStringLiteral("属省部的名称由申请鉴定单位填写，代码由申请组织鉴定单位按照“省、自治区、直辖市名称与代"
                       "码；国务院各部、委、局及其机构名称与代码"),
        QStringLiteral("”填写。"),
        QStringLiteral("    "
                       "（3）所在地区：是指鉴定申请单位所在的省、自治区、直辖市，地区名称由申请鉴定单位填写，"
                       "代码由申请组织鉴定单位按照“省、自治区"),
        QStringLiteral("、直辖市名称与代码”填写。"),
        QStringLiteral(
            "    （4）单位属性：是指成果第一完成单位五类性质中属于哪一类，并在括号中选填相应的数字即可。"),
        QStringLiteral("    （5）联系人：是指申请鉴定单位的该项成果的技术负责人。"),
        QStringLiteral(
            "    （6）通信地址：指鉴定申请单位的通信地址，要依次写明省、市（区）、县、街和门牌号码。"),
        QStringLiteral("12、任务来源：是指该项目隶属于哪个计划，请在括号中选填1、2、3即可。"),
        QStringLiteral("13、成果有无密级：是根据国家有关科技保密规定，确定该项目是否有密级。"),
        QStringLiteral("14、密级：根据国家有关科技保密的规定确定的密级。该项目如无密级此栏可不填，如有密级请"
                       "在括号内选填1、2、3即可。"),
        QStringLiteral("15、内容简介，应包括如下内容："),
        QStringLiteral("    （1）任务来源：计划项目应写清计划名称及其编号。计划外的应说明是横向或自选项目。"),
        QStringLiteral("    （2）应用领域或技术原理。"),
        QStringLiteral("    （3）性能指标（写明计划任务书或合同书要求的主要性能指标和实际达到性能指标）。"),
        QStringLiteral("    （4）与国内外同类技术比较。"),
        QStringLiteral("    （5）成果的创造性、先进性。"),
        QStringLiteral("    （6）作用意义（直接经济效益和社会意义）。"),
        QStringLiteral("    （7）推广应用的范围、条件和前景以及存在的问题和改进意见。"),
        QStringLiteral("16、技术资料目录：指按照规定应由申请鉴定单位提供的主要文件和技术资料。"),
        QStringLiteral("17、主要研究人员：由成果完成单位根据研究人员对成果的创造性贡献大小顺序填写，并应得到"
                       "所在完成单位认可。"),
        QStringLiteral("18、申请鉴定单位意见：由申请鉴定单位填写。经领导签字后，加盖单位公章。"),
        QStringLiteral(
            "19、主管业务部门意见：由申请鉴定单位的上级业务主管部门填写。经领导签字后，加盖单位公章。"),
        QStringLiteral("20、任务下达单位意见：由该项目的任务下达单位填写，经领导签字后，加盖单位公章。"),
        QStringLiteral("21、组织鉴定单位意见：由组织鉴定单位填写，由经办人和主管领导签字。"),
        QStringLiteral("22、鉴定形式：由组织鉴定单位填写。"),
    };
}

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

    setInstructions(instructions());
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
