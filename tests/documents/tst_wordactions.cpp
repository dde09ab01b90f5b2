// The four forms made by the Word menu actions: every bookmark's value, the underlines, the child-row
// tables, the refusals, and the finishing steps.

#include "DocumentTestSupport.h"
#include "app/AppError.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "documents/WordActions.h"
#include "documents/WordEngine.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestWordActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bookmarkValues_data();
    void bookmarkValues();
    void childTables_data();
    void childTables();
    void reviewIsForThePickedExpert();
    void entrustmentWithoutDates_data();
    void entrustmentWithoutDates();
    void refusals_data();
    void refusals();
    void finishing();
    void templateInUseIsKept();
    void fullDiskWritesNothing();
};

namespace {

using Action = void (*)(TJ_dm1 &);

// A program folder with its database, the marker file and the data module over it.
struct Office
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TJ_dm1> dm;

    Office() { Fixture::addMarker(folder); }

    TJ_dm1 &module()
    {
        if (!dm) {
            dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, Edition::fullEditionTitle());
            dm->WorkingDate = QDateTime(QDate(2005, 6, 1), QTime(0, 0));
        }
        return *dm;
    }
    // The main list showing one achievement (or none for an empty ID).
    TJ_dm1 &listing(const QString &id)
    {
        module().OpenListQuery(QStringLiteral("select * from common where ID='%1'").arg(id));
        return *dm;
    }
    // Runs an action that must produce one document, and reads it.
    DocxInspect produce(Action action, const QString &id)
    {
        const qsizetype before = prompts.documentsOpened.size();
        action(listing(id));
        if (prompts.documentsOpened.size() != before + 1)
            throw AppError(QStringLiteral("no document; log: ") + prompts.log.join(QStringLiteral(" | ")));
        return DocxInspect(prompts.documentsOpened.last());
    }
};

Office *office = nullptr;
QHash<QString, DocxInspect *> documents;

} // namespace

void TestWordActions::initTestCase()
{
    office = new Office;
    Fixture::completeAchievement(office->folder, QStringLiteral("A1"));
    office->prompts.expertAnswers << 2;
    documents.insert(QStringLiteral("sqb"),
                     new DocxInspect(office->produce(WordActions::sqbPrintExecute, "A1")));
    documents.insert(QStringLiteral("jdzs"),
                     new DocxInspect(office->produce(WordActions::jdzsPrintExecute, "A1")));
    documents.insert(QStringLiteral("hsb"),
                     new DocxInspect(office->produce(WordActions::hsbPrintExecute, "A1")));
    documents.insert(QStringLiteral("wts"),
                     new DocxInspect(office->produce(WordActions::wtsPrintExecute, "A1")));
}

void TestWordActions::cleanupTestCase()
{
    qDeleteAll(documents);
    delete office;
}

