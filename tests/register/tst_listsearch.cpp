// The list behaviour of the list windows without a window: the search conditions, the sort clauses,
// what search, show all, sort and reloads run and find, and the status texts.

#include "ListFixture.h"
#include "register/ListSearch.h"

#include <QtTest>

// Qt Test slots for ListSearch; each slot that needs data builds its own ListFixture, and each
// _data slot feeds rows through QFETCH to the slot of the same name without the suffix.
class TestListSearch : public QObject
{
    Q_OBJECT
private slots:
    void descriptiveRun();
    void condition_data();
    void condition();
    void orderClause_data();
    void orderClause();
    void searchFinds_data();
    void searchFinds();
    void containsTakesTheValueLiterally_data();
    void containsTakesTheValueLiterally();
    void chineseSortsByPinyin();
    void searchShowAllSort();
    void incompleteInputDoesNothing();
    void failedQueryLeavesTheListEmpty();
    void reloadSelects_data();
    void reloadSelects();
    void refreshKeepsTheList_data();
    void refreshKeepsTheList();
    void takeAndGiveBack();
    void status();
};

namespace {

// Builds a search column from a name and a kind only, with position -1; the columns descriptiveRun
// returns carry the query position instead (4 for 流水号).
ListSearch::Column column(const QString &name, FieldKind kind = FieldKind::Text)
{
    return {name, kind, -1};
}

} // namespace

// On the fixture's list query the run has 50 columns, from 流水号 at query position 4 to a Currency
// column at the end; once aq1 is closed the run is empty, so an empty run is what a caller gets
// from a closed query.
void TestListSearch::descriptiveRun()
{
    ListFixture f;
    const QVector<ListSearch::Column> run = ListSearch::descriptiveRun(*f.dm->aq1);
    QCOMPARE(run.size(), 50);
    QCOMPARE(run.first().name, QStringLiteral("流水号"));
    QCOMPARE(run.first().position, 4);
    QCOMPARE(run.at(2).name, QStringLiteral("成果名称"));
    QCOMPARE(run.at(3).kind, FieldKind::Date);
    QCOMPARE(run.last().name, QStringLiteral("经济效益_其中创收外汇_本年度"));
    QCOMPARE(run.last().kind, FieldKind::Currency);
    f.dm->aq1->close();
    QVERIFY(ListSearch::descriptiveRun(*f.dm->aq1).isEmpty());
}

