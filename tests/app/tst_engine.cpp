// The engine: record states and their notifications, master-detail following, locating, values of
// every kind, quoting, and the reporting of engine errors.

#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/DateText.h"
#include "app/PinyinCollation.h"
#include "app/Query.h"
#include "app/SqlText.h"
#include "app/Table.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <sqlite3.h>

// Each private slot is one Qt Test case; QtTest runs init before and cleanup after every case, so
// each case works on a fresh program folder and its own open connection.
class TestEngine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void statesAndNotifications();
    void movingPostsOrDropsPendingChange();
    void masterDetailFollowing();
    void appendTakesMastersId();
    void locateIgnoresCase();
    void namesIgnoreCase();
    void valuesOfEveryKind();
    void badValueNamesTheField();
    void quotedValuesRoundTripAndCannotAlterStatement_data();
    void quotedValuesRoundTripAndCannotAlterStatement();
    void deleteRepositions();
    void cancelledInsertLeavesNoRow();
    void queryNavigationAndReadOnly();
    void engineErrorsCarrySqliteText();
    void refusedWriteSaysWhyAndKeepsTheRow_data();
    void refusedWriteSaysWhyAndKeepsTheRow();
    void amountsAsText_data();
    void amountsAsText();
    void storedDatesAsShown_data();
    void storedDatesAsShown();
    void queryReadsTheSameTextAsTable();
    void keptStatementsSurviveReconnect();
    void newRowsTakeDefaultsOfEmptyFields();
    void detailThatCannotBeStoredWhenTheMasterMoves();
    void tableInPinyinOrder();
    void sortKeyOrdersAsTheCollation();
    void fileStaysReadableWithoutTheCollation();

private:
    // Owns the temporary program folder with the database file; scalar() reads the file beside the
    // connection, so a test can check what was actually stored.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Opened by init; every Table and Query in a case borrows it through get() and must not
    // outlive it.
    std::unique_ptr<Connection> m_c;
    // Inserts a Common row directly with exec rather than through a Table, with 年度 fixed to 2026
    // and 流水号 to 1.
    void addAchievement(const QString &id, const QString &name);
};

namespace {

// Common, its applications and their units, each table following the one above it, open.
struct ApplicationChain
{
    // Masters are set before any open, and the tables open from the top down, so each detail opens
    // with a master that already has a current row.
    explicit ApplicationChain(Connection *c)
        : common(c, QStringLiteral("Common")), sqb(c, QStringLiteral("sqb")),
          units(c, QStringLiteral("sqb_wcdw"))
    {
        sqb.setMaster(&common);
        units.setMaster(&sqb);
        common.open();
        sqb.open();
        units.open();
    }
    // Members are built in declaration order and destroyed in reverse, so units goes first, then
    // sqb, then common: each detail before its master.
    Table common, sqb, units;
};

} // namespace

// A new folder per case means no rows are carried from one case into the next.
void TestEngine::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    m_c = std::make_unique<Connection>();
    m_c->setConnectionString(
        ConnectionString::forFile(m_folder->databasePath(), DatabaseFile::programPassword()));
    // setConnectionString must come first; open then uses the file path and the program password
    // it holds.
    m_c->open();
}

void TestEngine::cleanup()
{
    // The connection is released before the folder, so the database is closed before the folder
    // holding it goes away.
    m_c.reset();
    m_folder.reset();
}

void TestEngine::addAchievement(const QString &id, const QString &name)
{
    // Both the ID and the name go through SqlText::quoted, so an apostrophe in either stays part
    // of the value.
    m_c->exec(QStringLiteral("insert into Common (ID, 年度, 流水号, 成果名称) values (%1, '2026', 1, %2)")
                  .arg(SqlText::quoted(id), SqlText::quoted(name)));
}

void TestEngine::statesAndNotifications()
{
    Table t(m_c.get(), QStringLiteral("Common"));
    QList<DatasetState> states;
    // The lambda appends every stateChanged emission in order; the list is checked against the
    // full sequence at the end.
    connect(&t, &Dataset::stateChanged, this, [&](DatasetState s) { states << s; });
    t.open();
    QCOMPARE(t.state(), DatasetState::Browse);
    QVERIFY(t.isEmpty());

    // Edit on an empty table inserts.
    t.edit();
    QCOMPARE(t.state(), DatasetState::Insert);
    t.setValue(QStringLiteral("ID"), QStringLiteral("A1"));
    t.setValue(QStringLiteral("年度"), QStringLiteral("2026"));
    QVERIFY(t.isModified());
    t.post();
    QCOMPARE(t.state(), DatasetState::Browse);
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.text(QStringLiteral("ID")), QStringLiteral("A1"));
    QCOMPARE(t.boolean(QStringLiteral("是否删除")), false); // the column default

    t.edit();
    QCOMPARE(t.state(), DatasetState::Edit);
    t.setValue(QStringLiteral("成果名称"), QStringLiteral("新名称"));
    QCOMPARE(t.text(QStringLiteral("成果名称")), QStringLiteral("新名称")); // the pending value shows
    // Cancel drops the pending name, so the read falls back to the stored row, which never had
    // one.
    t.cancel();
    QCOMPARE(t.text(QStringLiteral("成果名称")), QString());

    // Five emissions: open gives Browse, edit on the empty table Insert, post Browse, edit Edit,
    // and cancel Browse again.
    QCOMPARE(states, (QList<DatasetState>{DatasetState::Browse, DatasetState::Insert, DatasetState::Browse,
                                          DatasetState::Edit, DatasetState::Browse}));
    // After cancel the table is back in Browse, and setValue outside Edit or Insert throws
    // AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, t.setValue(QStringLiteral("成果名称"), QStringLiteral("x")));
}