void TestWordActions::bookmarkValues_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("underlined");

    const auto row = [](const char *doc, const char *bookmark, const QString &value,
                        bool underlined = false) {
        QTest::addRow("%s %s", doc, bookmark)
            << QString::fromUtf8(doc) << QString::fromUtf8(bookmark) << value << underlined;
    };
    const QString intro31 =
        Fixture::numbered(QStringLiteral("简介第"), 31, QStringLiteral("\n")) + QLatin1Char('\n');
    row("sqb", "成果名称_fu", QStringLiteral("水稻<分子>育种&推广"));
    row("sqb", "完成单位_fu", QStringLiteral("澄岭省农业科学院\n澄岭大学\n"));
    row("sqb", "申请鉴定单位_单位名称_fu", QStringLiteral("澄岭省农业科学院"));
    row("sqb", "申请鉴定日期", QStringLiteral("2005/3/1"));
    row("sqb", "申请组织鉴定单位", QStringLiteral("澄岭省科学技术厅"));
    row("sqb", "组织鉴定单位受理日期", QStringLiteral("2005/3/5"), true);
    row("sqb", "经办人", QStringLiteral("李明"), true);
    row("sqb", "成果名称", QStringLiteral("水稻<分子>育种&推广"));
    row("sqb", "研究起始时间", QStringLiteral("2003/1/5"));
    row("sqb", "研究终止时间", QStringLiteral("2004/12/31"));
    row("sqb", "申请鉴定单位_隶属省部_代码", QStringLiteral("430000"));
    row("sqb", "申请鉴定单位_所在地区_名称", QStringLiteral("澄州市"));
    row("sqb", "申请鉴定单位_单位属性", QStringLiteral("1"));
    row("sqb", "申请鉴定单位_邮政编码", QStringLiteral("010010"));
    row("sqb", "申请鉴定单位_联系电话1", QStringLiteral("0731-1234567"), true);
    row("sqb", "申请鉴定单位_联系电话2", QString()); // null inserts nothing
    row("sqb", "申请鉴定单位_通信地址", QStringLiteral("澄州市农科路1号"));
    row("sqb", "任务来源", QStringLiteral("03")); // the code, explained by the template's legend
    row("sqb", "成果有无密级", QStringLiteral("0"));
    row("sqb", "密级", QString());
    row("sqb", "内容简介1_fu", intro31);
    row("sqb", "内容简介2_fu", QStringLiteral("简介第32\n"));
    row("sqb", "技术资料目录", QStringLiteral("1. 研究报告\n2. 查新报告"));
    row("sqb", "申请鉴定单位意见", QStringLiteral("同意申请。"));
    row("sqb", "组织鉴定单位意见", QStringLiteral("同意组织鉴定。"));
    row("sqb", "鉴定形式", QStringLiteral("函审")); // " 2 " with blanks

    row("jdzs", "成果登记_登记号_djb", QString());
    row("jdzs", "成果登记_批准日期_djb", QString());
    row("jdzs", "鉴定证书编号", QStringLiteral("澄科鉴字[2005]第3号"));
    row("jdzs", "成果名称", QStringLiteral("水稻育种"));
    row("jdzs", "完成单位_fu", QStringLiteral("完成单位1\n完成单位2\n"));
    row("jdzs", "鉴定形式", QStringLiteral("2"));
    row("jdzs", "组织鉴定单位", QStringLiteral("澄岭省科学技术厅"));
    row("jdzs", "鉴定日期", QStringLiteral("2005/6/1"));
    row("jdzs", "鉴定批准日期", QStringLiteral("2005/6/20"));
    row("jdzs", "简要技术说明及主要技术性能指标",
        Fixture::numbered(QStringLiteral("指标"), 40, QStringLiteral("\n"))); // whole
    row("jdzs", "推广应用前景与措施", QStringLiteral("前景广阔。"));
    row("jdzs", "主要技术文件目录及来源", QStringLiteral("研究报告"));
    row("jdzs", "鉴定委员会专家测试报告", QStringLiteral("测试合格。"));
    row("jdzs", "鉴定意见", QStringLiteral("同意通过鉴定。"));
    row("jdzs", "主持鉴定单位意见", QStringLiteral("同意。"));
    row("jdzs", "组织鉴定单位意见", QStringLiteral("批准。"));

    row("hsb", "成果名称_fu", QStringLiteral("水稻育种（函审）"));
    row("hsb", "完成单位_fu", QStringLiteral("澄岭大学\n"));
    row("hsb", "组织鉴定单位_fu", QStringLiteral("澄岭省科学技术厅"));
    row("hsb", "送审日期", QStringLiteral("2005/4/2"));
    row("hsb", "函审专家姓名", QStringLiteral("专家2"));
    row("hsb", "出生年月", QStringLiteral("1960/5/1"));
    row("hsb", "技术职务", QStringLiteral("教授"));
    row("hsb", "文化程度学位", QString());
    row("hsb", "专家所在单位_单位名称", QStringLiteral("澄岭大学"));
    row("hsb", "专家所在单位_联系电话1", QStringLiteral("8888-2"), true);
    row("hsb", "专家所在单位_联系电话2", QStringLiteral("9999-2"), true);
    row("hsb", "函审成果内容简介1_fu",
        Fixture::numbered(QStringLiteral("函审第"), 31, QStringLiteral("\n")) + QLatin1Char('\n'));
    row("hsb", "函审成果内容简介2_fu", QString()); // exactly 31 lines
    row("hsb", "技术资料目录_fu", QStringLiteral("研究报告"));
    row("hsb", "函审意见", QStringLiteral("专家2的意见"));

    // The task source's text comes from code list 02 as shipped.
    TestProgramFolder lists;
    const QString source =
        lists.scalar(QStringLiteral("select 内容 from codeb where 代码表编号='02' and 编码='03'"));
    row("wts", "澄科鉴委字", QStringLiteral("澄科鉴委字[2005]第7号"));
    row("wts", "澄科鉴委字_fu", QStringLiteral("澄科鉴委字[2005]第7号"));
    row("wts", "项目名称", QStringLiteral("水稻育种"));
    row("wts", "项目名称_fu1", QStringLiteral("水稻育种"), true);
    row("wts", "任务来源", source);
    row("wts", "任务来源_fu1", source, true);
    row("wts", "计划类别及编号", QStringLiteral("CL-2005-001"));
    row("wts", "起始时间", QStringLiteral("2003年1月5日"));
    row("wts", "终止时间", QStringLiteral("2004年12月31日"));
    row("wts", "项目承担单位", QStringLiteral("澄岭省农业科学院"));
    row("wts", "受委托鉴定单位", QStringLiteral("澄岭省农业厅"));
    row("wts", "受委托鉴定单位_fu", QStringLiteral("澄岭省农业厅"));
    row("wts", "委托单位经办人", QStringLiteral("李明"));
    row("wts", "委托单位审批人", QStringLiteral("张强"));
    row("wts", "委托日期", QStringLiteral("2005年3月5日"));
    row("wts", "委托日期_fu", QStringLiteral("2005年3月5日"));
}