// Each row pairs column name, kind, operator and typed value with the exact fragment condition
// must return; an expected empty string means condition refused the input and gives no fragment.
void TestListSearch::condition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Kinds travel through the table as int and are cast back with FieldKind(kind) in condition().
    const int text = int(FieldKind::Text), date = int(FieldKind::Date), integer = int(FieldKind::Integer);
    QTest::newRow("等于") << "成果名称" << text << "等于"
                          << "信息"
                          << "成果名称='信息'";
    QTest::newRow("包含") << "成果名称" << text << "包含"
                          << "信息"
                          << "成果名称 like '%信息%' escape '\\'";
    // The comparison operators quote the value even on an Integer column ('2'); searchFinds shows
    // that 流水号 大于 2 still finds 流水号 10, so the engine compares it as a number.
    QTest::newRow("大于") << "流水号" << integer << "大于"
                          << "2"
                          << "流水号>'2'";
    QTest::newRow("大于等于") << "流水号" << integer << "大于等于"
                              << "2"
                              << "流水号>='2'";
    QTest::newRow("小于") << "流水号" << integer << "小于"
                          << "2"
                          << "流水号<'2'";
    QTest::newRow("小于等于") << "流水号" << integer << "小于等于"
                              << "2"
                              << "流水号<='2'";
    // The typed value is not trimmed: the blanks around 信息 stay inside the literal.
    QTest::newRow("value as typed") << "成果名称" << text << "等于"
                                    << " 信息 "
                                    << "成果名称=' 信息 '";
    // Each single quote is doubled, so O'Brien becomes O''Brien inside the like pattern as well as
    // in an equality.
    QTest::newRow("quotes doubled") << "成果名称" << text << "包含"
                                    << "O'Brien"
                                    << "成果名称 like '%O''Brien%' escape '\\'";
    // Every quote of the typed text is doubled, so the whole input stays one literal and the
    // fragment remains a single comparison.
    QTest::newRow("quote cannot end the literal") << "成果名称" << text << "等于"
                                                  << "x' or '1'='1"
                                                  << "成果名称='x'' or ''1''=''1'";
    // A date typed as 2005/3/1, 2005.3.1 or 20050301 becomes the stored form 2005-03-01, with
    // month and day padded to two digits.
    QTest::newRow("shown date") << "研究起始时间" << date << "等于"
                                << "2005/3/1"
                                << "研究起始时间='2005-03-01'";
    QTest::newRow("dotted date") << "研究起始时间" << date << "大于"
                                 << "2005.3.1"
                                 << "研究起始时间>'2005-03-01'";
    QTest::newRow("compact date") << "研究起始时间" << date << "小于等于"
                                  << "20050301"
                                  << "研究起始时间<='2005-03-01'";
    // Year and month 2005/3 becomes 2005-03 only under 包含; under 等于 the next row shows it passes
    // through as typed.
    QTest::newRow("year and month") << "研究起始时间" << date << "包含"
                                    << "2005/3"
                                    << "研究起始时间 like '%2005-03%' escape '\\'";
    QTest::newRow("year and month only with 包含") << "研究起始时间" << date << "等于"
                                                   << "2005/3"
                                                   << "研究起始时间='2005/3'";
    // A bare year is not read as a date, and the impossible 2005/2/30 is kept as typed rather than
    // turned into another day.
    QTest::newRow("not a date") << "研究起始时间" << date << "包含"
                                << "2005"
                                << "研究起始时间 like '%2005%' escape '\\'";
    QTest::newRow("impossible date") << "研究起始时间" << date << "等于"
                                     << "2005/2/30"
                                     << "研究起始时间='2005/2/30'";
    QTest::newRow("wildcards and the escape character escaped")
        << "成果名称" << text << "包含"
        << "50%_\\"
        << "成果名称 like '%50\\%\\_\\\\%' escape '\\'";
    // A Currency column under 包含 is wrapped so that a real or integer value is matched through
    // printf('%.4f'), e.g. 331.31 as 331.3100, while text stored in the column is matched as it
    // stands.
    QTest::newRow("amount matched as the grid shows it")
        << "科研投入_国家投入" << int(FieldKind::Currency) << "包含"
        << "331.3100"
        << "iif(typeof(科研投入_国家投入) in ('real','integer'), printf('%.4f', 科研投入_国家投入), "
           "科研投入_国家投入) like '%331.3100%' escape '\\'";
    // Date normalising applies to Date columns only; in a Text column 2005/3/1 is compared as
    // typed.
    QTest::newRow("date text in a text column") << "成果名称" << text << "等于"
                                                << "2005/3/1"
                                                << "成果名称='2005/3/1'";
    // A missing value, operator or column, or an operator outside the six listed above, gives an
    // empty condition.
    QTest::newRow("no value") << "成果名称" << text << "等于"
                              << ""
                              << "";
    QTest::newRow("no operator") << "成果名称" << text << ""
                                 << "信息"
                                 << "";
    QTest::newRow("no column") << "" << text << "等于"
                               << "信息"
                               << "";
    QTest::newRow("unknown operator") << "成果名称" << text << "like"
                                      << "信息"
                                      << "";
}

void TestListSearch::condition()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(ListSearch::condition(column(name, FieldKind(kind)), op, value), expected);
}

