#include "J_jdzs.h"

#include "CertificateRules.h"
#include "ChildListPanel.h"
#include "FormBuilder.h"
#include "J_jdzs_jdwyhmd.h"
#include "J_jdzs_ren.h"
#include "J_jdzs_wcdw.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The filling instructions, line by line as the form has always shown them.
QStringList instructions()
{
    return {
        QStringLiteral(
            "    1、《科学技术成果鉴定证书》：本证书规格一律为标准A4纸，竖表。必须打印或铅印，字体为4号字。"),
        QStringLiteral("    "
                       "本证书为国家科学技术委员会制定标准格式，任何部门、单位、个人均不得擅自改变内容、增减"
                       "证书中的栏目。"),
        QStringLiteral("    "
                       "2、编号：指组织鉴定单位科技成果管理机构按年度组织鉴定的顺序编号。（如国家科委1994年组"
                       "织鉴定项目编号为国科鉴字[1994]xxx号）。"),
        QStringLiteral("    3、成果名称：申请鉴定时经组织鉴定单位审查同意使用的成果名称。"),
        QStringLiteral("    "
                       "4、成果完成单位：指承担该项目主要研制任务的单位。有二个以上单位共同完成时，按技术合同"
                       "中研制单位顺序排列（与《科技成果鉴定申"),
        QStringLiteral("请表》中成果完成单位排列一致）。"),
        QStringLiteral("    5、组织鉴定单位：组织此项成果鉴定的单位。"),
        QStringLiteral("    6、鉴定形式：指该项成果鉴定所采用的鉴定形式，即检测鉴定、函审鉴定或会议鉴定。"),
        QStringLiteral("    7、鉴定日期：指该项成果通过专家鉴定的日期。"),
        QStringLiteral("    8、鉴定批准日期：组织鉴定单位签署意见的日期。"),
        QStringLiteral("    9、技术简要说明和主要性能指标：应包括如下内容"),
        QStringLiteral("    （1）任务来源：计划项目应写清计划名称及其编号。计划外的应说明是横向或自选项目。"),
        QStringLiteral("    （2）应用领域和技术原理。"),
        QStringLiteral("    （3）性能指标（写明合同要求的主要性能指标和实际达到的性能指标）。"),
        QStringLiteral("    （4）与国内外同类技术比较。"),
        QStringLiteral("    （5）成果的创造性、先进性。"),
        QStringLiteral("    （6）作用意义（直接经济效益和社会意义）。"),
        QStringLiteral("    （7）推广应用的范围、条件和前景以及存在的问题和改进意见。"),
        QStringLiteral(
            "    10、主要文件和技术资料目录：指按照规定由申请鉴定单位必须递交的主要文件和技术资料。"),
        QStringLiteral("    "
                       "11、测试报告：指采用会议鉴定形式时，根据需要由组织鉴定单位聘请的专家测试组到现场进行"
                       "测试结果的报告。"),
        QStringLiteral("    "
                       "12、鉴定意见：会议鉴定是鉴定时委员会形成的鉴定意见；函审鉴定是函审专家组正副组长根据"
                       "函审专家函审意见汇总形成的意见；检测鉴定"),
        QStringLiteral("是检测机构出具的“检测结论”（含必要时聘请3至5名专家提出的综合评价意见）。"),
        QStringLiteral("    "
                       "13、主要研制人员名单：由成果完成单位填写。填写内容与《科技成果鉴定申请表》中的主要研"
                       "制人员名单相同。"),
        QStringLiteral("    "
                       "14、鉴定专家名单：采用会议鉴定时，由参加鉴定会的专家亲自填定；采用函审鉴定时，由组织"
                       "鉴定单位根据函审专家填写的《科技成果函审"),
        QStringLiteral("表》中有关内容填写；采用检测鉴定时，由组织鉴定单位根据专家在《检测鉴定检测报告》中的“"
                       "专家评价意见”填写。"),
        QStringLiteral("    "
                       "15、主持鉴定单位意见：由受组织鉴定单位委托，具体主持该项成果鉴定工作的单位填写，单位"
                       "领导签字，并加盖公章。"),
        QStringLiteral("    "
                       "16、组织鉴定单位意见：由负责该项成果鉴定工作的省、自治区、直辖市科委，国务院有关部门"
                       "科技成果管理机构和经授权的组织鉴定单位填"),
        QStringLiteral("写，由主管领导签字。"),
        QStringLiteral("    17、科技成果登记表：本表仅适用于以鉴定方式评价的科技成果。"),
        QStringLiteral("    "
                       "（1）登记号（封面）：指省、部级科技成果管理机构根据省、部级重大科技成果登记的条件，确"
                       "认该项成果满足登记条件后，按年度登记成"),
        QStringLiteral("果的顺序编号，由省、部级科技成果管理机构填写。"),
        QStringLiteral(
            "    （2）批准日期（封面）：指批准该项成果登记的日期，由省、部级科技成果管理机构填写。"),
        QStringLiteral(
            "    18、组织鉴定单位对鉴定证书所有栏目审查无误后，方可加盖“科技成果鉴定专用章”，鉴定证书生效。"),
    };
}