void TestWordActions::bookmarkValues()
{
    QFETCH(QString, document);
    QFETCH(QString, bookmark);
    QFETCH(QString, value);
    QFETCH(bool, underlined);
    const DocxInspect &doc = *documents.value(document);
    QCOMPARE(doc.bookmarkText(bookmark), value);
    QCOMPARE(doc.bookmarkUnderlined(bookmark), underlined);
}

void TestWordActions::childTables_data()
{
    QTest::addColumn<QString>("table"); // the child table filled
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("dataRows");

    QTest::newRow("5 researchers: 5 filled, 10 empty") << QStringLiteral("sqb_ren") << 5 << 15;
    QTest::newRow("16 researchers: 16 rows") << QStringLiteral("sqb_ren") << 16 << 16;
    QTest::newRow("no researchers: 15 empty rows") << QStringLiteral("sqb_ren") << 0 << 15;
    QTest::newRow("3 units: 3 filled, 5 empty") << QStringLiteral("jdzs_wcdw") << 3 << 8;
    QTest::newRow("9 units: 9 rows") << QStringLiteral("jdzs_wcdw") << 9 << 9;
    QTest::newRow("no units: 8 empty rows") << QStringLiteral("jdzs_wcdw") << 0 << 8;
    QTest::newRow("15 certificate researchers") << QStringLiteral("jdzs_ren") << 15 << 15;
    QTest::newRow("7 committee members") << QStringLiteral("jdzs_jdwyhmd") << 7 << 15;
}