// The first flag marks the list's first column, which sorts by its own name alone; any other
// column gets ,ID after its key to break ties between equal keys.
void TestListSearch::orderClause_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("first");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const int text = int(FieldKind::Text), integer = int(FieldKind::Integer);
    QTest::newRow("first column ascending") << "流水号"
                                            << "升序" << true << integer << "流水号";
    QTest::newRow("first column descending") << "流水号"
                                             << "降序" << true << integer << "流水号 DESC";
    // Text and Memo columns sort by pinyin_key(column); DESC applies to that key only, and the ID
    // tie-break stays ascending.
    QTest::newRow("text ascending") << "成果名称"
                                    << "升序" << false << text << "pinyin_key(成果名称),ID";
    QTest::newRow("text descending") << "成果名称"
                                     << "降序" << false << text << "pinyin_key(成果名称) DESC,ID";
    QTest::newRow("memo in pinyin too")
        << "成果简介"
        << "升序" << false << int(FieldKind::Memo) << "pinyin_key(成果简介),ID";
    // Date and Currency columns sort by the stored value, without pinyin_key.
    QTest::newRow("date as stored") << "研究起始时间"
                                    << "升序" << false << int(FieldKind::Date) << "研究起始时间,ID";
    QTest::newRow("amount as stored")
        << "科研投入_国家投入"
        << "降序" << false << int(FieldKind::Currency) << "科研投入_国家投入 DESC,ID";
    // An empty order or an empty column gives an empty clause.
    QTest::newRow("no order") << "成果名称"
                              << "" << false << text << "";
    QTest::newRow("no column") << ""
                               << "升序" << false << text << "";
}

void TestListSearch::orderClause()
{
    QFETCH(QString, name);
    QFETCH(QString, order);
    QFETCH(bool, first);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    QCOMPARE(ListSearch::orderClause(name, order, first, FieldKind(kind)), expected);
}

// 包含 finds what was typed: LIKE's wildcards and its escape character are plain characters, and an
// amount is found by the text the grid shows for it.
void TestListSearch::containsTakesTheValueLiterally_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");
    // The test slot inserts P1 to P8; 50% must find 50%达标 but not 5000台, and a_b must find a_b but
    // not axb, so % and _ are matched as plain characters.
    QTest::newRow("percent") << "成果名称"
                             << "50%" << QStringList{"P1"};
    QTest::newRow("underscore") << "成果名称"
                                << "a_b" << QStringList{"P3"};
    QTest::newRow("backslash") << "成果名称"
                               << "C:\\" << QStringList{"P5"};
    // A_B still finds a_b, so escaping the wildcards keeps the comparison blind to letter case.
    QTest::newRow("letter case still ignored") << "成果名称"
                                               << "A_B" << QStringList{"P3"};
    // P6 holds 331.31 and P7 331.3, shown as 331.3100 and 331.3000; 331.31 finds P6 through its
    // four-decimal text, and .3000 finds only P7.
    QTest::newRow("amount with four decimals") << "科研投入_国家投入"
                                               << "331.3100" << QStringList{"P6"};
    QTest::newRow("amount as stored") << "科研投入_国家投入"
                                      << "331.31" << QStringList{"P6"};
    QTest::newRow("decimals of another amount") << "科研投入_国家投入"
                                                << ".3000" << QStringList{"P7"};
    // P8 stores the text 约三百 in the amount column, and 包含 finds it through the typeof branch that
    // leaves text unformatted.
    QTest::newRow("text in an amount column") << "科研投入_国家投入"
                                              << "约" << QStringList{"P8"};
}

void TestListSearch::containsTakesTheValueLiterally()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    ListFixture f;
    // The rows carry the fixture's year and 是否删除 0, so the searched base list can include them
    // alongside the fixture's own rows.
    f.folder.exec(
        QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称, 科研投入_国家投入) values"
                       " ('P1', '%1', 0, 21, '50%达标', NULL), ('P2', '%1', 0, 22, '5000台', NULL),"
                       " ('P3', '%1', 0, 23, 'a_b', NULL), ('P4', '%1', 0, 24, 'axb', NULL),"
                       " ('P5', '%1', 0, 25, 'C:\\数据', NULL), ('P6', '%1', 0, 26, '甲', 331.31),"
                       " ('P7', '%1', 0, 27, '乙', 331.3), ('P8', '%1', 0, 28, '丙', '约三百')")
            .arg(ListFixture::year()));
    // c starts as a default Column and takes the descriptive-run column whose name matches, so the
    // search receives the real kind; with no match the default Column is passed.
    ListSearch::Column c;
    for (const ListSearch::Column &each : ListSearch::descriptiveRun(*f.dm->aq1))
        if (each.name == name)
            c = each;
    QVERIFY(ListSearch::search(*f.dm, c, QStringLiteral("包含"), value));
    QCOMPARE(f.ids(), found);
    // An empty prompts log means the search raised no message; a failed query logs one that starts
    // with error: .
    QVERIFY(f.prompts.log.isEmpty());
}