void TestEngine::movingPostsOrDropsPendingChange()
{
    addAchievement(QStringLiteral("A"), QStringLiteral("甲"));
    addAchievement(QStringLiteral("B"), QStringLiteral("乙"));
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    // Starts on row A, the first of the two.
    t.edit();
    t.setValue(QStringLiteral("成果名称"), QStringLiteral("甲改"));
    t.next(); // posts
    QCOMPARE(t.state(), DatasetState::Browse);
    QCOMPARE(t.text(QStringLiteral("ID")), QStringLiteral("B"));
    t.edit();
    t.prior(); // nothing changed: dropped
    QCOMPARE(t.text(QStringLiteral("成果名称")), QStringLiteral("甲改"));
    // Reading through the folder rather than the table shows the change reached the file, not only
    // the table's buffer.
    QCOMPARE(m_folder->scalar(QStringLiteral("select 成果名称 from Common where ID='A'")),
             QStringLiteral("甲改"));
}

void TestEngine::masterDetailFollowing()
{
    addAchievement(QStringLiteral("A"), QStringLiteral("甲"));
    addAchievement(QStringLiteral("B"), QStringLiteral("乙"));
    // C has no sqb row, so moving onto it must leave both detail levels empty.
    addAchievement(QStringLiteral("C"), QStringLiteral("丙")); // no application
    // A's units are inserted with 序号 3, 1, 2; the order expected below, a3, a1, a2, shows units
    // keep the order rows were added, not 序号.
    m_c->exec(
        QStringLiteral("insert into sqb (ID, 成果名称) values ('A', '甲'), ('B', '乙');"
                       "insert into sqb_wcdw (ID, 序号, 单位名称) values ('A', 3, 'a3'), ('B', 1, 'b1'),"
                       " ('A', 1, 'a1'), ('A', 2, 'a2')"));
    ApplicationChain chain(m_c.get());
    Table &common = chain.common, &sqb = chain.sqb, &units = chain.units;

    // Walks units from first until eof, so after a call the units table rests on its last row.
    auto unitNames = [&] {
        QStringList names;
        for (units.first(); !units.eof(); units.next())
            names << units.text(QStringLiteral("单位名称"));
        return names;
    };
    // Locating on the top table moves it to A, and both detail levels follow it without any
    // further call.
    QVERIFY(common.locate(QStringLiteral("ID"), QStringLiteral("A")));
    QCOMPARE(sqb.text(QStringLiteral("成果名称")), QStringLiteral("甲"));
    QCOMPARE(unitNames(),
             (QStringList{QStringLiteral("a3"), QStringLiteral("a1"), QStringLiteral("a2")})); // order added
    QCOMPARE(units.recordCount(), 3);

    // From A to B: sqb and units refilter to B, which has the single unit b1.
    common.next();
    QCOMPARE(common.text(QStringLiteral("ID")), QStringLiteral("B"));
    QCOMPARE(unitNames(), QStringList{QStringLiteral("b1")});

    common.next();
    QVERIFY(sqb.isEmpty());
    QVERIFY(units.isEmpty());
    // An empty dataset reports both bof and eof, and its fields read as empty text instead of
    // throwing.
    QVERIFY(units.bof() && units.eof());
    QCOMPARE(units.recordCount(), 0);
    QCOMPARE(units.text(QStringLiteral("单位名称")), QString());
}

void TestEngine::appendTakesMastersId()
{
    addAchievement(QStringLiteral("A"), QStringLiteral("甲"));
    addAchievement(QStringLiteral("B"), QStringLiteral("乙"));
    Table common(m_c.get(), QStringLiteral("Common"));
    Table sqb(m_c.get(), QStringLiteral("sqb"));
    sqb.setMaster(&common);
    common.open();
    sqb.open();
    // Master on B, the last row, so the appended sqb row belongs to B.
    common.last();
    // The new sqb row never gets an ID from the test; post stores the master's current ID, checked
    // as B below.
    sqb.append();
    sqb.setValue(QStringLiteral("成果名称"), QStringLiteral("乙的申请表"));
    sqb.post();
    QCOMPARE(m_folder->scalar(QStringLiteral("select ID from sqb")), QStringLiteral("B"));
    common.first();
    // On A the detail shows nothing, proving the stored row is tied to B only.
    QVERIFY(sqb.isEmpty());
    common.last();
    QCOMPARE(sqb.text(QStringLiteral("成果名称")), QStringLiteral("乙的申请表"));
}