void TestWordActions::childTables()
{
    QFETCH(QString, table);
    QFETCH(int, records);
    QFETCH(int, dataRows);
    Office o;
    Fixture::achievement(o.folder, QStringLiteral("C1"), QStringLiteral("2005"), 1);
    const bool application = table.startsWith(QLatin1String("sqb"));
    Fixture::insert(o.folder, application ? QStringLiteral("sqb") : QStringLiteral("jdzs"),
                    {{QStringLiteral("ID"), QStringLiteral("C1")}});
    // Every field of the row is filled: 序号, then "值<序号>-<column>".
    Fixture::children(o.folder, table, QStringLiteral("C1"), records, [&](int i) {
        QVariantMap v;
        for (const char *column :
             {"姓名", "性别", "技术职称", "文化程度学位", "文化程度", "工作单位", "对成果创造性贡献",
              "完成单位名称", "下属机构名称", "邮政编码", "所在省市代码", "详细通信地址", "隶属省部",
              "单位属性", "鉴定会职务", "所学专业", "现从事专业", "职称职务"}) {
            if (o.folder.scalar(QStringLiteral("select count(*) from pragma_table_info('%1') where name='%2'")
                                    .arg(table, QString::fromUtf8(column))) == QLatin1String("1"))
                v.insert(QString::fromUtf8(column), QStringLiteral("值%1").arg(i));
        }
        if (table.endsWith(QLatin1String("_ren")))
            v.insert(QStringLiteral("出生年月"), QStringLiteral("1970-01-01"));
        return v;
    });
    const QString bookmark = table == QLatin1String("jdzs_wcdw") ? QStringLiteral("科技成果完成单位情况_fu")
                             : table == QLatin1String("jdzs_jdwyhmd") ? QStringLiteral("鉴定委员会名单_fu")
                                                                      : QStringLiteral("主要研制人员名单_fu");
    const DocxInspect doc = o.produce(
        application ? WordActions::sqbPrintExecute : WordActions::jdzsPrintExecute, QStringLiteral("C1"));
    const QList<QStringList> rows = doc.tableOf(bookmark);
    QCOMPARE(rows.size(), 1 + dataRows); // the heading row and the data rows
    QCOMPARE(doc.package().part(QStringLiteral("word/document.xml")).count(bookmark.toUtf8()), 1);
    for (int r = 1; r <= dataRows; ++r) {
        const QStringList &cells = rows.at(r);
        QCOMPARE(cells.size(), 8);
        if (r > records) {
            QCOMPARE(cells, QStringList(8, QString()));
            continue;
        }
        QCOMPARE(cells.first(), QString::number(r)); // 序号 first, in stored order
        for (int c = 1; c < 7; ++c)
            QVERIFY2(!cells.at(c).isEmpty(), qPrintable(cells.join(QLatin1Char('|'))));
        // The committee's eighth cell is for the member's signature.
        QCOMPARE(cells.at(7).isEmpty(), table == QLatin1String("jdzs_jdwyhmd"));
    }
}

void TestWordActions::reviewIsForThePickedExpert()
{
    // The second and third experts: the same form but for the expert's entries.
    Office &o = *office;
    o.prompts.expertAnswers << 3;
    const DocxInspect third = o.produce(WordActions::hsbPrintExecute, QStringLiteral("A1"));
    const DocxInspect &second = *documents.value(QStringLiteral("hsb"));
    const QStringList expertOwn{QStringLiteral("送审日期"), QStringLiteral("函审专家姓名"),
                                QStringLiteral("函审意见"), QStringLiteral("专家所在单位_联系电话1"),
                                QStringLiteral("专家所在单位_联系电话2")};
    for (const QString &b : second.bookmarkNames())
        QCOMPARE(third.bookmarkText(b) == second.bookmarkText(b), !expertOwn.contains(b));
    QCOMPARE(third.bookmarkText(QStringLiteral("函审专家姓名")), QStringLiteral("专家3"));
    QVERIFY(o.prompts.documentsOpened.last().endsWith(QStringLiteral("-专家3.docx")));
}

void TestWordActions::entrustmentWithoutDates_data()
{
    QTest::addColumn<bool>("withRecord");
    QTest::newRow("empty dates and an unlisted task source") << true;
    QTest::newRow("no entrustment record") << false;
}

void TestWordActions::entrustmentWithoutDates()
{
    QFETCH(bool, withRecord);
    Office o;
    Fixture::achievement(o.folder, QStringLiteral("W1"), QStringLiteral("2005"), 1);
    if (withRecord)
        Fixture::insert(o.folder, QStringLiteral("wts"),
                        {{QStringLiteral("ID"), QStringLiteral("W1")},
                         {QStringLiteral("项目名称"), QStringLiteral("项目")},
                         {QStringLiteral("任务来源"), QStringLiteral("99")}});
    const DocxInspect doc = o.produce(WordActions::wtsPrintExecute, QStringLiteral("W1"));
    QCOMPARE(doc.bookmarkNames().size(), 16);
    for (const QString &b : doc.bookmarkNames()) {
        QString expected;
        if (withRecord && b.startsWith(QStringLiteral("项目名称")))
            expected = QStringLiteral("项目");
        else if (withRecord && b.startsWith(QStringLiteral("任务来源")))
            expected = QStringLiteral("99");     // a code not in the list prints as itself
        QCOMPARE(doc.bookmarkText(b), expected); // an empty date prints nothing
    }
}

