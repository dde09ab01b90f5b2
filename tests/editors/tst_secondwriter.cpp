// A second writer cannot lose or misplace an edit: a post finds its row by rowid, ID and the stored
// values of the fields it writes, and refuses when the row is gone, was given to another achievement or
// was changed meanwhile; running numbers are drawn in the transaction that stores them, so two writers
// adding at once store different ones.

#include "EditorFixture.h"
#include "app/AppError.h"
#include "editors/ApplicationRules.h"
#include "register/AchievementActions.h"

#include <QtTest>

class TestSecondWriter : public QObject
{
    Q_OBJECT
private slots:
    void postFindsItsRowUnchanged_data();
    void postFindsItsRowUnchanged();
    void deleteOfARowAlreadyGone();
    void serialNumbersOfTwoWritersAddingAtOnce();
    void applicationNumbersOfTwoWritersSavingAtOnce();
};

namespace {

QString refusal(const std::function<void()> &work)
{
    try {
        work();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

void TestSecondWriter::postFindsItsRowUnchanged_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("meanwhile"); // what the other writer does while the row is edited
    QTest::addColumn<QString>("message");   // the refusal, empty when the post goes through
    QTest::addColumn<QString>("query");     // what the file holds afterwards
    QTest::addColumn<QString>("holds");
    const QString gone = Table::goneMessage(), changed = Table::changedMessage();
    const QString names =
        QStringLiteral("select group_concat(ID || '=' || coalesce(成果名称, '') || '/' || 是否鉴定, "
                       "' ') from (select * from Common order by ID)");
    QTest::newRow("achievement deleted") << "Common"
                                         << "delete from Common where ID='A'" << gone << names << "B=乙/0";
    // The rowid of the deleted row goes to the next new row: the edit must not land there.
    QTest::newRow("rowid given to another achievement")
        << "Common"
        << "delete from Common where ID='A'; insert into Common (rowid, ID, 年度, 成果名称) values (1, 'C', "
           "'2005', '丙')"
        << gone << names << "B=乙/0 C=丙/0";
    QTest::newRow("the edited field changed")
        << "Common"
        << "update Common set 成果名称='别人改的' where ID='A'" << changed << names << "A=别人改的/0 B=乙/0";
    QTest::newRow("only its letter case changed")
        << "Common"
        << "update Common set 成果名称='甲a' where ID='A'" << changed << names << "A=甲a/0 B=乙/0";
    QTest::newRow("another field changed")
        << "Common"
        << "update Common set 是否鉴定=1 where ID='A'" << QString() << names << "A=新名称/1 B=乙/0";
    QTest::newRow("list row deleted") << "sqb_ren"
                                      << "delete from sqb_ren" << gone << "select count(*) from sqb_ren"
                                      << "0";
    QTest::newRow("list row changed")
        << "sqb_ren"
        << "update sqb_ren set 姓名='钱七'" << changed << "select group_concat(姓名) from sqb_ren"
        << "钱七";
}

void TestSecondWriter::postFindsItsRowUnchanged()
{
    QFETCH(QString, table);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(QString, query);
    QFETCH(QString, holds);
    EditorFixture f;
    f.dm->ExecSql(QStringLiteral(
        "insert into Common (rowid, ID, 年度, 成果名称) values (1, 'A', '2005', '甲A'),"
        " (2, 'B', '2005', '乙');"
        "insert into sqb (ID) values ('A'); insert into sqb_ren (ID, 姓名) values ('A', '张三')"));
    f.standOn(QStringLiteral("A"));
    Table &t = table == QLatin1String("Common") ? *f.dm->at_common : *f.dm->at_sqb_ren;
    const QString field =
        table == QLatin1String("Common") ? QStringLiteral("成果名称") : QStringLiteral("姓名");
    t.edit();
    t.setValue(field, QStringLiteral("新名称"));

    f.folder.exec(meanwhile); // another connection: a second writer
    QCOMPARE(refusal([&] { t.post(); }), message);
    if (!message.isEmpty()) {
        QCOMPARE(t.state(), DatasetState::Edit); // what the user typed is still there
        QCOMPARE(t.text(field), QStringLiteral("新名称"));
    }
    QCOMPARE(f.folder.scalar(query), holds);
}

void TestSecondWriter::deleteOfARowAlreadyGone()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID) values ('A');"
                                 "insert into sqb_wcdw (ID, 单位名称) values ('A', '甲'), ('A', '乙')"));
    f.standOn(QStringLiteral("A"));
    Table &units = *f.dm->at_sqb_wcdw;
    QCOMPARE(units.text(QStringLiteral("单位名称")), QStringLiteral("甲"));
    f.folder.exec(QStringLiteral("delete from sqb_wcdw where 单位名称='甲'"));
    QCOMPARE(refusal([&] { units.remove(); }), QStringLiteral("这条记录已不在数据库中，可能已被删除。"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select group_concat(单位名称) from sqb_wcdw")),
             QStringLiteral("乙"));
    QCOMPARE(units.text(QStringLiteral("单位名称")), QStringLiteral("乙"));
}

// Two programs (as two data modules over one file) begin adding in the same year at once: both show the
// same next number, and each stores the number free when it stores the row.
void TestSecondWriter::serialNumbersOfTwoWritersAddingAtOnce()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    ScriptedPrompts otherPrompts;
    TJ_dm1 other(f.folder.path(), &otherPrompts, Edition::userEditionTitle());
    other.WorkingDate = f.dm->WorkingDate;
    const auto mine = AchievementActions::beginAdd(*f.dm);
    const auto theirs = AchievementActions::beginAdd(other);
    QCOMPARE(mine.number, 2);
    QCOMPARE(theirs.number, 2);
    other.at_common->post();
    f.dm->at_common->post();
    QCOMPARE(f.folder.scalar(QStringLiteral(
                 "select group_concat(流水号) from (select 流水号 from Common order by 流水号)")),
             QStringLiteral("1,2,3"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 流水号 from Common where ID='%1'").arg(mine.newId)),
             QStringLiteral("3"));
    QCOMPARE(f.dm->at_common->integer(QStringLiteral("流水号")), qint64(3)); // the form shows what was stored
}

void TestSecondWriter::applicationNumbersOfTwoWritersSavingAtOnce()
{
    EditorFixture f(Edition::fullEditionTitle());
    f.dm->ExecSql(
        QStringLiteral("insert into Common (ID, 年度, 流水号) values ('A', '2005', 1), ('B', '2005', 2)"));
    ScriptedPrompts otherPrompts;
    TJ_dm1 other(f.folder.path(), &otherPrompts, Edition::fullEditionTitle());
    other.WorkingDate = f.dm->WorkingDate;
    f.standOn(QStringLiteral("A"));
    QVERIFY(other.at_common->locate(QStringLiteral("ID"), QStringLiteral("B")));
    for (TJ_dm1 *dm : {f.dm.get(), &other}) {
        dm->at_sqb->append();
        dm->at_sqb->setValue(QStringLiteral("组织形式"), QStringLiteral("1"));
    }
    ApplicationRules::save(other, *other.at_sqb, QStringLiteral("1"));
    ApplicationRules::save(*f.dm, *f.dm->at_sqb, QStringLiteral("1"));
    QCOMPARE(f.folder.scalar(QStringLiteral(
                 "select group_concat(ID || 主持鉴定编号) from (select * from sqb order by ID)")),
             QStringLiteral("A2,B1"));
}

QTEST_GUILESS_MAIN(TestSecondWriter)
#include "tst_secondwriter.moc"