void TestEngine::locateIgnoresCase()
{
    addAchievement(QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F9"), QStringLiteral("Alpha 信息"));
    addAchievement(QStringLiteral("20261211093000123456789"), QStringLiteral("Beta")); // the fallback form
    // Table name and, below, field name are given in lower case, while the schema uses Common and
    // ID.
    Table t(m_c.get(), QStringLiteral("common"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("id"), QStringLiteral("0a1b2c3d4e5f60718293a4b5c6d7e8f9")));
    QCOMPARE(t.text(QStringLiteral("成果名称")), QStringLiteral("Alpha 信息"));
    QVERIFY(t.locate(QStringLiteral("成果名称"), QStringLiteral("BETA")));
    QCOMPARE(t.text(QStringLiteral("ID")), QStringLiteral("20261211093000123456789"));
    // A failed locate returns false and leaves the current row as it was, here the second one.
    QVERIFY(!t.locate(QStringLiteral("ID"), QStringLiteral("missing")));
    QCOMPARE(t.text(QStringLiteral("成果名称")), QStringLiteral("Beta")); // stays where it was
    // recNo counts from 1, so 2 is the Beta row.
    QCOMPARE(t.recNo(), 2);

    Query q(m_c.get());
    // Ordered by 成果名称, "Alpha 信息" comes before "Beta", so the rows are 1 and 2 as checked below.
    q.setSql(QStringLiteral("select * from COMMON order by 成果名称"));
    q.open();
    QVERIFY(q.locate(QStringLiteral("ID"), QStringLiteral("20261211093000123456789")));
    QCOMPARE(q.recNo(), 2);
    // The list's store compares ASCII byte for byte and other text with Unicode's case folding.
    QVERIFY(q.locate(QStringLiteral("ID"), QStringLiteral("0a1b2c3d4e5f60718293A4B5C6D7E8F9")));
    QCOMPARE(q.recNo(), 1);
    // One character short of the stored ID: locate matches the whole value, never a prefix.
    QVERIFY(!q.locate(QStringLiteral("ID"), QStringLiteral("0A1B2C3D4E5F60718293A4B5C6D7E8F")));
    QVERIFY(q.locate(QStringLiteral("成果名称"), QStringLiteral("beta")));
    QCOMPARE(q.recNo(), 2);
    QVERIFY(q.locate(QStringLiteral("成果名称"), QStringLiteral("ALPHA 信息")));
    QCOMPARE(q.recNo(), 1);
}

void TestEngine::namesIgnoreCase()
{
    Table t(m_c.get(), QStringLiteral("COMMON"));
    t.open();
    // ID is the first column, so its index is 0 in any letter case; an unknown name gives -1.
    QCOMPARE(t.fieldIndex(QStringLiteral("id")), 0);
    QCOMPARE(t.fieldIndex(QStringLiteral("Id")), t.fieldIndex(QStringLiteral("ID")));
    QCOMPARE(t.fieldIndex(QStringLiteral("nothing")), -1);
    QCOMPARE(t.fieldName(1), QStringLiteral("年度"));
    // Unlike fieldIndex, reading a value by an unknown name throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, t.value(QStringLiteral("nothing")));
}

void TestEngine::valuesOfEveryKind()
{
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    // Each setValue below gives the value in a different form; the column's kind decides how it is
    // converted and stored.
    t.append();
    t.setValue(QStringLiteral("ID"), QStringLiteral("K"));
    // Surrounding blanks are accepted; the value reads back as the integer 12.
    t.setValue(QStringLiteral("流水号"), QStringLiteral(" 12 "));
    // Slashes without leading zeros are taken; the date is stored as 2005-03-01 and shown again as
    // 2005/3/1.
    t.setValue(QStringLiteral("研究起始时间"), QStringLiteral("2005/3/1"));
    t.setValue(QStringLiteral("研究终止时间"), QDate(2006, 12, 31));
    t.setValue(QStringLiteral("科研投入_国家投入"), QStringLiteral("0.1"));
    // amountsAsText shows one unit is 0.0001, so 2000 units is 0.2.
    t.setValue(QStringLiteral("科研投入_部门投入"), QVariant::fromValue(Currency::fromUnits(2000)));
    // A thousands separator is accepted, giving 1234.5678.
    t.setValue(QStringLiteral("科研投入_地方投入"), QStringLiteral("1,234.5678"));
    t.setValue(QStringLiteral("是否鉴定"), true);
    t.setValue(QStringLiteral("成果名称"), QString());
    t.post();

    QCOMPARE(t.integer(QStringLiteral("流水号")), 12);
    QCOMPARE(t.text(QStringLiteral("研究起始时间")), QStringLiteral("2005-03-01"));
    QCOMPARE(t.displayText(t.fieldPosition(QStringLiteral("研究起始时间"))), QStringLiteral("2005/3/1"));
    QCOMPARE(t.date(QStringLiteral("研究终止时间")), QDate(2006, 12, 31));
    // 0.1 + 0.2 + 1234.5678 = 1234.8678, added as Currency, so no binary rounding enters the sum.
    const Currency sum = t.currency(QStringLiteral("科研投入_国家投入")) +
                         t.currency(QStringLiteral("科研投入_部门投入")) +
                         t.currency(QStringLiteral("科研投入_地方投入"));
    QCOMPARE(sum.toFixedString(), QStringLiteral("1234.8678"));
    // The display form always carries four decimals, so 0.1 shows as 0.1000.
    QCOMPARE(t.displayText(t.fieldPosition(QStringLiteral("科研投入_国家投入"))), QStringLiteral("0.1000"));
    QVERIFY(t.boolean(QStringLiteral("是否鉴定")));
    // Empty values read as empty text, whatever the kind.
    for (const char *column : {"成果名称", "科研投入_合计", "密级", "中图分类"})
        QCOMPARE(t.text(QString::fromUtf8(column)), QString());
    // An empty amount reads as a default-constructed Currency.
    QCOMPARE(t.currency(QStringLiteral("科研投入_合计")), Currency());
    QVERIFY(!t.date(QStringLiteral("研究起始时间")).isNull());
}

void TestEngine::badValueNamesTheField()
{
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    t.append();
    try {
        // Month 13 and day 45 make the date impossible; the message must name both the field and
        // 日期.
        t.setValue(QStringLiteral("研究起始时间"), QStringLiteral("2005/13/45"));
        QFAIL("an impossible date was taken");
    } catch (const AppError &e) {
        QVERIFY(e.message().contains(QStringLiteral("研究起始时间")));
        QVERIFY(e.message().contains(QStringLiteral("日期")));
    }
    // Text that is not digits is refused for an integer column.
    QVERIFY_THROWS_EXCEPTION(AppError, t.setValue(QStringLiteral("流水号"), QStringLiteral("十二")));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             t.setValue(QStringLiteral("科研投入_合计"), QStringLiteral("1.23456")));
    // All three refusals leave no change pending.
    QVERIFY(!t.isModified());
}