// Sorting the list by a text column puts Chinese in pinyin order (er, ru, zhong), not in code-point
// order (中 U+4E2D, 乳 U+4E73, 儿 U+513F); comparisons stay blind to letter case.
void TestListSearch::chineseSortsByPinyin()
{
    ListFixture f;
    // Clears Common first, so only these four rows are listed; B is the only name that starts with
    // Latin letters.
    f.folder.exec(
        QStringLiteral("delete from Common; insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values"
                       " ('Z', '%1', 0, 1, '中药材栽培技术'), ('R', '%1', 0, 2, '乳腺癌早期筛查'),"
                       " ('E', '%1', 0, 3, '儿童哮喘防治'), ('B', '%1', 0, 4, 'Beidou 定位')")
            .arg(ListFixture::year()));
    TJ_dm1 &dm = *f.dm;
    // showAll first, so the sort appends to the base list rather than to an earlier search.
    ListSearch::showAll(dm);
    QVERIFY(ListSearch::sort(dm, QStringLiteral("成果名称"), QStringLiteral("升序"), false));
    // Ascending puts 儿, 乳, 中 in pinyin order er, ru, zhong, and Beidou after the three Chinese
    // names.
    QCOMPARE(f.ids(), (QStringList{"E", "R", "Z", "B"}));
    QVERIFY(ListSearch::sort(dm, QStringLiteral("成果名称"), QStringLiteral("降序"), false));
    // Descending reverses all four, B included.
    QCOMPARE(f.ids(), (QStringList{"B", "Z", "R", "E"}));
    // The sort keeps the search; the search itself still ignores letter case.
    QVERIFY(ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("等于"),
                               QStringLiteral("beidou 定位")));
    QCOMPARE(f.ids(), QStringList{"B"});
    // No name holds an uppercase D, so finding B through the d of Beidou shows that 包含 also
    // ignores letter case.
    QVERIFY(ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("包含"),
                               QStringLiteral("D")));
    QVERIFY(ListSearch::sort(dm, QStringLiteral("成果名称"), QStringLiteral("升序"), false));
    // The sort after the search keeps the 包含 D condition, so only B stays listed.
    QCOMPARE(f.ids(), QStringList{"B"});
    QVERIFY(f.prompts.log.isEmpty());
}

// What the engine finds for the conditions above: what the grid shows is found, numbers and amounts
// compare as numbers although the value is quoted, the base list is always narrowed.
void TestListSearch::searchFinds_data()
{
    // These rows run against the fixture's own rows; D1 sits in the recycle bin and its name also
    // holds 信息, so the first row finding A1 and a3 but not D1 shows the bin stays outside the
    // list.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("包含 stays in the year, outside the bin") << "成果名称"
                                                             << "包含"
                                                             << "信息" << QStringList{"A1", "a3"};
    QTest::newRow("apostrophe") << "成果名称"
                                << "包含"
                                << "O'Brien" << QStringList{"A2"};
    QTest::newRow("date as the grid shows it") << "研究起始时间"
                                               << "等于"
                                               << "2005/3/1" << QStringList{"A1"};
    // 2005/3 becomes like '%2005-03%' and finds both March dates, A1 and A4.
    QTest::newRow("month of a date") << "研究起始时间"
                                     << "包含"
                                     << "2005/3" << QStringList{"A1", "A4"};
    // 2005/3/10 becomes 2005-03-10; zero-padded dates compare in calendar order, so the later A2
    // and A4 are found.
    QTest::newRow("dates compare in order") << "研究起始时间"
                                            << "大于"
                                            << "2005/3/10" << QStringList{"A2", "A4"};
    // 流水号>'2' finds a3 (3) and A4 (10); compared as text, '10' would come before '2', so finding
    // A4 shows the comparison is numeric.
    QTest::newRow("number compares as a number") << "流水号"
                                                 << "大于"
                                                 << "2" << QStringList{"a3", "A4"};
    // A1 stores 12.5, and 12.5000, the four-decimal form the grid shows, finds it under 等于.
    QTest::newRow("amount as the grid shows it") << "科研投入_国家投入"
                                                 << "等于"
                                                 << "12.5000" << QStringList{"A1"};
    // 大于等于 12.5 keeps A1 and adds a3, the other row with a larger amount.
    QTest::newRow("amount compares as a number") << "科研投入_国家投入"
                                                 << "大于等于"
                                                 << "12.5" << QStringList{"A1", "a3"};
    QTest::newRow("nothing found") << "成果名称"
                                   << "等于"
                                   << "没有" << QStringList{};
}

