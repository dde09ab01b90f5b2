// Adding, editing and deleting achievements from a list, the recycle bin's restore and purge and the
// unappraised list, without windows.

#include "app/AppError.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "register/AchievementActions.h"
#include "register/ListChanges.h"
#include "register/ListSearch.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QtTest>

using namespace AchievementActions;

// Each slot builds its own Fixture, so tests share no rows; a slot ending in _data supplies the
// rows for the slot of the same name.
class TestAchievementActions : public QObject
{
    Q_OBJECT
private slots:
    void addNumbersWithinTheYear_data();
    void addNumbersWithinTheYear();
    void addThenSaveOrDiscard();
    void editChecks();
    void deleteMovesIntoTheRecycleBin();
    void restore();
    void purgeRemovesEveryRow();
    void failedPurgeLeavesEverything();
    void unappraisedList();
};

namespace {

// Common comes first, followed by the eleven document tables; addDocuments skips Common through
// mid(1), and rowsOf counts all twelve.
const QStringList twelveTables =
    QString::fromUtf8("Common sqb sqb_ren sqb_wcdw jdzs jdzs_ren jdzs_wcdw jdzs_jdwyhmd hsb "
                      "hsb_wcdw hsb_hszj wts")
        .split(QLatin1Char(' '));

// A data module on an empty program folder, with the working year fixed and the list wired to
// refresh after every change.
struct Fixture
{
    // Gives the tests direct reads and writes on the database, next to what the data module does.
    TestProgramFolder folder;
    // Gives scripted confirm answers and a log of every beep, message and question shown.
    ScriptedPrompts prompts;
    std::unique_ptr<TJ_dm1> dm;
    Fixture()
    {
        // Created before any row exists, so each test adds exactly the rows it needs.
        dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, Edition::userEditionTitle());
        // Fixing the working date to 2005 makes the year filter and the numbering independent of
        // the real date.
        dm->WorkingDate = QDateTime(QDate(2005, 6, 1), QTime(9, 0));
        // The list query and the search both start as the 2005 year list.
        dm->BaseSql = dm->YearListSql();
        dm->SearchSql = dm->BaseSql;
        // What an attached list window does with every reported change.
        QObject::connect(&ListChanges::of(*dm), &ListChanges::changed,
                         [this](const QStringList &ids) { ListSearch::refresh(*dm, ids); });
    }
    // Achievements of the working year "ID:流水号[d][a]" (d deleted, a appraised), then the list reloaded.
    void add(const QString &rows, const QString &year = QStringLiteral("2005"))
    {
        // Each item is "ID:flags", for example "D:4da" gives ID D, number 4, deleted and
        // appraised. An empty string gives no items because empty parts are skipped.
        for (const QString &item : rows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = item.split(QLatin1Char(':'));
            const QString flags = parts[1];
            // Stripping d and a leaves just the number: "3d" becomes "3".
            const QString number = QString(flags).remove(QRegularExpression(QStringLiteral("[da]")));
            dm->ExecSql(
                QStringLiteral("insert into Common (ID, 年度, 是否删除, 是否鉴定, 流水号, 成果名称) values "
                               "('%1', '%2', %3, %4, %5, '成果%1')")
                    .arg(parts[0], year)
                    .arg(flags.contains(QLatin1Char('d')) ? 1 : 0)
                    .arg(flags.contains(QLatin1Char('a')) ? 1 : 0)
                    .arg(number));
        }
        // The list is reopened so it shows the rows just inserted.
        dm->OpenListQuery(dm->BaseSql);
    }
    // One row in every table for an achievement (two in each list).
    void addDocuments(const QString &id)
    {
        // mid(1) skips Common; the achievement's own Common row comes from add.
        for (const QString &t : twelveTables.mid(1)) {
            dm->ExecSql(QStringLiteral("insert into %1 (ID) values ('%2')").arg(t, id));
            // Tables with an underscore get a second row, so one call adds 11 + 7 = 18 rows, and
            // 19 with the Common row.
            if (t.contains(QLatin1Char('_')))
                dm->ExecSql(QStringLiteral("insert into %1 (ID) values ('%2')").arg(t, id));
        }
    }
    // Sums the rows with this ID over all twelve tables, Common included.
    int rowsOf(const QString &id) const
    {
        int n = 0;
        for (const QString &t : twelveTables)
            n += folder.scalar(QStringLiteral("select count(*) from %1 where ID='%2'").arg(t, id)).toInt();
        return n;
    }
    // The ID of the current list row, or an empty string when the list has no rows.
    QString current() const { return dm->aq1->isEmpty() ? QString() : dm->aq1->text(QStringLiteral("ID")); }
    QStringList listIds() const
    {
        QStringList ids;
        // Reads column 0 of each row, in list order.
        for (int r = 0; r < dm->aq1->recordCount(); ++r)
            ids << dm->aq1->textAt(r, 0);
        return ids;
    }
};

} // namespace