void TestEngine::quotedValuesRoundTripAndCannotAlterStatement_data()
{
    // Each row is a name that, pasted into a statement without quoting, would change what the
    // statement does.
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien's 检测方法");
    QTest::newRow("always true") << QStringLiteral("x' or '1'='1");
    QTest::newRow("second statement") << QStringLiteral("'; delete from Common; --");
    QTest::newRow("only quotes") << QStringLiteral("''''");
}

void TestEngine::quotedValuesRoundTripAndCannotAlterStatement()
{
    QFETCH(QString, value);
    addAchievement(QStringLiteral("A"), QStringLiteral("其他成果"));
    addAchievement(QStringLiteral("B"), value);
    // The stored name must equal the input exactly, quotes included.
    QCOMPARE(m_folder->scalar(QStringLiteral("select 成果名称 from Common where ID='B'")), value);
    Query q(m_c.get());
    q.setSql(QStringLiteral("select * from common where 成果名称=") + SqlText::quoted(value));
    q.open();
    // An exact match finds B alone, so the value did not widen the where clause.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text(QStringLiteral("ID")), QStringLiteral("B"));
    q.close();
    q.setSql(QStringLiteral("select * from common where 成果名称 like ") +
             SqlText::quoted(QLatin1Char('%') + value + QLatin1Char('%')));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    // Still two rows: no value added or deleted any.
    QCOMPARE(m_folder->scalar(QStringLiteral("select count(*) from Common")), QStringLiteral("2"));
}

void TestEngine::deleteRepositions()
{
    for (const char *id : {"A", "B", "C"})
        addAchievement(QString::fromLatin1(id), QString::fromLatin1(id));
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    QVERIFY(t.locate(QStringLiteral("ID"), QStringLiteral("B")));
    // Removing B moves to the next row, C.
    t.remove();
    QCOMPARE(t.text(QStringLiteral("ID")), QStringLiteral("C")); // the next row
    // With C gone nothing follows it, so the table falls back to A, the row before.
    t.remove();
    QCOMPARE(t.text(QStringLiteral("ID")), QStringLiteral("A")); // the last one gone: the one before
    t.remove();
    QVERIFY(t.isEmpty());
    // Remove on an empty table throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, t.remove());
    QCOMPARE(m_folder->scalar(QStringLiteral("select count(*) from Common")), QStringLiteral("0"));
}

void TestEngine::cancelledInsertLeavesNoRow()
{
    addAchievement(QStringLiteral("A"), QStringLiteral("甲"));
    addAchievement(QStringLiteral("B"), QStringLiteral("乙"));
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    t.last();
    // Append from B; cancel must return to B and leave the count at 2.
    t.append();
    t.setValue(QStringLiteral("ID"), QStringLiteral("NEW"));
    t.cancel();
    QCOMPARE(t.text(QStringLiteral("ID")), QStringLiteral("B"));
    QCOMPARE(t.recordCount(), 2);
}