void TestListSearch::searchFinds()
{
    QFETCH(QString, name);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    ListFixture f;
    // As in containsTakesTheValueLiterally, the column comes from the descriptive run so it
    // carries its real kind and position.
    ListSearch::Column c;
    for (const ListSearch::Column &each : ListSearch::descriptiveRun(*f.dm->aq1))
        if (each.name == name)
            c = each;
    QVERIFY(ListSearch::search(*f.dm, c, op, value));
    QCOMPARE(f.ids(), found);
    QVERIFY(f.prompts.log.isEmpty());
}

// The SQL each operation runs, as the list windows rely on it.
void TestListSearch::searchShowAllSort()
{
    ListFixture f;
    TJ_dm1 &dm = *f.dm;
    const QString base = ListFixture::baseSql();
    // At start BaseSql is the fixture's base list; incompleteInputDoesNothing shows that SearchSql
    // then equals it.
    QCOMPARE(dm.BaseSql, base);

    // A search appends " and <condition>" to BaseSql, stores that in SearchSql and runs it as
    // aq1's SQL.
    QVERIFY(ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("包含"),
                               QStringLiteral("信息")));
    const QString first = base + QStringLiteral(" and 成果名称 like '%信息%' escape '\\'");
    QCOMPARE(dm.SearchSql, first);
    QCOMPARE(dm.aq1->sql(), first);

    // A second search replaces the first; it never combines with it.
    QVERIFY(ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("包含"),
                               QStringLiteral("工程")));
    const QString second = base + QStringLiteral(" and 成果名称 like '%工程%' escape '\\'");
    QCOMPARE(dm.SearchSql, second);
    // Only a3's name contains 工程; the 信息 condition is gone, not and-ed with the new one.
    QCOMPARE(f.ids(), QStringList{QStringLiteral("a3")});

    // Sorting appends to the search and leaves SearchSql alone.
    QVERIFY(ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("包含"),
                               QStringLiteral("信息")));
    // sort runs SearchSql + " order by " + clause and leaves SearchSql alone, so the next sort
    // replaces the order instead of stacking a second one.
    QVERIFY(ListSearch::sort(dm, QStringLiteral("成果名称"), QStringLiteral("升序"), false));
    QCOMPARE(dm.aq1->sql(), first + QStringLiteral(" order by pinyin_key(成果名称),ID"));
    QCOMPARE(dm.SearchSql, first);
    QCOMPARE(f.ids(), (QStringList{QStringLiteral("a3"), QStringLiteral("A1")})); // dian before xin
    // first=true drops the ,ID tie-break; a3 (流水号 3) stays ahead of A1 (1) under DESC.
    QVERIFY(ListSearch::sort(dm, QStringLiteral("流水号"), QStringLiteral("降序"), true));
    QCOMPARE(dm.aq1->sql(), first + QStringLiteral(" order by 流水号 DESC"));
    QCOMPARE(f.ids(), (QStringList{QStringLiteral("a3"), QStringLiteral("A1")}));

    // A search after a sort loses the order.
    QVERIFY(ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("包含"),
                               QStringLiteral("信息")));
    // The new search runs without any order clause.
    QCOMPARE(dm.aq1->sql(), first);

    // A reload after a change shows the base list but keeps the condition for the next sort.
    QVERIFY(ListSearch::reload(dm));
    // reload runs BaseSql while SearchSql keeps the condition, so the following sort builds on
    // SearchSql and the 信息 search comes back.
    QCOMPARE(dm.aq1->sql(), base);
    QCOMPARE(dm.SearchSql, first);
    QVERIFY(ListSearch::sort(dm, QStringLiteral("流水号"), QStringLiteral("升序"), true));
    QCOMPARE(dm.aq1->sql(), first + QStringLiteral(" order by 流水号"));

    // showAll resets SearchSql to BaseSql and lists the fixture's four rows.
    ListSearch::showAll(dm);
    QCOMPARE(dm.SearchSql, base);
    QCOMPARE(dm.aq1->sql(), base);
    QCOMPARE(dm.aq1->recordCount(), 4);
    QVERIFY(f.prompts.log.isEmpty());
}