// The note under the completing units, line by line.
QStringList unitsNote()
{
    return {
        QStringLiteral("注：1、完成单位序号超过8个可加附页。其顺序必须与鉴定证书封面上的顺序完全一致。"),
        QStringLiteral("    "
                       "2、完成单位名称必须填写全称，不得简化，与单位公章完全一致，并填入第一栏中。其下属机构"
                       "名称则填入第二栏中。"),
        QStringLiteral(
            "    3、所在省市代码由组织鉴定单位按省、自治区、直辖市和国务院各部门及其他机构名称代码填写。"),
        QStringLiteral(
            "    4、详细通信地址要写明省（自治区、直辖市）、市（地区）、县（区）、街道和门牌号码。"),
        QStringLiteral("    "
                       "5、隶属省部是指本单位和行政关系隶属于那一个省、自治区、直辖市或国务院部门主管。并将其"
                       "名称填入表中。如果本单位有地方/部门双"),
        QStringLiteral("       重隶属关系，请按主要的隶属关系填写。"),
        QStringLiteral("    6、单位属性是指本单位性质属于哪一类，并在栏中选填相应的数字即可。"),
    };
}

// A page with one memo under a group of the page's name and a grid for the signature fields below it.
FormGrid memoPage(EditorForm *form, QTabWidget *pages, const QString &title, int columns = 3)
{
    FormGrid g(form, form->DataSource1(), EditorForm::addPage(pages, title), columns);
    g << Fields::memo(title, title).spanning(columns);
    g.layout()->setRowStretch(0, 1);
    return g;
}

// The signatures under an opinion: the leader and the date.
void signedAndDated(FormGrid &g, const QString &opinion, const QString &dateEdit, const QString &dateButton)
{
    g << Fields::text(QStringLiteral("主管领导签字："), opinion + QStringLiteral("_主管领导签字"))
      << Fields::date(QStringLiteral("日期："), opinion + QStringLiteral("_日期"))
             .named(dateEdit, dateButton);
}

} // namespace