void TestAchievementActions::addNumbersWithinTheYear_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("number");
    // The new number is the smallest free one in the working year. With 1, 2, 3 taken it is 4; a
    // row in the recycle bin still holds its number; with only 1 and 3 present the gap gives 2.
    QTest::newRow("empty year") << "" << 1;
    QTest::newRow("after 1 2 3") << "A:1 B:2 C:3" << 4;
    QTest::newRow("a recycled number stays taken") << "A:1 B:2 C:3d" << 4;
    QTest::newRow("a purged number is free again") << "A:1 C:3" << 2;
}

void TestAchievementActions::addNumbersWithinTheYear()
{
    QFETCH(QString, existing);
    QFETCH(int, number);
    Fixture f;
    f.add(existing);
    // Numbers 1 to 4 of 2004 are taken too, yet they never affect the 2005 count.
    f.add(QStringLiteral("X:1 Y:2 Z:3 W:4"), QStringLiteral("2004")); // another year
    // beginAdd leaves the Common table in insert state on a new row that is already filled in.
    const AddStart start = beginAdd(*f.dm);
    QCOMPARE(start.number, number);
    const Table &common = *f.dm->at_common;
    QCOMPARE(common.state(), DatasetState::Insert);
    // The new ID is 32 upper-case hexadecimal digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(start.newId).hasMatch());
    QCOMPARE(common.text(QStringLiteral("ID")), start.newId);
    QCOMPARE(common.text(QStringLiteral("年度")), QStringLiteral("2005"));
    QCOMPARE(common.integer(QStringLiteral("流水号")), qint64(number));
    // A new achievement starts with no rows in sqb.
    QVERIFY(f.dm->at_sqb->isEmpty()); // the new achievement has no documents
}