void TestListSearch::incompleteInputDoesNothing()
{
    ListFixture f;
    TJ_dm1 &dm = *f.dm;
    // The SQL is captured first so the checks below can show that none of the four refused calls
    // touched aq1.
    const QString sql = dm.aq1->sql();
    QVERIFY(!ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("包含"), QString()));
    QVERIFY(!ListSearch::search(dm, column(QStringLiteral("成果名称")), QString(), QStringLiteral("信息")));
    QVERIFY(!ListSearch::sort(dm, QStringLiteral("成果名称"), QString(), false));
    QVERIFY(!ListSearch::sort(dm, QString(), QStringLiteral("升序"), false));
    // Each refused call returns false and leaves aq1's SQL and SearchSql as they were, without a
    // prompt.
    QCOMPARE(dm.aq1->sql(), sql);
    QCOMPARE(dm.SearchSql, dm.BaseSql);
    QVERIFY(f.prompts.log.isEmpty());
}

void TestListSearch::failedQueryLeavesTheListEmpty()
{
    ListFixture f;
    // A condition on a column that does not exist makes run return false, log exactly one error:
    // prompt and leave aq1 inactive.
    QVERIFY(!ListSearch::run(*f.dm, f.dm->BaseSql + QStringLiteral(" and 没有这一列='1'")));
    QCOMPARE(f.prompts.log.size(), 1);
    QVERIFY(f.prompts.log.first().startsWith(QStringLiteral("error: ")));
    QVERIFY(!f.dm->aq1->isActive());
    // On the inactive query status reports 0 rows at position 0, and currentId gives an empty
    // string.
    const ListSearch::Status s = ListSearch::status(*f.dm->aq1);
    QCOMPARE(s.rowCount, QStringLiteral("0"));
    QCOMPARE(s.position, QStringLiteral("0"));
    QCOMPARE(ListSearch::currentId(*f.dm->aq1), QString());
    // Show all brings the list back.
    ListSearch::showAll(*f.dm);
    QCOMPARE(f.dm->aq1->recordCount(), 4);
}

void TestListSearch::reloadSelects_data()
{
    // reload tries the preferred IDs in order, trimmed and compared without case, and selects the
    // first one still listed; when none is listed, or none is given, it selects the first row.
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("current");
    QTest::newRow("letter case ignored") << QStringList{"A3"} << "a3";
    QTest::newRow("blanks trimmed") << QStringList{" A4 "} << "A4";
    // D1 is in the recycle bin and so not in the list; A2 is the next one tried.
    QTest::newRow("gone, the next one") << QStringList{"D1", "A2"} << "A2";
    // Y1 is not listed and the empty entry matches nothing, so the first row, A1, is selected.
    QTest::newRow("none listed, the first row") << QStringList{"Y1", ""} << "A1";
    QTest::newRow("none given") << QStringList{} << "A1";
}

void TestListSearch::reloadSelects()
{
    QFETCH(QStringList, preferred);
    QFETCH(QString, current);
    ListFixture f;
    // Moving to the last row first means a result of A1 shows reload chose the first row instead
    // of keeping the place.
    f.dm->aq1->last();
    QVERIFY(ListSearch::reload(*f.dm, preferred));
    QCOMPARE(ListSearch::currentId(*f.dm->aq1), current);
}