TJ_jdzsForm::TJ_jdzsForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_jdzs, QStringLiteral("成鉴通"), parent)
{
    using namespace Fields;
    SaveSBtn()->setObjectName(QStringLiteral("PostSBtn"));
    setFormTitle(QStringLiteral("澄岭省科学技术成果鉴定证书"));
    m_pages = addPageControl(QStringLiteral("PageControl4"));
    // The pages in the order of the printed certificate.
    layOutBasics(addPage(m_pages, QStringLiteral("基本情况")));
    layOutChildLists();
    m_pages->addTab(m_units, QStringLiteral("科技成果完成单位情况"));
    memoPage(this, m_pages, QStringLiteral("简要技术说明及主要技术性能指标"));
    memoPage(this, m_pages, QStringLiteral("推广应用前景与措施"));
    memoPage(this, m_pages, QStringLiteral("主要技术文件目录及来源"));
    const QString test = QStringLiteral("鉴定委员会专家测试报告");
    memoPage(this, m_pages, test) << text(QStringLiteral("测试组长："), test + QStringLiteral("_测试组长"))
                                  << text(QStringLiteral("成员："), test + QStringLiteral("_成员"))
                                  << date(QStringLiteral("日期："), test + QStringLiteral("_日期"))
                                         .named(QStringLiteral("csbgrqDBEdt"), QStringLiteral("csbgsb"));
    const QString verdict = QStringLiteral("鉴定意见");
    memoPage(this, m_pages, verdict) << text(QStringLiteral("鉴定委员会主任："),
                                             verdict + QStringLiteral("_鉴定委员会主任"))
                                     << text(QStringLiteral("副主任："), verdict + QStringLiteral("_副主任"))
                                     << date(QStringLiteral("日期："), verdict + QStringLiteral("_日期"))
                                            .named(QStringLiteral("jdyjrqDBEdt"), QStringLiteral("jdyjsb"));
    m_pages->addTab(m_researchers, QStringLiteral("主要研制人员名单"));
    m_pages->addTab(m_committee, QStringLiteral("鉴定委员会名单"));
    layOutOpinions(addPage(m_pages, QStringLiteral("鉴定单位意见")));

    // The long page names take two lines, so the ten pages fit the form's width side by side.
    const QHash<QString, int> breaks{{QStringLiteral("科技成果完成单位情况"), 6},
                                     {QStringLiteral("简要技术说明及主要技术性能指标"), 7},
                                     {QStringLiteral("推广应用前景与措施"), 6},
                                     {QStringLiteral("主要技术文件目录及来源"), 6},
                                     {QStringLiteral("鉴定委员会专家测试报告"), 5}};
    for (int i = 0; i < m_pages->count(); ++i) {
        const QString name = m_pages->tabText(i);
        if (const int at = breaks.value(name)) {
            m_pages->setTabText(i, name.left(at) + QLatin1Char('\n') + name.mid(at));
            m_pages->setTabToolTip(i, name);
        }
    }
    setInstructions(instructions());
    resize(1180, qMax(640, sizeHint().height()));
}

void TJ_jdzsForm::layOutBasics(QWidget *page)
{
    using namespace Fields;
    FormGrid g(this, DataSource1(), page, 2);
    g << text(QStringLiteral("成果名称："), QStringLiteral("成果名称")).spanning(2)
      << text(QStringLiteral("鉴定证书编号："), QStringLiteral("鉴定证书编号"))
      << list(QStringLiteral("组织鉴定单位："), QStringLiteral("组织鉴定单位"), QStringLiteral("05"),
              Typing::Typeable)
      << date(QStringLiteral("鉴定日期："), QStringLiteral("鉴定日期"))
             .named(QStringLiteral("jdrqDBEdt"), QStringLiteral("jdrqsb"))
      << date(QStringLiteral("鉴定批准日期："), QStringLiteral("鉴定批准日期"))
             .named(QStringLiteral("jdpzrqDBEdt"), QStringLiteral("jdpzrqsb"))
      << options(QStringLiteral("鉴定形式"), QStringLiteral("鉴定形式"),
                 {QStringLiteral("1.会议"), QStringLiteral("2.函审"), QStringLiteral("3.检测")})
             .inRow()
      << codePair(QStringLiteral("成果水平："), QStringLiteral("成果水平"), QStringLiteral("16"))
             .named(QStringLiteral("cgspcbb"));

    // 成果登记 is filled in by the provincial registry on paper; the certificate has no columns for it,
    // so what is typed here is not stored.
    auto *registry = new QGroupBox(QStringLiteral("成果登记"), page);
    registry->setObjectName(QStringLiteral("cgdjGroup"));
    registry->setToolTip(QStringLiteral("登记号和批准日期由省、部级科技成果管理机构填写，本程序不保存。"));
    auto *row = new QHBoxLayout(registry);
    row->setContentsMargins(8, 2, 8, 4);
    auto *number = new QLineEdit(registry);
    number->setObjectName(QStringLiteral("djhEdit"));
    auto *approved = new QLineEdit(registry);
    approved->setObjectName(QStringLiteral("pzrqEdit"));
    auto *calendar = new QToolButton(registry);
    calendar->setObjectName(QStringLiteral("pzrqsb"));
    calendar->setText(QStringLiteral("…"));
    calendar->setEnabled(false);
    calendar->setFocusPolicy(Qt::NoFocus);
    row->addWidget(new QLabel(QStringLiteral("登记号："), registry));
    row->addWidget(number, 2);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("批准日期："), registry));
    row->addWidget(approved, 1);
    row->addWidget(calendar);
    g.place(registry);

    auto *note = new QLabel(CertificateRules::incompleteMessage(), page);
    note->setObjectName(QStringLiteral("basicsNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: blue; }"));
    g.place(note);
    g.newRow().place(new QWidget(page)).stretchLastRow();
}

