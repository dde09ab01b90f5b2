// Every kind of document, converted by LibreOffice: it opens, has the paper of its sections and carries
// the filled-in texts; and the forms keep their pages with real-world content: summaries mixing Chinese
// with digits and Latin letters, many completing units and researchers, a long applicant's name.

#include "DocumentTestSupport.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/SqlText.h"
#include "documents/TextSplitter.h"
#include "documents/WordActions.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

// Qt Test class whose initTestCase produces every document once and converts them all to PDF in
// the shared temporary folder; the two data-driven tests then only read those PDFs by name, so
// neither of them runs unless the setup succeeded.
class TestRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesAndTexts_data();
    void pagesAndTexts();
    void formsKeepTheirPages_data();
    void formsKeepTheirPages();
};

namespace {

// Holds the produced .docx files, the private LibreOffice profile and the PDFs; it is created in
// initTestCase only after the tool check, so it stays null when the case is skipped, and deleting
// it in cleanupTestCase removes the folder with everything in it.
QTemporaryDir *out = nullptr;

// Returns the program's standard output decoded as UTF-8; a run that exceeds the timeout (60 s
// unless given), crashes or exits non-zero yields an empty string, which makes every pattern
// search below find nothing and the comparisons fail.
QString run(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The paper of each page, consecutive equal pages taken once: "A4P", "A4L", "A3L".
QStringList paperRuns(const QString &pdf)
{
    // The first-page and last-page options make pdfinfo print one "Page N size" line for each page
    // up to 999, which the pattern below matches; without them only one overall size would be
    // reported.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("999"), pdf});
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    QStringList runs;
    for (auto m = size.globalMatch(info); m.hasNext();) {
        const auto match = m.next();
        // Sizes in points are rounded and classified by the longer side, 842 for A4 and 1191 for
        // A3, with "?" for anything else; for example "841.89 x 595.276 pts" rounds to 842 x 595,
        // is A4, and since the width is larger becomes "A4L".
        const int w = qRound(match.captured(1).toDouble()), h = qRound(match.captured(2).toDouble());
        const int longer = std::max(w, h);
        const QString paper = longer == 842    ? QStringLiteral("A4")
                              : longer == 1191 ? QStringLiteral("A3")
                                               : QStringLiteral("?");
        const QString page = paper + (w > h ? QLatin1Char('L') : QLatin1Char('P'));
        // Only a change of paper starts a new entry, so a form whose sections run portrait,
        // landscape, portrait gives {"A4P", "A4L", "A4P"} however many pages each section has.
        if (runs.isEmpty() || runs.last() != page)
            runs << page;
    }
    return runs;
}

// If pdfinfo fails or prints no "Pages:" line, the capture is empty and toInt gives 0, so the
// count comparison fails instead of passing by accident.
int pageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    return QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(info).captured(1).toInt();
}

// The text of each page, line by line as laid out, without spaces: what a reader sees on one line of
// one page. Word joiners and the like that a word processor may keep in the text are dropped too.
QList<QStringList> pageLines(const QString &pdf)
{
    // The layout option keeps text where it stands on the page, so one output line is one printed
    // line; "-" sends the text to standard output.
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QList<QStringList> pages;
    // pdftotext separates pages with form feeds; an empty piece, such as after the final form
    // feed, becomes a page with no lines and matches nothing.
    for (const QString &page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (QString line : page.split(QLatin1Char('\n'))) {
            // Whitespace is removed as well, so layout padding and column gaps vanish and a line
            // compares directly with squeezed expected text; lines left empty are dropped.
            line.remove(QRegularExpression(QStringLiteral("[\\s\\x{200B}-\\x{200D}\\x{2060}]")));
            if (!line.isEmpty())
                lines << line;
        }
        pages << lines;
    }
    return pages;
}

// Removes whitespace only, not the zero-width characters pageLines drops, so expected strings
// compared against pageLines must not contain those characters.
QString squeezed(QString s)
{
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Summaries as offices write them: Chinese text with figures, units, standards and Latin names.
const QString figures = QStringLiteral(
    "本项目来源于澄岭省重点研发计划（编号2019ZD0123），针对水稻品种选育周期长、抗病性不足等问题，开展了分子标"
    "记辅助育种技术研究。"
    "2019年3月至2021年12月，项目组利用SNP芯片和KASP标记对1,"
    "260份种质资源进行了基因型鉴定，构建了包含56个QTL的遗传图谱，"
    "选育出新品种“澄稻18号”和“岭优3号”。经农业农村部水稻品质检测中心检测，整精米率达到68.5%，垩白度1.2%"
    "，直链淀粉含量16.8%，"
    "达到GB/T "
    "17891-2017一级优质米标准。2020—2021年在全省12个县市累计推广23.6万亩，平均亩产652.3公斤，比对照增产8.7%，"
    "新增产值3.5亿元，新增利税4,200万元。\n"
    "项目获授权发明专利5项、实用新型专利3项，发表SCI论文12篇、中文核心期刊论文21篇，制定地方标准DB43/T "
    "1856-2020一项，"
    "培养博士研究生4名、硕士研究生11名。与国内外同类技术相比，本项目的PCR检测效率提高35%"
    "，育种周期由8～10年缩短至5～6年，"
    "总体达到国内领先水平。\n"
    "主要技术指标：（1）建立了高通量DNA提取方法，单板96个样品提取时间由4小时缩短到1."
    "5小时；（2）开发了适用于籼稻和粳稻的"
    "48个KASP标记，多态性信息含量PIC平均为0.42；（3）抗稻瘟病基因Pi2、Pi9和Pigm的聚合效率达到92%"
    "以上；（4）在2020年和"
    "2021年的区域试验中，澄稻18号平均亩产分别为648.2公斤和656.4公斤，比对照Y两优1号增产7.9%和9.5%。\n"
    "推广应用情况：2020年在澄阳、岭川、泽原等6个市推广8.2万亩，2021年在全省12个县市推广15."
    "4万亩，累计新增稻谷1,850万公斤，"
    "新增产值3.5亿元。项目的实施带动了种子企业2家，新增种子销售收入2,860万元。\n"
    "存在问题和改进意见：一是部分标记在不同遗传背景下的稳定性有待进一步验证；二是对高温、干旱等非生物胁迫的耐"
    "性评价还不够系统，"
    "需要在2022—2025年继续开展多点试验；三是需要加强与企业的合作，建立“科研院所+种子企业+"
    "合作社”的推广模式。\n"
    "2021年12月完成全部研究任务，通过了澄岭省科学技术厅组织的项目验收，新增产值3."
    "5亿元，经济效益和社会效益显著。"
    "项目组还在Rice、Theoretical and Applied Genetics等期刊发表论文，其中影响因子IF大于5的论文3篇。\n"
    "经济效益分析：按2020—2021年推广面积23.6万亩、平均增产52.4公斤/亩、稻谷价格2.76元/"
    "公斤计算，新增稻谷1,236.6万公斤，"
    "新增产值3,413万元；扣除新增成本（每亩18.5元）后，新增纯收益2,976万元，投入产出比为1:9.6。\n"
    "质量标准：稻米品质按NY/T 593-2013《食用稻品种品质》检测，澄稻18号达到二级，岭优3号达到三级；"
    "稻瘟病抗性按NY/T 1443.4-2007鉴定，综合抗性指数分别为2.3和3.1，均为抗病等级。\n"
    "综上所述，本项目在水稻分子标记辅助育种方面取得了重要进展，选育的新品种在产量、品质和抗性方面均有明显提高"
    "，建议组织鉴定。");
// Chinese summary interleaved with Latin names, versions and standards that contain spaces; its
// display lines are checked to stay whole in the PDF, where a Latin word at a line end could
// otherwise force a rewrap.
const QString latin = QStringLiteral(
    "本项目针对工业互联网边缘计算场景下的实时数据处理需求，研发了基于ARM "
    "Cortex-A72和FPGA异构架构的边缘网关EG-3000，"
    "支持Modbus TCP、OPC UA、MQTT和5G "
    "NR等协议，单台设备可接入256路传感器，端到端时延小于10ms，数据吞吐量达到1.2Gbps。\n"
    "项目团队自主开发了轻量级容器运行时LiteBox和时序数据库TSDB-Lite，在Linux 5.10内核上实现了毫秒级任务调度，"
    "CPU占用率比Docker方案降低38%，内存占用仅为64MB；采用TLS 1.3和国密SM2/SM3/SM4算法保障数据传输安全，"
    "通过了GB/T 22239-2019网络安全等级保护三级测评。\n"
    "在澄阳钢铁集团、岭川石化等12家企业的156条产线上部署应用，设备综合效率OEE平均提高6.5个百分点，"
    "年节约运维成本约2,300万元；系统连续运行MTBF超过50,000小时，故障恢复时间MTTR小于5min。\n"
    "项目申请发明专利8项（已授权5项），登记软件著作权12项，发表论文15篇，其中IEEE "
    "Transactions和Elsevier期刊论文6篇，"
    "参与制定团体标准T/CIE 086-2021一项。经查新，国内外未见与本项目相同的Edge-Cloud协同调度方法。\n"
    "与国外同类产品Siemens IOT2050和Advantech "
    "EIS-D150相比，本项目产品在接入点数、时延和功耗（小于15W）方面具有优势，"
    "价格仅为进口产品的40%～60%，整体技术达到国际先进水平，其中基于DRL的任务卸载算法达到国际领先水平。\n"
    "关键技术：（1）提出了基于Transformer的多源时序数据异常检测模型MTAD-"
    "T，在SWaT和WADI公开数据集上的F1值分别达到0.912和0.874；"
    "（2）设计了面向5G "
    "URLLC的确定性网络调度机制，抖动小于1ms；（3）实现了OTA远程升级和A/B分区回滚，升级成功率99.97%。\n"
    "测试情况：经澄岭省电子产品质量监督检验院检测（报告编号CLQ-2023-E0416），产品在-40℃～+"
    "70℃环境下连续运行720小时无故障，"
    "EMC抗扰度达到IEC 61000-4-2/3/4/5四级，防护等级IP65，各项指标均满足合同要求。\n"
    "经济和社会效益：2021—2023年累计销售EG-3000网关4,860台、软件授权1.2万套，实现销售收入2.36亿元，新增利税4,"
    "150万元；"
    "帮助用户企业降低能耗约8.3%，减少CO2排放约3.6万吨，带动上下游就业600余人。\n"
    "推广模式：采用“硬件+平台+服务”的SaaS订阅模式，用户按接入设备数付费，首年费用为自建方案的1/3；"
    "平台已接入澄岭省工业互联网标识解析二级节点，累计注册标识1,860万个，日均解析量超过45万次。\n"
    "存在问题：一是对老旧设备的Profibus "
    "DP、CAN总线等现场总线协议的支持还不完善；二是AI模型在小样本场景下的泛化能力有待提高，"
    "需要引入联邦学习FL和迁移学习方法；三是与MES、ERP等上层系统的接口标准化程度不高。\n"
    "下一步将开展基于RISC-"
    "V处理器和OpenHarmony操作系统的国产化适配工作，并在2024—2026年完成500家企业的推广应用。");

// Units of measure, a Greek letter, a unit after a figure at the end of a sentence ("17.8万t。").
const QString measures = QStringLiteral(
    "本课题面向2035年碳达峰目标，研制了额定功率2.5MW的永磁直驱风电机组WT-"
    "2500D及其SCADA监控系统，叶轮直径121m，"
    "切入风速3m/s、额定风速10.8m/s。2020年6月至2022年11月在澄州、岭东2个风场安装38台样机，累计发电2.17亿kWh，"
    "可利用率达到98.6%，比进口Vestas V90机型提高1.9个百分点；年等效满发小时数2,415h。\n"
    "主要创新：（1）提出基于LSTM与Kalman滤波融合的超短期风功率预测方法，15min预测均方根误差RMSE降至7.3%；"
    "（2）研制了12相分数槽集中绕组发电机，额定效率96.8%，质量比同功率电励磁机组轻22t；（3）开发了符合IEC "
    "61400-25标准的通信模块和基于OPC UA的远程诊断平台，支持IPv6和北斗BDS授时，对时精度优于1μs。\n"
    "经国家风电设备质量检验检测中心（报告号NWTC-2022-0871）检测，低电压穿越LVRT满足GB/T "
    "19963.1-2021要求，噪声声功率级105.2dB(A)，谐波电流THD小于2.4%"
    "。项目获发明专利7项、软件著作权9项，发表EI论文"
    "14篇，形成企业标准Q/CL 0215-2022。新增产值4.3亿元，新增利税6,380万元，减排CO2约17.8万t。\n"
    "样机在-30℃～+45℃环境温度和海拔2,000m以下连续运行8,760h，平均无故障时间MTBF达到4,380h，"
    "齿轮箱油温不超过75℃；塔筒顶部振动加速度有效值小于0.12m/s²，满足IEC 61400-1 Ed.4 IIA类风区要求。\n");

// One achievement of 2005 with every document, then made different by updates.
void variant(const TestProgramFolder &f, const QString &id, const QStringList &updates)
{
    // Every variant starts from the same complete achievement; each "$ID" in an update is replaced
    // by the quoted ID, so one statement list can serve any achievement.
    Fixture::completeAchievement(f, id);
    for (const QString &sql : updates)
        f.exec(QString(sql).replace(QStringLiteral("$ID"), SqlText::quoted(id)));
}

// Deletes the achievement's rows in the given table first, so only the n inserted units remain;
// the second arg(i) fills both %3 places, the sequence number and the number inside the unit name,
// because QString::arg replaces every occurrence of the lowest placeholder left, so with n 9 the
// last unit's name contains "第9".
QStringList units(const char *table, const char *column, int n)
{
    QStringList sql{QStringLiteral("delete from %1 where ID=$ID").arg(QString::fromLatin1(table))};
    for (int i = 1; i <= n; ++i)
        sql << QStringLiteral("insert into %1 (ID, 序号, %2) values ($ID, %3, '澄岭省第%3农业科学研究所')")
                   .arg(QString::fromLatin1(table), QString::fromUtf8(column))
                   .arg(i);
    return sql;
}

// Same pattern as units: the existing rows go first, then row i gets sequence i and the name "人员"
// followed by i, so with n 17 the last row is "人员17", which the note checks look for.
QStringList researchers(const char *table, int n)
{
    QStringList sql{QStringLiteral("delete from %1 where ID=$ID").arg(QString::fromLatin1(table))};
    for (int i = 1; i <= n; ++i)
        sql << QStringLiteral(
                   "insert into %1 (ID, 序号, 姓名, 性别, 出生年月, 技术职称, 工作单位, 对成果创造性贡献) "
                   "values ($ID, %2, '人员%2', '男', '1970-01-01', '研究员', '澄岭省农业科学院', '主持')")
                   .arg(QString::fromLatin1(table))
                   .arg(i);
    return sql;
}

// The documents of the layout cases: file name, achievement, template.
struct Made
{
    // file is the base name of both the .docx and the PDF the tests open, id the achievement to
    // select, and templateName the name handed to WordActions::produce.
    const char *file, *id, *templateName;
};
// Each entry becomes one document; the file names are the ones formsKeepTheirPages_data asks for,
// and every id is an achievement built in initTestCase.
const Made layoutCases[] = {
    {"sqb-figures", "M1", "sqb"},    {"hsb-figures", "M1", "hsb"},     {"sqb-latin", "M2", "sqb"},
    {"hsb-latin", "M2", "hsb"},      {"sqb-9units", "U9", "sqb"},      {"hsb-9units", "U9", "hsb"},
    {"jdzs-10units", "U10", "jdzs"}, {"jdzs-17people", "P17", "jdzs"}, {"sqb-17people", "P17", "sqb"},
    {"sqb-longname", "N12", "sqb"},  {"sqb-12units", "U12", "sqb"},    {"sqb-measures", "M3", "sqb"},
    {"hsb-measures", "M3", "hsb"},
};

} // namespace

void TestRender::initTestCase()
{
    // Without soffice or pdfinfo the whole case is skipped before out is created; pdftotext is
    // assumed to come with pdfinfo in poppler-utils.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("LibreOffice (soffice) or poppler-utils is not installed; scripts/setup installs them");

    out = new QTemporaryDir;
    TestProgramFolder folder;
    Fixture::addMarker(folder);
    Fixture::completeAchievement(folder, QStringLiteral("A1"));
    ScriptedPrompts prompts;
    // One scripted answer is queued before the standard documents are produced; each hsb layout
    // case below queues one more.
    prompts.expertAnswers << 1;
    TJ_dm1 dm(folder.path(), &prompts, Edition::fullEditionTitle());
    // The working date is fixed at 1 June 2005; expected texts in pagesAndTexts_data, such as
    // "澄科鉴字[2005]第3号", are written for that year.
    dm.WorkingDate = QDateTime(QDate(2005, 6, 1), QTime(0, 0));
    dm.OpenListQuery(dm.YearListSql());
    QStringList files;
    // One .docx per action, named after its template, which gives the sqb, jdzs, hsb, wts, zcjdxmb
    // and wtjdxmb PDFs of pagesAndTexts; on failure the scripted prompt log joined by "|" is
    // shown.
    for (const WordActions::Action &a : WordActions::actions()) {
        files << out->filePath(a.templateName + QStringLiteral(".docx"));
        QVERIFY2(WordActions::produce(dm, a.templateName, files.last()),
                 qPrintable(prompts.log.join(QLatin1Char('|'))));
    }

    // %1 is the table, %2 the summary column and %3 the quoted text; $ID is left for variant to
    // fill.
    const QString summary = QStringLiteral("update %1 set %2=%3 where ID=$ID");
    variant(folder, QStringLiteral("M1"),
            {summary.arg("sqb", "内容简介", SqlText::quoted(figures)),
             summary.arg("hsb", "函审成果内容简介", SqlText::quoted(figures))});
    variant(folder, QStringLiteral("M2"),
            {summary.arg("sqb", "内容简介", SqlText::quoted(latin)),
             summary.arg("hsb", "函审成果内容简介", SqlText::quoted(latin))});
    // The measures text is doubled so the summary needs more display lines than the first box
    // holds, which formsKeepTheirPages checks against firstPartLines.
    variant(folder, QStringLiteral("M3"),
            {summary.arg("sqb", "内容简介", SqlText::quoted(measures.repeated(2))),
             summary.arg("hsb", "函审成果内容简介", SqlText::quoted(measures.repeated(2)))});
    variant(folder, QStringLiteral("U9"),
            units("sqb_wcdw", "单位名称", 9) + units("hsb_wcdw", "单位名称", 9));
    variant(folder, QStringLiteral("U10"), units("jdzs_wcdw", "完成单位名称", 10));
    // Twelve units plus an applicant name long enough to take two lines, the case whose cover must
    // keep "组织鉴定单位受理日期".
    variant(folder, QStringLiteral("U12"),
            units("sqb_wcdw", "单位名称", 12) +
                QStringList{QStringLiteral(
                    "update sqb set 申请鉴定单位_单位名称='澄岭省风能装备工程技术研究中心' where ID=$ID")});
    // Seventeen researchers go into both the jdzs and the sqb tables, so one achievement serves
    // both list cases.
    variant(folder, QStringLiteral("P17"), researchers("jdzs_ren", 17) + researchers("sqb_ren", 17));
    variant(folder, QStringLiteral("N12"),
            {QStringLiteral("update sqb set 申请鉴定单位_单位名称='澄岭省农业科学院作物研究' where ID=$ID")});
    // For each layout case the list is reopened on just that achievement before its document is
    // produced, so the next production takes its data from it.
    for (const Made &m : layoutCases) {
        dm.OpenListQuery(QStringLiteral("select * from common where ID=") +
                         SqlText::quoted(QString::fromLatin1(m.id)));
        // Each hsb case queues one more scripted expert answer.
        if (qstrcmp(m.templateName, "hsb") == 0)
            prompts.expertAnswers << 1;
        files << out->filePath(QString::fromLatin1(m.file) + QStringLiteral(".docx"));
        QVERIFY2(WordActions::produce(dm, QString::fromLatin1(m.templateName), files.last()),
                 qPrintable(prompts.log.join(QLatin1Char('|'))));
    }
    // One conversion for all, with a profile of its own so that a running LibreOffice is not disturbed.
    QProcess p;
    // A single call converts every file; soffice writes each PDF into outdir under the .docx base
    // name with the pdf extension, which is the name the tests look up.
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                     out->filePath(QStringLiteral("profile")),
                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                 QStringLiteral("pdf"), QStringLiteral("--outdir"), out->path()} +
                         files);
    // The wait allows four minutes for all conversions; a failure here ends the run before any
    // test function executes.
    QVERIFY(p.waitForFinished(240000));
    QCOMPARE(p.exitCode(), 0);
}