// After a change the list runs its own SQL again — search and order — and shows the achievement the
// change concerns when it is still listed, else the row where the list stood.
void TestListSearch::refreshKeepsTheList_data()
{
    QTest::addColumn<QString>("list");    // appended to the base list
    QTest::addColumn<QString>("current"); // before the change
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("after");
    // The raw SQL has no escape clause because run takes it as given; it stands for a list after a
    // 信息 search and a descending 流水号 sort.
    const QString searchedDown = QStringLiteral(" and 成果名称 like '%信息%' order by 流水号 DESC");
    // A1 is renamed but still contains 信息, so it stays listed and current.
    QTest::newRow("edited, still found") << searchedDown << "A1"
                                         << "update Common set 成果名称='信息管理' where ID='A1'"
                                         << QStringList{"A1"} << QStringList{"a3", "A1"} << "A1";
    // a3 no longer matches and drops out; a3 was at position 1 of a3, A1, and position 1 now holds
    // A1.
    QTest::newRow("edited out of the search") << searchedDown << "a3"
                                              << "update Common set 成果名称='桥梁工程' where ID='a3'"
                                              << QStringList{"a3"} << QStringList{"A1"} << "A1";
    // A2 stood at position 3 of A4, a3, A2, A1; once binned, A1 moves up into that position.
    QTest::newRow("deleted, the next row moves up")
        << " order by 流水号 DESC"
        << "A2"
        << "update Common set 是否删除=1 where ID='A2'" << QStringList{"A2"} << QStringList{"A4", "a3", "A1"}
        << "A1";
    // A4 was row 4 of four; with three rows left the position falls on the new last row, a3.
    QTest::newRow("last row deleted, the new last row")
        << " order by 流水号"
        << "A4"
        << "update Common set 是否删除=1 where ID='A4'" << QStringList{"A4"} << QStringList{"A1", "A2", "a3"}
        << "a3";
    const QString added = QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values "
                                         "('N1', '%1', 0, 11, '%2')");
    // N1 (流水号 11, name with 信息) is reported first and found, so it becomes current and, under
    // DESC, heads the list.
    QTest::newRow("added and found") << searchedDown << "A1"
                                     << added.arg(ListFixture::year(), QStringLiteral("新的信息成果"))
                                     << QStringList{"N1", "A1"} << QStringList{"N1", "a3", "A1"} << "N1";
    // N1 named 隧道 is not found; A1, the next reported ID and the one current before, is selected.
    QTest::newRow("added, not found: the one current before")
        << searchedDown << "A1" << added.arg(ListFixture::year(), QStringLiteral("隧道"))
        << QStringList{"N1", "A1"} << QStringList{"a3", "A1"} << "A1";
    // Only A4 had 流水号 10; after it is binned the list is empty and currentId is empty.
    QTest::newRow("everything gone") << " and 流水号=10"
                                     << "A4"
                                     << "update Common set 是否删除=1 where ID='A4'" << QStringList{"A4"}
                                     << QStringList{} << "";
}

void TestListSearch::refreshKeepsTheList()
{
    QFETCH(QString, list);
    QFETCH(QString, current);
    QFETCH(QString, change);
    QFETCH(QStringList, reported);
    QFETCH(QStringList, listed);
    QFETCH(QString, after);
    ListFixture f;
    TJ_dm1 &dm = *f.dm;
    const QString sql = dm.BaseSql + list;
    QVERIFY(ListSearch::run(dm, sql));
    QVERIFY(dm.aq1->locate(QStringLiteral("ID"), current));
    // The change goes straight to the folder, bypassing dm, so only refresh can bring it into aq1.
    f.folder.exec(change);
    QVERIFY(ListSearch::refresh(dm, reported));
    // refresh reruns the exact SQL that was shown, search and order included.
    QCOMPARE(dm.aq1->sql(), sql);
    QCOMPARE(f.ids(), listed);
    QCOMPARE(ListSearch::currentId(*dm.aq1), after);
    QVERIFY(f.prompts.log.isEmpty());
}