void TestAchievementActions::addThenSaveOrDiscard()
{
    Fixture f;
    f.add(QStringLiteral("A:1 B:2 C:3"));
    f.dm->aq1->locate(QStringLiteral("ID"), QStringLiteral("B"));
    const QString countSql = QStringLiteral("select count(*) from Common");

    // Discarded: the list and its current row as before.
    AddStart start = beginAdd(*f.dm);
    // The ID that was current when the add began is remembered, to be found again if the add is
    // dropped.
    QCOMPARE(start.rememberedId, QStringLiteral("B"));
    f.dm->at_common->cancel();
    // finishAdd is called whether the row was posted or cancelled; after a cancel nothing is
    // written and B stays current.
    finishAdd(*f.dm, start);
    QCOMPARE(f.folder.scalar(countSql), QStringLiteral("3"));
    QCOMPARE(f.listIds(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(f.current(), QStringLiteral("B"));

    // Saved: the new achievement is current, both flags false; a search the list does not run is not
    // applied.
    f.dm->SearchSql = f.dm->BaseSql + QStringLiteral(" and 成果名称='成果A'");
    // The search set above would match only 成果A; after the add, the list shows all four rows, so
    // that search was not applied.
    start = beginAdd(*f.dm);
    f.dm->at_common->setValue(QStringLiteral("成果名称"), QStringLiteral("新成果"));
    f.dm->at_common->post();
    finishAdd(*f.dm, start);
    QCOMPARE(f.dm->aq1->recordCount(), 4);
    // The new row becomes current, with number 4 and both flags stored as 0.
    QCOMPARE(f.current(), start.newId);
    QCOMPARE(f.dm->aq1->text(QStringLiteral("流水号")), QStringLiteral("4"));
    QCOMPARE(f.dm->aq1->text(QStringLiteral("是否删除")), QStringLiteral("0"));
    QCOMPARE(f.dm->aq1->text(QStringLiteral("是否鉴定")), QStringLiteral("0"));

    // Discarded on an empty list: nothing is current, nothing is left.
    Fixture empty;
    // On an empty list nothing is remembered, and a cancelled add leaves the list empty with no
    // prompt shown.
    start = beginAdd(*empty.dm);
    QVERIFY(start.rememberedId.isEmpty());
    empty.dm->at_common->cancel();
    finishAdd(*empty.dm, start);
    QVERIFY(empty.dm->aq1->isEmpty());
    QVERIFY(empty.prompts.log.isEmpty());
}

void TestAchievementActions::editChecks()
{
    Fixture f;
    const QStringList refused = {QStringLiteral("beep"),
                                 QStringLiteral("message: 修改操作失败，原因可能是表中无数据记录。")};
    // On an empty list beginEdit returns an empty ID and shows the beep and the refusal message.
    QVERIFY(beginEdit(*f.dm).isEmpty());
    QCOMPARE(f.prompts.log, refused);
    f.prompts.log.clear();

    f.add(QStringLiteral("A:1 B:2"));
    // The lookup ignores letter case: "b" finds B, and beginEdit returns the stored "B".
    f.dm->aq1->locate(QStringLiteral("ID"), QStringLiteral("b")); // letter case ignored
    QCOMPARE(beginEdit(*f.dm), QStringLiteral("B"));
    QCOMPARE(f.dm->at_common->text(QStringLiteral("成果名称")), QStringLiteral("成果B"));
    QVERIFY(f.prompts.log.isEmpty());
    // finishEdit makes the edited achievement current again.
    finishEdit(*f.dm, QStringLiteral("B"));
    QCOMPARE(f.current(), QStringLiteral("B"));

    // Gone from Common behind the list's back.
    f.dm->ExecSql(QStringLiteral("delete from Common where ID='B'"));
    // When the Common row is gone, the edit is refused the same way as on an empty list.
    QVERIFY(beginEdit(*f.dm).isEmpty());
    QCOMPARE(f.prompts.log, refused);
    finishEdit(*f.dm, QStringLiteral("B"));
    // The edited ID can no longer be found, so the list falls back to its first row.
    QCOMPARE(f.current(), QStringLiteral("A")); // the first row when it is gone
}

void TestAchievementActions::deleteMovesIntoTheRecycleBin()
{
    Fixture f;
    // Deleting from an empty list fails with a beep and a message.
    QVERIFY(!deleteCurrent(*f.dm));
    QCOMPARE(f.prompts.log,
             (QStringList{QStringLiteral("beep"),
                          QStringLiteral("message: 删除操作失败，原因可能是表中无数据记录。")}));
    f.prompts.log.clear();

    f.add(QStringLiteral("A:1 B:2 C:3"));
    f.addDocuments(QStringLiteral("B"));
    f.dm->aq1->locate(QStringLiteral("ID"), QStringLiteral("B"));
    const QString question = QStringLiteral("confirm: 你确认要删除记录“成果B”吗？");
    f.prompts.confirmAnswers << false;
    // Answering no to the question changes nothing and reports that the delete was given up.
    QVERIFY(!deleteCurrent(*f.dm));
    QCOMPARE(f.prompts.log, (QStringList{question, QStringLiteral("message: 你放弃了本次删除操作")}));
    QCOMPARE(f.dm->aq1->recordCount(), 3);
    f.prompts.log.clear();

    f.prompts.confirmAnswers << true;
    QVERIFY(deleteCurrent(*f.dm));
    QCOMPARE(f.prompts.log, (QStringList{question, QStringLiteral("message: 成功删除记录“成果B”。")}));
    QCOMPARE(f.listIds(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // After B leaves the list, the row now at B's position, C, becomes current.
    QCOMPARE(f.current(), QStringLiteral("C")); // the row at the same position
    // The delete only sets 是否删除 to 1; the rows stay in the database.
    QCOMPARE(f.folder.scalar(QStringLiteral("select 是否删除 from Common where ID='B'")),
             QStringLiteral("1"));
    // All 19 rows of B remain: its Common row plus the 18 document rows.
    QCOMPARE(f.rowsOf(QStringLiteral("B")), 1 + 11 + 7); // every row kept

    // It is listed in the recycle bin and still holds its number.
    f.dm->OpenListQuery(recycleListSql(QStringLiteral("2005")));
    QCOMPARE(f.listIds(), QStringList{QStringLiteral("B")});
    // B still holds number 2, so with 1, 2 and 3 taken the next number is 4.
    QCOMPARE(f.dm->NextNumberInYear(QStringLiteral("common"), QStringLiteral("流水号")), 4);
}

void TestAchievementActions::restore()
{
    Fixture f;
    f.dm->BaseSql = recycleListSql(QStringLiteral("2005"));
    f.dm->OpenListQuery(f.dm->BaseSql);
    // Restoring from an empty recycle list fails with a beep and a message.
    QVERIFY(!restoreCurrent(*f.dm));
    QCOMPARE(f.prompts.log,
             (QStringList{QStringLiteral("beep"),
                          QStringLiteral("message: 还原操作失败，原因可能是表中无数据记录。")}));
    f.prompts.log.clear();

    f.add(QStringLiteral("A:1d B:2d C:3"));
    f.add(QStringLiteral("D:1d"), QStringLiteral("2004"));
    // The recycle list for 2005 shows only deleted rows of that year: A and B, not C (not deleted)
    // or D (of 2004).
    QCOMPARE(f.listIds(), (QStringList{QStringLiteral("A"), QStringLiteral("B")})); // other years not listed
    f.dm->aq1->locate(QStringLiteral("ID"), QStringLiteral("B"));
    const QString question = QStringLiteral("confirm: 你确认要还原记录“成果B”吗？");
    // The first restore is declined and the second confirmed, each after the same question.
    f.prompts.confirmAnswers << false << true;
    QVERIFY(!restoreCurrent(*f.dm));
    QVERIFY(restoreCurrent(*f.dm));
    QCOMPARE(f.prompts.log, (QStringList{question, QStringLiteral("message: 你放弃了本次还原操作"), question,
                                         QStringLiteral("message: 成功还原记录“成果B”。")}));
    QCOMPARE(f.listIds(), QStringList{QStringLiteral("A")});
    // The restored row has its flag cleared and keeps its number 2.
    QCOMPARE(f.folder.scalar(QStringLiteral("select 是否删除 || ':' || 流水号 from Common where ID='B'")),
             QStringLiteral("0:2"));
}

void TestAchievementActions::purgeRemovesEveryRow()
{
    // In each group the tables with an underscore come before their parent, with wts next and
    // common last; the quote in O'B is doubled in every statement.
    QCOMPARE(purgeStatements(QStringLiteral("O'B")),
             (QStringList{QStringLiteral("delete from sqb_ren where id='O''B'"),
                          QStringLiteral("delete from sqb_wcdw where id='O''B'"),
                          QStringLiteral("delete from sqb where id='O''B'"),
                          QStringLiteral("delete from jdzs_ren where id='O''B'"),
                          QStringLiteral("delete from jdzs_wcdw where id='O''B'"),
                          QStringLiteral("delete from jdzs_jdwyhmd where id='O''B'"),
                          QStringLiteral("delete from jdzs where id='O''B'"),
                          QStringLiteral("delete from hsb_hszj where id='O''B'"),
                          QStringLiteral("delete from hsb_wcdw where id='O''B'"),
                          QStringLiteral("delete from hsb where id='O''B'"),
                          QStringLiteral("delete from wts where id='O''B'"),
                          QStringLiteral("delete from common where id='O''B'")}));

    Fixture f;
    f.add(QStringLiteral("A:1d B:2d C:3d"));
    f.addDocuments(QStringLiteral("A"));
    f.addDocuments(QStringLiteral("B"));
    f.dm->BaseSql = recycleListSql(QStringLiteral("2005"));
    f.dm->OpenListQuery(f.dm->BaseSql);
    f.dm->aq1->locate(QStringLiteral("ID"), QStringLiteral("B"));
    // Both the list and the Common table are placed on B before the purge.
    f.dm->at_common->locate(QStringLiteral("ID"), QStringLiteral("B"));
    f.prompts.confirmAnswers << false << true;
    QVERIFY(!purgeCurrent(*f.dm));
    // Declining the purge leaves all 19 rows of B.
    QCOMPARE(f.rowsOf(QStringLiteral("B")), 19);
    QVERIFY(purgeCurrent(*f.dm));
    const QString question = QStringLiteral("confirm: 你确认要删除记录“成果B”吗？注意：一旦删除，不可恢复！");
    QCOMPARE(f.prompts.log, (QStringList{question, QStringLiteral("message: 你放弃了本次删除操作"), question,
                                         QStringLiteral("message: 成功删除记录“成果B”。")}));
    QCOMPARE(f.rowsOf(QStringLiteral("B")), 0);
    // The purge reaches only the current achievement; A keeps its 19 rows.
    QCOMPARE(f.rowsOf(QStringLiteral("A")), 19);
    QCOMPARE(f.listIds(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // After the purge the Common table is no longer on B.
    QVERIFY(f.dm->at_common->text(QStringLiteral("ID")) != QStringLiteral("B"));

    // An achievement with only its Common row goes the same way.
    f.dm->aq1->locate(QStringLiteral("ID"), QStringLiteral("C"));
    f.prompts.confirmAnswers << true;
    // Purging C, which has only its Common row, succeeds the same way.
    QVERIFY(purgeCurrent(*f.dm));
    QCOMPARE(f.rowsOf(QStringLiteral("C")), 0);
}

void TestAchievementActions::failedPurgeLeavesEverything()
{
    Fixture f;
    f.add(QStringLiteral("A:1d"));
    f.addDocuments(QStringLiteral("A"));
    // The statement for hsb fails half way through the twelve.
    f.folder.exec(QStringLiteral(
        "create trigger refuse before delete on hsb begin select raise(abort, '拒绝删除'); end"));
    f.dm->BaseSql = recycleListSql(QStringLiteral("2005"));
    f.dm->OpenListQuery(f.dm->BaseSql);
    f.prompts.confirmAnswers << true;
    // The failure comes out as an AppError carrying the database's message.
    try {
        purgeCurrent(*f.dm);
        QFAIL("the purge went through");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("拒绝删除")), qPrintable(e.message()));
    }
    // All 19 rows are back, even from the tables whose delete ran before hsb, so the twelve
    // deletes succeed or fail together.
    QCOMPARE(f.rowsOf(QStringLiteral("A")), 19);
    // No success message follows a failed purge.
    QVERIFY(!f.prompts.log.contains(QStringLiteral("message: 成功删除记录“成果A”。")));
    // The connection is usable afterwards: no transaction was left open.
    f.dm->ExecSql(QStringLiteral("update Common set 成果名称='改' where ID='A'"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 成果名称 from Common")), QStringLiteral("改"));
}

void TestAchievementActions::unappraisedList()
{
    Fixture f;
    // A and E are plain; B is appraised, C deleted, and D both.
    f.add(QStringLiteral("A:1 B:2a C:3d D:4da E:5"));
    f.add(QStringLiteral("F:1"), QStringLiteral("2004"));
    // Document rows in sqb or jdzs have no effect on the unappraised list.
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID) values ('A'); insert into jdzs (ID) values ('E')"));
    // Only the year and the two flags select rows; the document tables play no part in the
    // statement.
    QCOMPARE(unappraisedListSql(QStringLiteral("2005")),
             QStringLiteral("select * from common where 年度='2005' and 是否删除=false and 是否鉴定=false"));
    f.dm->OpenListQuery(unappraisedListSql(QStringLiteral("2005")));
    // Only the two flags count: an achievement without application (E has a certificate row but was
    // never saved as appraised) is listed too.
    QCOMPARE(f.listIds(), (QStringList{QStringLiteral("A"), QStringLiteral("E")}));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application, since no window is opened.
QTEST_GUILESS_MAIN(TestAchievementActions)
#include "tst_achievementactions.moc"