void TestRender::cleanupTestCase()
{
    // Deleting null after a skip does nothing; otherwise the temporary folder and its files are
    // removed.
    delete out;
}

void TestRender::pagesAndTexts_data()
{
    // The name is the PDF's base name, paper the expected runs from paperRuns, pages the exact
    // count, texts strings that must appear with whitespace ignored.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("paper");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("texts");

    // The title with "<" and "&" checks that characters needing escapes in the document's XML come
    // out literally.
    QTest::newRow("application") << "sqb" << QStringList{"A4P", "A4L", "A4P"} << 7
                                 << QStringList{"科技成果鉴定申请表",
                                                "水稻<分子>育种&推广",
                                                "澄岭大学",
                                                "简介第31",
                                                "简介第32",
                                                "人员5",
                                                "函审",
                                                "一九九四年制",
                                                "22、鉴定形式：由组织鉴定单位填写。"};
    QTest::newRow("certificate") << "jdzs" << QStringList{"A4P", "A4L", "A4P"} << 10
                                 << QStringList{
                                        "科学技术成果鉴定证书", "澄科鉴字[2005]第3号", "完成单位2", "指标40",
                                        "同意通过鉴定。",       "鉴定委员会名单"};
    QTest::newRow("review") << "hsb" << QStringList{"A4P"} << 3
                            << QStringList{"科技成果鉴定函审表", "专家1", "8888-1", "函审第31",
                                           "专家1的意见"};
    // The entrustment form is a single A3 landscape page.
    QTest::newRow("entrustment") << "wts" << QStringList{"A3L"} << 1
                                 << QStringList{"（存根）", "澄科鉴委字[2005]第7号", "2005年3月5日",
                                                "澄岭省农业厅："};
    QTest::newRow("hosted register") << "zcjdxmb" << QStringList{"A4L"} << 1
                                     << QStringList{"项目来源及计划编号", "水稻<分子>育种&推广",
                                                    "澄岭省农业科学院、澄岭大学"};
    QTest::newRow("entrusted register")
        << "wtjdxmb" << QStringList{"A4L"} << 1 << QStringList{"项目来源及计划编号"};
}