// The recycle bin and the unappraised window take the list over and give it back: the list comes back
// with its search and order.
void TestListSearch::takeAndGiveBack()
{
    ListFixture f;
    TJ_dm1 &dm = *f.dm;
    // Return values are not checked here; the effects are read through shown and the IDs below.
    ListSearch::search(dm, column(QStringLiteral("成果名称")), QStringLiteral("包含"),
                       QStringLiteral("信息"));
    ListSearch::sort(dm, QStringLiteral("流水号"), QStringLiteral("降序"), true);
    // shown holds the 信息 search plus the descending 流水号 order, which giveBack must restore.
    const QString shown = dm.aq1->sql();
    // Under DESC, a3 (流水号 3) is the first row, so take must remember a3.
    dm.aq1->first();
    const QString searched = dm.SearchSql;
    const QString bin = QStringLiteral("select * from common where 年度='") + ListFixture::year() +
                        QStringLiteral("' and 是否删除=true");
    // take returns the current ID and the list's state, and installs bin as both BaseSql and
    // SearchSql, so the borrowed list runs without the main search.
    const ListSearch::SavedList saved = ListSearch::take(dm, bin);
    QCOMPARE(saved.id, QStringLiteral("a3"));
    QCOMPARE(dm.BaseSql, bin);
    QCOMPARE(dm.SearchSql, bin);
    QCOMPARE(f.ids(), QStringList{QStringLiteral("D1")});
    // Sorting there sorts the borrowed list.
    ListSearch::sort(dm, QStringLiteral("成果名称"), QStringLiteral("升序"), false);
    QCOMPARE(dm.aq1->sql(), bin + QStringLiteral(" order by pinyin_key(成果名称),ID"));
    // D1 leaves the bin while the list is borrowed, so giveBack must show data changed since take.
    dm.ExecSql(QStringLiteral("update common set 是否删除=false where ID='D1'")); // restored meanwhile

    // giveBack restores BaseSql and SearchSql, reruns shown and reselects a3; D1 (流水号 4, name with
    // 信息) now heads the descending list.
    ListSearch::giveBack(dm, saved);
    QCOMPARE(dm.BaseSql, ListFixture::baseSql());
    QCOMPARE(dm.SearchSql, searched); // kept for the next sort
    QCOMPARE(dm.aq1->sql(), shown);
    QCOMPARE(f.ids(), (QStringList{"D1", "a3", "A1"})); // the restored one found by the search
    QCOMPARE(ListSearch::currentId(*dm.aq1), QStringLiteral("a3"));

    // The remembered achievement gone meanwhile: the row at its position.
    const ListSearch::SavedList again = ListSearch::take(dm, bin);
    // a3 is deleted while the list is borrowed, so its ID can no longer be reselected.
    dm.ExecSql(QStringLiteral("delete from common where ID='a3'"));
    ListSearch::giveBack(dm, again);
    QCOMPARE(f.ids(), (QStringList{"D1", "A1"}));
    // a3 was at position 2 of D1, a3, A1; the row now at position 2, A1, becomes current.
    QCOMPARE(ListSearch::currentId(*dm.aq1), QStringLiteral("A1"));
    QVERIFY(f.prompts.log.isEmpty());
}

void TestListSearch::status()
{
    ListFixture f;
    // status returns texts: the row count, the 1-based position and, as hint, the current row's
    // 成果名称.
    ListSearch::Status s = ListSearch::status(*f.dm->aq1);
    QCOMPARE(s.rowCount, QStringLiteral("4"));
    QCOMPARE(s.position, QStringLiteral("1"));
    QCOMPARE(s.hint, QStringLiteral("信息系统研究"));
    // moveTo(2) gives position 2 and the second row's name, so the position is 1-based.
    f.dm->aq1->moveTo(2);
    s = ListSearch::status(*f.dm->aq1);
    QCOMPARE(s.position, QStringLiteral("2"));
    QCOMPARE(s.hint, QStringLiteral("O'Brien 水稻"));
    // A reload that leaves the list empty after it held rows.
    ListSearch::search(*f.dm, column(QStringLiteral("成果名称")), QStringLiteral("等于"),
                       QStringLiteral("没有"));
    // With no row found, status gives 0 rows, position 0 and an empty hint.
    s = ListSearch::status(*f.dm->aq1);
    QCOMPARE(s.rowCount, QStringLiteral("0"));
    QCOMPARE(s.position, QStringLiteral("0"));
    QCOMPARE(s.hint, QString());
}

QTEST_GUILESS_MAIN(TestListSearch)
#include "tst_listsearch.moc"