void TJ_jdzsForm::layOutOpinions(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    m_opinions = new QTabWidget(page);
    m_opinions->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(m_opinions);
    const QString host = QStringLiteral("主持鉴定单位意见");
    FormGrid hosted = memoPage(this, m_opinions, host, 2);
    signedAndDated(hosted, host, QStringLiteral("zcjddwyjrqDBEdt"), QStringLiteral("zcjddwyjrqsb"));
    const QString organiser = QStringLiteral("组织鉴定单位意见");
    FormGrid organised = memoPage(this, m_opinions, organiser, 2);
    signedAndDated(organised, organiser, QStringLiteral("zzjddwyjrqDBEdt"), QStringLiteral("zzjddwyjrqsb"));
}

void TJ_jdzsForm::layOutChildLists()
{
    TJ_dm1 *data = dm();
    ChildList units{data->ds_jdzs_wcdw,
                    {QStringLiteral("序号"), QStringLiteral("完成单位名称"), QStringLiteral("下属机构名称"),
                     QStringLiteral("邮政编码"), QStringLiteral("所在省市代码"),
                     QStringLiteral("详细通信地址"), QStringLiteral("隶属省部"), QStringLiteral("单位属性")},
                    QStringLiteral("完成单位名称"),
                    [data](QWidget *p) { return new TJ_jdzs_wcdwForm(data, p); },
                    false,
                    QStringLiteral("SpeedButton1"),
                    QStringLiteral("SpeedButton8"),
                    QStringLiteral("SpeedButton7")};
    units.note = unitsNote().join(QLatin1Char('\n'));
    m_units = new ChildListPanel(this, units);

    m_researchers = new ChildListPanel(
        this, ChildList{data->ds_jdzs_ren,
                        {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                         QStringLiteral("出生年月"), QStringLiteral("技术职称"), QStringLiteral("文化程度"),
                         QStringLiteral("工作单位")},
                        QStringLiteral("姓名"),
                        [data](QWidget *p) { return new TJ_jdzs_renForm(data, p); },
                        false,
                        QStringLiteral("SpeedButton9"),
                        QStringLiteral("SpeedButton11"),
                        QStringLiteral("SpeedButton10")});

    m_committee = new ChildListPanel(
        this, ChildList{data->ds_jdzs_jdwyhmd,
                        {QStringLiteral("序号"), QStringLiteral("鉴定会职务"), QStringLiteral("姓名"),
                         QStringLiteral("工作单位"), QStringLiteral("所学专业"), QStringLiteral("现从事专业"),
                         QStringLiteral("职称职务")},
                        QStringLiteral("姓名"),
                        [data](QWidget *p) { return new TJ_jdzs_jdwyhmdForm(data, p); },
                        false,
                        QStringLiteral("SpeedButton15"),
                        QStringLiteral("SpeedButton17"),
                        QStringLiteral("SpeedButton16")});
}

bool TJ_jdzsForm::PostSBtnClick()
{
    Dataset *jdzs = editedTable();
    if (!jdzs || !guarded([jdzs] { jdzs->updateRecord(); }))
        return false;
    if (!CertificateRules::isComplete(*jdzs)) {
        dm()->prompts()->message(CertificateRules::incompleteMessage());
        turnPage(m_pages, 0);
        control<QLineEdit>(QStringLiteral("鉴定证书编号"))->setFocus();
        return false;
    }
    return guarded([this] { CertificateRules::save(*dm()); });
}