void TestEngine::queryNavigationAndReadOnly()
{
    for (const char *id : {"A", "B", "C"})
        addAchievement(QString::fromLatin1(id), QString::fromLatin1(id));
    Query q(m_c.get());
    q.setSql(QStringLiteral("select ID from common order by ID"));
    // The spy is made before open, so the move open makes is counted too.
    QSignalSpy moved(&q, &Dataset::currentChanged);
    q.open();
    QCOMPARE(q.recordCount(), 3);
    // After open the query stands on the first row, and bof is already true there.
    QVERIFY(q.bof() && !q.eof());
    QStringList seen;
    while (!q.eof()) {
        seen << q.text(0);
        // Three next calls: A to B, B to C, then one that only sets eof; only two of them move.
        q.next();
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(q.recNo(), 3); // stays on the last row
    q.moveTo(2);
    QCOMPARE(q.text(0), QStringLiteral("B"));
    QCOMPARE(moved.count(), 4); // open, two moves, moveTo
    // A query is read-only: edit and remove both throw AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, q.edit());
    QVERIFY_THROWS_EXCEPTION(AppError, q.remove());

    q.close();
    q.setSql(QStringLiteral("select * from common where ID='none'"));
    q.open();
    QVERIFY(q.isEmpty() && q.bof() && q.eof());
    // On an empty result recNo is 0.
    QCOMPARE(q.recNo(), 0);

    // A statement with parameters, kept by the connection, reads each time the rows of its values.
    addAchievement(QStringLiteral("O'Q"), QStringLiteral("引'号"));
    // O'Q, A, then O'Q again: the same kept statement must give each value's own row, and the
    // apostrophe needs no quoting as a bound value.
    for (const QString &id : {QStringLiteral("O'Q"), QStringLiteral("A"), QStringLiteral("O'Q")}) {
        q.close();
        q.setSql(QStringLiteral("select 成果名称 from common where ID=?"), {id});
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text(0), id == u"A" ? QStringLiteral("A") : QStringLiteral("引'号"));
    }
}

void TestEngine::engineErrorsCarrySqliteText()
{
    Query q(m_c.get());
    // The statement ends on "and", which SQLite reports as incomplete input.
    q.setSql(QStringLiteral("select * from common where 流水号>'5' and"));
    try {
        q.open();
        QFAIL("a broken statement ran");
    } catch (const AppError &e) {
        QVERIFY(e.message().contains(QStringLiteral("SQL")));
        // The engine's own text follows the 数据库引擎报告： prefix; the whole message is printed if the
        // check fails.
        QVERIFY2(e.message().contains(QStringLiteral("数据库引擎报告：incomplete input")),
                 qPrintable(e.message()));
    }
    // A failed open leaves the query inactive.
    QVERIFY(!q.isActive());
    m_c->close();
    // Once the connection is closed, exec throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, m_c->exec(QStringLiteral("select 1")));
}

void TestEngine::refusedWriteSaysWhyAndKeepsTheRow_data()
{
    QTest::addColumn<QString>("refusal"); // what makes the file refuse writing, and what lifts it
    QTest::addColumn<QString>("lifted");
    QTest::addColumn<QString>("cause");
    // Completed at run time with the file's current page count, so no page can be added; the
    // lifting value is set far above it.
    QTest::newRow("disk full") << "PRAGMA max_page_count="
                               << "PRAGMA max_page_count=1000000"
                               << "磁盘已满";
    // query_only makes the connection refuse every write until it is turned off.
    QTest::newRow("read-only") << "PRAGMA query_only=ON"
                               << "PRAGMA query_only=OFF"
                               << "数据库文件是只读的";
}

