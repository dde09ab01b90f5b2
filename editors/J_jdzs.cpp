#include "J_jdzs.h"

#include "CertificateRules.h"
#include "ChildListPanel.h"
#include "FormBuilder.h"
#include "InstructionLines.h"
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
    setInstructions(InstructionLines::certificate());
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
    units.note = InstructionLines::certificateUnitNote().join(QLatin1Char('\n'));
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