void TestWordActions::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("id"); // the achievement shown in the list; empty for an empty list
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QStringList>("log");

    const QString noApplication =
        QStringLiteral("message: 该成果还没有鉴定申请表数据，请先录入澄岭省科技成果鉴定申请表！");
    const QString noCertificate =
        QStringLiteral("message: 该成果还没有鉴定证书数据，请先录入澄岭省科学技术成果鉴定证书！");
    const QStringList noRecords{QStringLiteral("beep"),
                                QStringLiteral("message: 操作失败，原因可能是表中无数据记录。")};
    QTest::newRow("application, empty list") << "sqb"
                                             << "" << true << QStringList{noApplication};
    QTest::newRow("application, no record") << "sqb"
                                            << "E1" << true << QStringList{noApplication};
    QTest::newRow("certificate, no record") << "jdzs"
                                            << "E1" << true << QStringList{noCertificate};
    QTest::newRow("review, empty list") << "hsb"
                                        << "" << true << noRecords;
    QTest::newRow("review, no record") << "hsb"
                                       << "E1" << true << noRecords;
    QTest::newRow("review, expert choice cancelled") << "hsb"
                                                     << "A1" << true << QStringList();
    QTest::newRow("entrustment, empty list") << "wts"
                                             << "" << true << noRecords;
    QTest::newRow("no marker file") << "sqb"
                                    << "A1" << false
                                    << QStringList{QStringLiteral(
                                           "error: 错误：找不到模板资源文件：%1templates.res")};
    QTest::newRow("no marker file, register")
        << "zcjdxmb"
        << "" << false << QStringList{QStringLiteral("error: 错误：找不到模板资源文件：%1templates.res")};
}

void TestWordActions::refusals()
{
    QFETCH(QString, action);
    QFETCH(QString, id);
    QFETCH(bool, marker);
    QFETCH(QStringList, log);
    Office o;
    Fixture::completeAchievement(o.folder, QStringLiteral("A1"));
    Fixture::achievement(o.folder, QStringLiteral("E1"), QStringLiteral("2005"), 2);
    if (!marker)
        QFile::remove(o.folder.path() + QStringLiteral("templates.res"));
    for (const WordActions::Action &a : WordActions::actions())
        if (a.templateName == action)
            a.execute(o.listing(id));
    for (QString &line : log)
        if (line.contains(QLatin1String("%1")))
            line = line.arg(QDir::toNativeSeparators(o.folder.path()));
    QCOMPARE(o.prompts.log, log);
    QVERIFY(o.prompts.documentsOpened.isEmpty());
    QVERIFY(!QFileInfo::exists(o.folder.path() + QStringLiteral("documents")) ||
            QDir(o.folder.path() + QStringLiteral("documents")).isEmpty());
    if (!marker) // no template was unpacked either
        QVERIFY(!QFileInfo::exists(o.folder.path() + action + QStringLiteral(".dotx")));
}