// A post the file refuses says why in plain words and keeps the pending row, so nothing is lost and
// the Save can be repeated once the cause is gone.
void TestEngine::refusedWriteSaysWhyAndKeepsTheRow()
{
    QFETCH(QString, refusal);
    QFETCH(QString, lifted);
    QFETCH(QString, cause);
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    if (refusal.endsWith(QLatin1Char('='))) // no page beyond those the file has now
        refusal += m_folder->scalar(QStringLiteral("PRAGMA page_count"));
    // Run on the program's own connection, so it is this connection whose writes are refused.
    m_c->exec(refusal);
    t.append();
    t.setValue(QStringLiteral("ID"), QStringLiteral("NEW"));
    t.setValue(QStringLiteral("年度"), QStringLiteral("2026"));
    // Long texts in every text field: a row that needs pages the file cannot add, and a long statement.
    for (int i = 0; i < t.fieldCount(); ++i)
        if (t.fieldKind(i) == FieldKind::Text && t.fieldName(i) != QLatin1String("ID") &&
            t.fieldName(i) != QStringLiteral("年度"))
            t.setValue(i, QString(QStringLiteral("很长的成果名称")).repeated(36));
    try {
        t.post();
        QFAIL("the refused row was posted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().startsWith(cause), qPrintable(e.message())); // before the long statement
    }
    // The refused post keeps the table in Insert with all pending values, so the same row can be
    // posted again.
    QCOMPARE(t.state(), DatasetState::Insert);
    // Nothing reached the file.
    QCOMPARE(m_folder->scalar(QStringLiteral("select count(*) from Common")), QStringLiteral("0"));
    m_c->exec(lifted);
    // With the cause lifted the same pending row posts without being re-entered.
    t.post();
    QCOMPARE(m_folder->scalar(QStringLiteral("select 年度 from Common where ID='NEW'")),
             QStringLiteral("2026"));
}

void TestEngine::amountsAsText_data()
{
    // Units are ten-thousandths: 15000 units is 1.5 and -5000 is -0.5.
    QTest::addColumn<qint64>("units");
    // plain drops trailing zeros and keeps no point for whole amounts; fixed always has four
    // decimals.
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0") << QStringLiteral("0.0000");
    QTest::newRow("smallest") << qint64(1) << QStringLiteral("0.0001") << QStringLiteral("0.0001");
    QTest::newRow("half") << qint64(15000) << QStringLiteral("1.5") << QStringLiteral("1.5000");
    QTest::newRow("whole") << qint64(1230000) << QStringLiteral("123") << QStringLiteral("123.0000");
    QTest::newRow("negative") << qint64(-5000) << QStringLiteral("-0.5") << QStringLiteral("-0.5000");
    QTest::newRow("negative smallest")
        << qint64(-1) << QStringLiteral("-0.0001") << QStringLiteral("-0.0001");
    // MaxUnits is the unit count of 99999999999.9999; its negation is the lowest amount tested.
    QTest::newRow("largest") << Currency::MaxUnits << QStringLiteral("99999999999.9999")
                             << QStringLiteral("99999999999.9999");
    QTest::newRow("most negative") << -Currency::MaxUnits << QStringLiteral("-99999999999.9999")
                                   << QStringLiteral("-99999999999.9999");
}

void TestEngine::amountsAsText()
{
    QFETCH(qint64, units);
    QFETCH(QString, plain);
    QFETCH(QString, fixed);
    const Currency c = Currency::fromUnits(units);
    QCOMPARE(c.toString(), plain);
    QCOMPARE(c.toFixedString(), fixed);
    // Parsing the plain text gives back the same amount, so the two forms round-trip.
    QCOMPARE(Currency::parse(plain), std::optional<Currency>(c));
}

void TestEngine::storedDatesAsShown_data()
{
    // Only a valid yyyy-MM-dd date, alone or followed by a time, turns into y/M/d without leading
    // zeros; every other text comes back unchanged.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << QStringLiteral("2005-03-01") << QStringLiteral("2005/3/1");
    QTest::newRow("two-digit month and day") << QStringLiteral("2026-12-31") << QStringLiteral("2026/12/31");
    QTest::newRow("with a time") << QStringLiteral("2005-03-01 08:00:00") << QStringLiteral("2005/3/1");
    QTest::newRow("leap day") << QStringLiteral("2024-02-29") << QStringLiteral("2024/2/29");
    // 2025 is not a leap year, so this text is no date and stays as stored.
    QTest::newRow("no such day") << QStringLiteral("2025-02-29") << QStringLiteral("2025-02-29");
    QTest::newRow("month 13") << QStringLiteral("2025-13-01") << QStringLiteral("2025-13-01");
    QTest::newRow("other separator") << QStringLiteral("2005/03/01") << QStringLiteral("2005/03/01");
    QTest::newRow("short") << QStringLiteral("2005-3-1") << QStringLiteral("2005-3-1");
    QTest::newRow("full-width digits")
        << QStringLiteral("２００５-03-01") << QStringLiteral("２００５-03-01");
    // Empty stays empty.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("text") << QStringLiteral("不详") << QStringLiteral("不详");
}

void TestEngine::storedDatesAsShown()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(DateText::storedToShown(stored), shown);
}

void TestEngine::queryReadsTheSameTextAsTable()
{
    // A list reads its cells straight from its compact store; what it reads must be what the table,
    // going through values, reads for the same row.
    m_c->exec(QStringLiteral(
        "insert into Common (ID, 年度, 是否鉴定, 流水号, 成果名称, 研究起始时间, 科研投入_国家投入, "
        "科研投入_部门投入) values ('Q', '2026', 1, 42, '名''称', '2005-03-01', 1.25, -0.0001)"));
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    Query q(m_c.get());
    q.setSql(QStringLiteral("select * from Common"));
    q.open();
    QCOMPARE(q.fieldCount(), t.fieldCount());
    // Compares every field both as text and as displayed, so each kind of column is covered in one
    // row.
    for (int f = 0; f < t.fieldCount(); ++f) {
        QCOMPARE(q.text(f), t.text(f));
        QCOMPARE(q.displayText(f), t.displayText(f));
    }
    // The plain form, as Currency::toString gives it: no trailing zeros.
    QCOMPARE(q.text(QStringLiteral("科研投入_国家投入")), QStringLiteral("1.25"));
    QCOMPARE(q.text(QStringLiteral("科研投入_部门投入")), QStringLiteral("-0.0001"));
}

void TestEngine::keptStatementsSurviveReconnect()
{
    addAchievement(QStringLiteral("A"), QStringLiteral("甲"));
    addAchievement(QStringLiteral("B"), QStringLiteral("乙"));
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    // Lower-case b finds B, as locate ignores case.
    QVERIFY(t.locate(QStringLiteral("ID"), QStringLiteral("b")));
    t.close();
    m_c->close();
    // Reconnecting while the table is closed; reopening must still work with whatever statements
    // the connection kept.
    m_c->open();
    t.open();
    QVERIFY(t.locate(QStringLiteral("ID"), QStringLiteral("b")));
    QCOMPARE(t.text(QStringLiteral("成果名称")), QStringLiteral("乙"));
    // A failed statement goes back reset and works again.
    Table tj(m_c.get(), QStringLiteral("tongji"));
    tj.open();
    // The second identical row is refused by the database, and post throws AppError.
    for (int i = 0; i < 2; ++i) {
        tj.append();
        tj.setValue(QStringLiteral("统计内容"), QStringLiteral("同一"));
        if (i == 0)
            tj.post();
        else
            QVERIFY_THROWS_EXCEPTION(AppError, tj.post());
    }
    // Dropping the refused pending row leaves only the first one stored.
    tj.cancel();
    QCOMPARE(tj.recordCount(), 1);
    // The locate statement used earlier on t still works after the failure on another table.
    QVERIFY(t.locate(QStringLiteral("ID"), QStringLiteral("a")));
}