void TestRender::pagesAndTexts()
{
    QFETCH(QString, name);
    QFETCH(QStringList, paper);
    QFETCH(int, pages);
    QFETCH(QStringList, texts);
    const QString pdf = out->filePath(name + QStringLiteral(".pdf"));
    // Checking the file first gives a clear message when conversion failed, instead of a paper
    // mismatch against an empty list.
    QVERIFY2(QFileInfo::exists(pdf), "LibreOffice did not convert the document");
    QCOMPARE(paperRuns(pdf), paper);
    // Nothing spills onto a page of its own: the cover, the 31-line boxes and the lists keep to theirs
    // (the certificate's technical description is 40 lines long and takes a second page).
    QCOMPARE(pageCount(pdf), pages);
    // Layout spaces and line ends do not count; the texts must be there in full.
    QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Whitespace is stripped from both the extracted text and each expected string, so a text
    // wrapped over several lines, such as the numbered instruction 22, is still found.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (QString t : texts) {
        t.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(text.contains(t), qPrintable(t));
    }
}

void TestRender::formsKeepTheirPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("lines");           // each shown whole on one line
    QTest::addColumn<QStringList>("coverLines");      // each shown whole on one line of the first page
    QTest::addColumn<QList<QStringList>>("together"); // each group shown on one page

    // A summary's display lines fit the box as the splitter cut them: none wraps again, so the 31
    // lines stay in the first box and the form keeps its pages.
    const QStringList figureLines = TextSplitter::displayLines(figures);
    const QStringList latinLines = TextSplitter::displayLines(latin);
    const QStringList measureLines = TextSplitter::displayLines(measures.repeated(2));
    // Both cover texts must end up on one page, which holds only if the cover is not split.
    const QStringList cover{QStringLiteral("科技成果鉴定申请表"), QStringLiteral("一九九四年制")};
    QTest::newRow("application, figures in the summary")
        << "sqb-figures" << 7 << figureLines << QStringList{} << QList<QStringList>{cover};
    QTest::newRow("review, figures in the summary")
        << "hsb-figures" << 3 << figureLines << QStringList{}
        << QList<QStringList>{{QStringLiteral("函审成果内容简介"), figureLines.at(30)},
                              {figureLines.at(31), QStringLiteral("函审专家签字")}};
    QTest::newRow("application, Latin names in the summary")
        << "sqb-latin" << 7 << latinLines << QStringList{} << QList<QStringList>{cover};
    QTest::newRow("review, Latin names in the summary")
        << "hsb-latin" << 3 << latinLines << QStringList{} << QList<QStringList>{};
    QTest::newRow("application, measures in the summary")
        << "sqb-measures" << 7 << measureLines << QStringList{} << QList<QStringList>{cover};
    QTest::newRow("review, measures in the summary")
        << "hsb-measures" << 3 << measureLines << QStringList{} << QList<QStringList>{};
    // The cover holds its foot lines whatever the number of units.
    QTest::newRow("application, nine units")
        << "sqb-9units" << 7 << QStringList{} << QStringList{QStringLiteral("澄岭省第9农业科学研究所")}
        << QList<QStringList>{cover};
    QTest::newRow("review, nine units")
        << "hsb-9units" << 3 << QStringList{} << QStringList{QStringLiteral("澄岭省第9农业科学研究所")}
        << QList<QStringList>{{QStringLiteral("科技成果鉴定函审表"), QStringLiteral("一九九四年制")}};
    // Twelve units and an applicant's name on two lines: the cover's last line stays on the cover.
    QTest::newRow("application, twelve units and a long applicant")
        << "sqb-12units" << 7 << QStringList{} << QStringList{QStringLiteral("澄岭省第12农业科学研究所")}
        << QList<QStringList>{cover + QStringList{QStringLiteral("组织鉴定单位受理日期")}};
    QTest::newRow("certificate, ten units")
        << "jdzs-10units" << 10 << QStringList{} << QStringList{QStringLiteral("澄岭省第10农业科学研究所")}
        << QList<QStringList>{{QStringLiteral("科学技术成果鉴定证书"), QStringLiteral("一九九四年制")}};
    // A list longer than its page takes its note along with its last row.
    const QStringList note{QStringLiteral("人员17"), QStringLiteral("注：主要研制人员超过15人可加附页")};
    QTest::newRow("certificate, 17 researchers")
        << "jdzs-17people" << 11 << QStringList{} << QStringList{} << QList<QStringList>{note};
    QTest::newRow("application, 17 researchers")
        << "sqb-17people" << 8 << QStringList{} << QStringList{} << QList<QStringList>{note};
    // "（盖章）" stays whole after a name that fills the line.
    QTest::newRow("application, applicant of 12 characters")
        << "sqb-longname" << 7 << QStringList{} << QStringList{QStringLiteral("（盖章）")}
        << QList<QStringList>{cover};
}