void TestWordActions::finishing()
{
    Office o;
    Fixture::completeAchievement(o.folder, QStringLiteral("A1"));
    o.produce(WordActions::sqbPrintExecute, QStringLiteral("A1"));
    // The notice, then the document opened from documents/ under a name a person recognises.
    QCOMPARE(o.prompts.log, QStringList{QStringLiteral("information: ") + WordEngine::noticeText()});
    const QString first =
        o.folder.path() + QStringLiteral("documents/澄岭省科技成果鉴定申请表-水稻_分子_育种&推广.docx");
    QCOMPARE(o.prompts.documentsOpened, QStringList{first});
    const DocxInspect doc(first);
    QCOMPARE(doc.coreProperty("dc:title"), QStringLiteral("澄岭省科技成果鉴定申请表"));
    QCOMPARE(doc.coreProperty("dc:creator"), WordEngine::makerName());
    QVERIFY(doc.everyRunHasEastAsianFont());
    QVERIFY(QFileInfo::exists(o.folder.path() + QStringLiteral("sqb.dotx"))); // unpacked beside the program

    // A second document does not replace the first; when nothing can open it, the message says where it is.
    o.prompts.documentsOpen = false;
    WordActions::sqbPrintExecute(o.module());
    const QString second =
        o.folder.path() + QStringLiteral("documents/澄岭省科技成果鉴定申请表-水稻_分子_育种&推广(2).docx");
    QCOMPARE(o.prompts.documentsOpened.last(), second);
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(o.prompts.log.last().startsWith(QStringLiteral("message: ")));
    QVERIFY(o.prompts.log.last().endsWith(QDir::toNativeSeparators(second)));

    // A long name is cut for the file name between characters, never inside one outside the BMP.
    const QString name = QStringLiteral("a") + QStringLiteral("𠮷").repeated(40);
    o.folder.exec(QStringLiteral("update sqb set 成果名称='%1'").arg(name));
    WordActions::sqbPrintExecute(o.module());
    const QString cut = o.folder.path() + QStringLiteral("documents/澄岭省科技成果鉴定申请表-a") +
                        QStringLiteral("𠮷").repeated(29) + QStringLiteral(".docx");
    QCOMPARE(o.prompts.documentsOpened.last(), cut);
    QVERIFY(QFileInfo::exists(cut));
}

void TestWordActions::templateInUseIsKept()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QFile old(folder + QStringLiteral("sqb.dotx"));
    old.open(QIODevice::WriteOnly);
    old.write("the file a word processor still holds");
    old.close();
    // The earlier file cannot be removed: it is used as it is.
    const QString kept =
        TemplateStore::unpack(folder, QStringLiteral("SQB"), [](const QString &) { return false; });
    QCOMPARE(kept, folder + QStringLiteral("sqb.dotx"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the file a word processor still holds"));
    old.close();
    // Otherwise the carried template replaces it.
    TemplateStore::unpack(folder, QStringLiteral("sqb"));
    QFile carried(QStringLiteral(":/templates/sqb.dotx"));
    QVERIFY(carried.open(QIODevice::ReadOnly) && old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), carried.readAll());
    QVERIFY_THROWS_EXCEPTION(AppError, TemplateStore::unpack(folder, QStringLiteral("nosuch")));
}

// On a full disk neither a document nor a template is put in place short: the error says so, no notice
// is shown, and the folder holds what it held.
void TestWordActions::fullDiskWritesNothing()
{
    Office o;
    Fixture::completeAchievement(o.folder, QStringLiteral("A1"));
    o.produce(WordActions::sqbPrintExecute, QStringLiteral("A1"));
    const QDir documents(o.folder.path() + QStringLiteral("documents"));
    const QStringList before = documents.entryList(QDir::Files);
    o.prompts.log.clear();
    {
        const FileSizeLimit full(2048);
        WordActions::sqbPrintExecute(o.module());
    }
    QCOMPARE(o.prompts.log.size(), 1);
    QVERIFY2(o.prompts.log.first().startsWith(QStringLiteral("error: 无法保存文件：")),
             qPrintable(o.prompts.log.first()));
    QCOMPARE(documents.entryList(QDir::Files), before);

    QVERIFY(QFile::remove(o.folder.path() + QStringLiteral("sqb.dotx")));
    o.prompts.log.clear();
    {
        const FileSizeLimit full(2048);
        WordActions::sqbPrintExecute(o.module());
    }
    QCOMPARE(o.prompts.log.size(), 1);
    QVERIFY2(o.prompts.log.first().startsWith(QStringLiteral("error: 无法写入模板文件：")),
             qPrintable(o.prompts.log.first()));
    QCOMPARE(QDir(o.folder.path()).entryList({QStringLiteral("sqb*")}, QDir::Files), QStringList());
    QCOMPARE(documents.entryList(QDir::Files), before);
}

QTEST_MAIN(TestWordActions)
#include "tst_wordactions.moc"