// Every new row of a table goes through one insert statement: a field left empty stores what the
// column's default gives, as leaving the column out did; an empty field without default stays NULL.
void TestEngine::newRowsTakeDefaultsOfEmptyFields()
{
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    for (const char *id : {"A", "B"}) {
        t.append();
        t.setValue(QStringLiteral("ID"), QString::fromLatin1(id));
        t.setValue(QStringLiteral("年度"), QStringLiteral("2026"));
        // Emptied rather than left unset: the row still stores 0, the column default, and is not
        // refused as NULL.
        t.setValue(QStringLiteral("是否删除"), QString()); // emptied: NOT NULL DEFAULT 0
        // Only B gets a name, so A shows whether an empty field without default stays NULL.
        if (QByteArray(id) == "B")
            t.setValue(QStringLiteral("成果名称"), QStringLiteral("乙"));
        t.post();
    }
    // 是否鉴定 was never set on either row and reads 0 from its default; A's missing name appears
    // through coalesce as NULL.
    QCOMPARE(m_folder->scalar(
                 QStringLiteral("select group_concat(ID || ':' || 是否删除 || ':' || 是否鉴定 || ':' || "
                                "coalesce(成果名称, 'NULL'), ' ') from Common")),
             QStringLiteral("A:0:0:NULL B:0:0:乙"));
    Table tj(m_c.get(), QStringLiteral("tongji"));
    tj.open();
    tj.append();
    // Only 统计结果 is set; 统计内容 is left to its default.
    tj.setValue(QStringLiteral("统计结果"), 1);
    tj.post(); // 统计内容 NOT NULL DEFAULT ''
    // The brackets show empty text; a NULL would make the whole concatenation NULL.
    QCOMPARE(m_folder->scalar(QStringLiteral("select '[' || 统计内容 || ']' from tongji")),
             QStringLiteral("[]"));
}

// A detail whose pending row the database refuses when its master moves: nothing is thrown through the
// master's signal; the detail reports it, keeps the row pending with the rows it belongs to, and follows
// the master once the row is dropped.
void TestEngine::detailThatCannotBeStoredWhenTheMasterMoves()
{
    addAchievement(QStringLiteral("A"), QStringLiteral("甲"));
    addAchievement(QStringLiteral("B"), QStringLiteral("乙"));
    // The trigger aborts every insert into sqb_wcdw with the message 不收; B's unit is inserted
    // before it exists.
    m_c->exec(QStringLiteral(
        "insert into sqb (ID) values ('A'), ('B');"
        "insert into sqb_wcdw (ID, 单位名称) values ('B', 'b1');"
        "create trigger refuse before insert on sqb_wcdw begin select raise(abort, '不收'); end"));
    ApplicationChain chain(m_c.get());
    Table &common = chain.common, &units = chain.units;
    // linkFailed carries the detail's report; the test reads its first argument as the message.
    QSignalSpy failed(&units, &Table::linkFailed);
    // Common is on A, so the pending unit takes ID A.
    units.append();
    units.setValue(QStringLiteral("单位名称"), QStringLiteral("a1"));

    common.next(); // on B: the pending unit of A cannot be stored
    QCOMPARE(common.text(QStringLiteral("ID")), QStringLiteral("B"));
    // Exactly one report, and the move of common itself succeeded.
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.first().first().toString().contains(QStringLiteral("不收")),
             qPrintable(failed.first().first().toString()));
    // Units stays in Insert on A's pending row, even though common is now on B.
    QCOMPARE(units.state(), DatasetState::Insert);
    QCOMPARE(units.text(QStringLiteral("ID")), QStringLiteral("A"));
    QCOMPARE(units.text(QStringLiteral("单位名称")), QStringLiteral("a1"));

    // Once the pending row is dropped, units follows the master to B and shows b1.
    units.cancel();
    QCOMPARE(units.text(QStringLiteral("单位名称")), QStringLiteral("b1"));
    QCOMPARE(units.recordCount(), 1);
    // The file holds only b1; the refused unit was never stored.
    QCOMPARE(m_folder->scalar(QStringLiteral("select count(*) from sqb_wcdw")), QStringLiteral("1"));
}

// A table ordered by a text column in pinyin: every move walks that order, both ways, and the
// positions agree with it.
void TestEngine::tableInPinyinOrder()
{
    m_c->exec(
        QStringLiteral("insert into tongji (统计内容, 统计结果) values ('中药', 1), ('乳业', 2), ('儿科', 3),"
                       " ('Beijing', 4), ('阿胶', 5), ('桥梁', 6)"));
    Table t(m_c.get(), QStringLiteral("tongji"));
    // Ordering by 统计内容 with the pinyin collation given by name.
    t.setOrderColumn(QStringLiteral("统计内容"), PinyinCollation::name());
    t.open();
    // Chinese in pinyin order, with the Latin name last.
    const QStringList expected = {"阿胶", "儿科", "桥梁", "乳业", "中药", "Beijing"};
    QStringList forward, backward;
    for (t.first(); !t.eof(); t.next()) {
        forward << t.text(QStringLiteral("统计内容"));
        // recNo agrees with the count walked so far at every step.
        QCOMPARE(t.recNo(), int(forward.size()));
    }
    // Walking back from the last row and prepending must give the same list as the forward walk.
    for (t.last(); !t.bof(); t.prior())
        backward.prepend(t.text(QStringLiteral("统计内容")));
    QCOMPARE(forward, expected);
    QCOMPARE(backward, expected);
    t.moveTo(4);
    QCOMPARE(t.text(QStringLiteral("统计内容")), QStringLiteral("乳业"));
    // Lower-case beijing still finds Beijing, at the last position, 6.
    QVERIFY(t.locate(QStringLiteral("统计内容"), QStringLiteral("beijing"))); // still case-blind
    QCOMPARE(t.recNo(), 6);
}