void TestRender::formsKeepTheirPages()
{
    QFETCH(QString, name);
    QFETCH(int, pages);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, coverLines);
    QFETCH(QList<QStringList>, together);
    const QString pdf = out->filePath(name + QStringLiteral(".pdf"));
    QVERIFY2(QFileInfo::exists(pdf), "LibreOffice did not convert the document");
    // Only summary cases pass more than one line; requiring more lines than the first box holds
    // makes sure the second box is exercised and the test cannot pass on a short text.
    if (lines.size() > 1) // a summary's lines: it fills both boxes
        QVERIFY(lines.size() > TextSplitter::firstPartLines);
    QCOMPARE(pageCount(pdf), pages);
    const QList<QStringList> text = pageLines(pdf);
    // A line counts when its squeezed text lies inside one laid-out line of some page; surrounding
    // text on the same line is allowed, but a rewrapped line splits over two lines and neither
    // contains it whole.
    const auto onOneLine = [](const QList<QStringList> &pages, const QString &line) {
        const QString wanted = squeezed(line);
        for (const QStringList &page : pages)
            for (const QString &shown : page)
                if (shown.contains(wanted))
                    return true;
        return false;
    };
    for (const QString &line : lines)
        QVERIFY2(onOneLine(text, line), qPrintable(QStringLiteral("not on one line: ") + line));
    // mid(0, 1) limits the search to the first page and is empty when the PDF yields no pages, so
    // the check then fails.
    for (const QString &line : coverLines)
        QVERIFY2(onOneLine(text.mid(0, 1), line),
                 qPrintable(QStringLiteral("not on one line of the cover: ") + line));
    for (const QStringList &group : together) {
        bool onOnePage = false;
        for (const QStringList &page : text) {
            // A page's lines are joined without separators, so a group member that wraps within
            // the page still counts; the group passes if any single page holds every member.
            const QString all = page.join(QString());
            onOnePage = onOnePage || std::all_of(group.cbegin(), group.cend(),
                                                 [&](const QString &t) { return all.contains(squeezed(t)); });
        }
        QVERIFY2(onOnePage,
                 qPrintable(QStringLiteral("not on one page: ") + group.join(QStringLiteral(" / "))));
    }
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
