// The two yearly registers: one row per achievement of the main list with the register's organisation
// form, in the list's order and filter.

#include "DocumentTestSupport.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "documents/WordActions.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestRegisters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rows_data();
    void rows();
};

namespace {

TestProgramFolder *folder = nullptr;
QString provincial, national; // texts of task sources 03 and 01 in the shipped list

void application(const QString &id, int serial, const QVariantMap &sqb, const QString &source,
                 const QString &plan)
{
    Fixture::achievement(*folder, id, QStringLiteral("2005"), serial,
                         {{QStringLiteral("成果名称"), id},
                          {QStringLiteral("任务来源"), source},
                          {QStringLiteral("项目计划编号"), plan}});
    if (sqb.isEmpty())
        return;
    QVariantMap v = sqb;
    v.insert(QStringLiteral("ID"), id);
    v.insert(QStringLiteral("成果名称"), QStringLiteral("项目") + id);
    v.insert(QStringLiteral("申请鉴定单位_单位名称"), QStringLiteral("申请") + id);
    v.insert(QStringLiteral("经办人"), QStringLiteral("经办") + id);
    Fixture::insert(*folder, QStringLiteral("sqb"), v);
}

void units(const QString &id, const QStringList &names)
{
    for (const QString &n : names)
        Fixture::insert(*folder, QStringLiteral("sqb_wcdw"),
                        {{QStringLiteral("ID"), id}, {QStringLiteral("单位名称"), n}});
}

} // namespace

void TestRegisters::initTestCase()
{
    folder = new TestProgramFolder;
    Fixture::addMarker(*folder);
    provincial = folder->scalar(QStringLiteral("select 内容 from codeb where 代码表编号='02' and 编码='03'"));
    national = folder->scalar(QStringLiteral("select 内容 from codeb where 代码表编号='02' and 编码='01'"));
    QVERIFY(!provincial.isEmpty() && !national.isEmpty());
    // In list order: hosted, entrusted, hosted, no application, no organisation form, another year.
    application(QStringLiteral("R1"), 1,
                {{QStringLiteral("组织形式"), QStringLiteral("1")},
                 {QStringLiteral("主持鉴定编号"), 1},
                 {QStringLiteral("鉴定形式"), QStringLiteral("1")}},
                QStringLiteral("03"), QStringLiteral("P1"));
    units(QStringLiteral("R1"), {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    Fixture::insert(*folder, QStringLiteral("jdzs"),
                    {{QStringLiteral("ID"), QStringLiteral("R1")},
                     {QStringLiteral("鉴定日期"), QStringLiteral("2005-06-01")}});
    application(QStringLiteral("R2"), 2,
                {{QStringLiteral("组织形式"), QStringLiteral("2")},
                 {QStringLiteral("委托鉴定编号"), 1},
                 {QStringLiteral("鉴定形式"), QStringLiteral("2")}},
                QStringLiteral("99"), QStringLiteral("P2"));
    units(QStringLiteral("R2"), {QStringLiteral("丁")});
    application(QStringLiteral("R3"), 3,
                {{QStringLiteral("组织形式"), QStringLiteral("1")},
                 {QStringLiteral("主持鉴定编号"), 2},
                 {QStringLiteral("鉴定形式"), QStringLiteral("3")}},
                QStringLiteral("01"), QStringLiteral("P3"));
    application(QStringLiteral("R4"), 4, {}, QStringLiteral("01"), QStringLiteral("P4"));
    application(QStringLiteral("R5"), 5, {{QStringLiteral("鉴定形式"), QStringLiteral("1")}},
                QStringLiteral("01"), QStringLiteral("P5"));
    Fixture::achievement(*folder, QStringLiteral("R6"), QStringLiteral("2006"), 1);
    Fixture::insert(
        *folder, QStringLiteral("sqb"),
        {{QStringLiteral("ID"), QStringLiteral("R6")}, {QStringLiteral("组织形式"), QStringLiteral("1")}});
}

void TestRegisters::cleanupTestCase()
{
    delete folder;
}

void TestRegisters::rows_data()
{
    QTest::addColumn<bool>("hosted");
    QTest::addColumn<QString>("list"); // the main list's condition and order after the year's list
    QTest::addColumn<QList<QStringList>>("rows");

    const QStringList r1{"1",      "项目R1",   "甲、乙、丙", provincial + " P1",
                         "申请R1", "会议鉴定", "2005/6/1",   "经办R1"};
    const QStringList r2{"1", "项目R2", "丁", " P2", "申请R2", "函审鉴定", "", "经办R2"};
    const QStringList r3{"2", "项目R3", "", national + " P3", "申请R3", "检测鉴定", "", "经办R3"};
    QTest::newRow("hosted: the first and third, no row between")
        << true << QString() << QList<QStringList>{r1, r3};
    QTest::newRow("entrusted: the second; a task source not listed leaves the blank")
        << false << QString() << QList<QStringList>{r2};
    QTest::newRow("the list's order")
        << true << QStringLiteral(" order by 流水号 DESC") << QList<QStringList>{r3, r1};
    QTest::newRow("a search active in the list")
        << true << QStringLiteral(" and 流水号>=2") << QList<QStringList>{r3};
    QTest::newRow("nothing included: one empty row")
        << false << QStringLiteral(" and 流水号<>2") << QList<QStringList>{QStringList(8, QString())};
}

void TestRegisters::rows()
{
    QFETCH(bool, hosted);
    QFETCH(QString, list);
    QFETCH(QList<QStringList>, rows);
    ScriptedPrompts prompts;
    TJ_dm1 dm(folder->path(), &prompts, Edition::fullEditionTitle());
    dm.WorkingDate = QDateTime(QDate(2005, 6, 1), QTime(0, 0));
    dm.OpenListQuery(dm.YearListSql() + list);
    (hosted ? WordActions::zcjdxmbPrintExecute : WordActions::wtjdxmbPrintExecute)(dm);
    QCOMPARE(prompts.documentsOpened.size(), 1);
    const DocxInspect doc(prompts.documentsOpened.first());
    QList<QStringList> found = doc.tableOf(QStringLiteral("开始"));
    QCOMPARE(found.takeFirst().first(), QStringLiteral("编号"));
    QCOMPARE(found, rows);
    QCOMPARE(doc.coreProperty("dc:title"), hosted ? QStringLiteral("澄岭省科技成果主持鉴定项目登记表")
                                                  : QStringLiteral("澄岭省科技成果委托鉴定项目登记表"));
    // Walking the list leaves its last row current.
    QCOMPARE(dm.aq1->recNo(), dm.aq1->recordCount());
}

QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