// The lists sort by pinyin_key(), the table cursors by the collation: both give one order, whatever the
// text holds (letter case, digits, Latin among Chinese, polyphones, blanks, empty text, NULL, bytes that
// are not UTF-8).
void TestEngine::sortKeyOrdersAsTheCollation()
{
    // The column is NOCASE, so the three Beijing spellings compare equal by that rule; the rows
    // mix case, digits, blanks, empty text and invalid bytes.
    m_c->exec(
        QStringLiteral("create temp table t (x TEXT COLLATE NOCASE, n INTEGER);"
                       "insert into t (x, n) values ('中药材', 1), ('乳腺癌', 2), ('儿童', 3), ('重庆', 4),"
                       " ('长江', 5), ('长度', 6), ('Beijing', 7), ('beijing', 8), ('BEIJING', 9),"
                       " ('2号', 10), ('10号', 11), ('', 12), (' 空格', 13), ('阿胶', 14), ('银行', 15),"
                       " ('行人', 16), ('Ärger', 17), ('ａｂ', 18), (cast(x'e4b8ff41' as text), 19),"
                       " ('乙', 20), ('𠀀', 21)"));
    // Each order ends with rowid, so rows that compare equal still come in one fixed order.
    auto order = [&](const QString &by) {
        Query q(m_c.get());
        q.setSql(QStringLiteral("select n from t order by ") + by + QStringLiteral(", rowid"));
        q.open();
        QStringList ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.text(0);
        return ids;
    };
    const QStringList byCollation = order(PinyinCollation::ordered(QStringLiteral("x")));
    // All 21 rows come back; none is dropped or duplicated by the ordering.
    QCOMPARE(byCollation.size(), 21);
    // pinyin_key() order must match the collation order row for row, and below the same holds
    // descending.
    QCOMPARE(order(PinyinCollation::sortKey(QStringLiteral("x"))), byCollation);
    QCOMPARE(order(PinyinCollation::sortKey(QStringLiteral("x")) + QStringLiteral(" desc")),
             order(PinyinCollation::ordered(QStringLiteral("x")) + QStringLiteral(" desc")));
    // The pinyin itself: a (阿) e (儿) r (乳) z (中) among the rest.
    QVERIFY(byCollation.indexOf("14") < byCollation.indexOf("3"));
    QVERIFY(byCollation.indexOf("3") < byCollation.indexOf("2"));
    QVERIFY(byCollation.indexOf("2") < byCollation.indexOf("1"));
    // pinyin_key of NULL gives NULL.
    QCOMPARE(m_folder->scalar(QStringLiteral("select typeof(pinyin_key(null))")), QStringLiteral("null"));
}

// The collation lives on the program's connections, never in the file: plain sqlite3 opens a file the
// program has used, checks it and reads it in the columns' own order.
void TestEngine::fileStaysReadableWithoutTheCollation()
{
    addAchievement(QStringLiteral("A"), QStringLiteral("甲"));
    Query q(m_c.get());
    q.setSql(QStringLiteral("select 成果名称 from Common order by ") +
             PinyinCollation::ordered(QStringLiteral("成果名称")));
    q.open();
    QCOMPARE(q.text(0), QStringLiteral("甲"));
    // The program's connection is closed first, so only the plain sqlite3 handle has the file
    // open.
    m_c->close();
    sqlite3 *raw = nullptr;
    // Opened read-only, with none of the program's functions or collations registered.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_folder->databasePath()).constData(), &raw,
                             SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    // Returns the first column of the first row as text, or "(error)" if preparing or stepping
    // fails.
    auto one = [&](const char *sql) {
        sqlite3_stmt *st = nullptr;
        QString result = QStringLiteral("(error)");
        if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // sqlite3_finalize accepts a null statement, so this runs even when prepare failed.
        sqlite3_finalize(st);
        return result;
    };
    QCOMPARE(one("pragma integrity_check"), QStringLiteral("ok"));
    // No schema statement names pinyin, so nothing in the file needs the collation to be read.
    QCOMPARE(one("select count(*) from sqlite_master where sql like '%pinyin%'"), QStringLiteral("0"));
    // Plain ordering on the column works without the collation.
    QCOMPARE(one("select 成果名称 from Common order by 成果名称"), QStringLiteral("甲"));
    sqlite3_close(raw);
}

// QTEST_GUILESS_MAIN starts a core application without a GUI and runs every test slot.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
