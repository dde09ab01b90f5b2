// The count of the main list by a field into tongji: grouping, shares, the transaction, the list left
// alone while it is read, and the titles.

#include "StatisticsFixture.h"
#include "app/AppError.h"
#include "register/ListSearch.h"
#include "statistics/StatisticsCount.h"

#include <QSignalSpy>
#include <QtTest>

using namespace StatisticsCount;

class TestStatisticsCount : public QObject
{
    Q_OBJECT
private slots:
    void shares_data();
    void shares();
    void groupsAndShares_data();
    void groupsAndShares();
    void readsTheListWithoutMovingIt();
    void secondCountReplacesTheFirst();
    void failedCountKeepsThePreviousResult();
    void fieldOutsideTheFifteenIsRefused();
    void titles_data();
    void titles();
    void titlesNameOnlyTheSearchTheListApplies_data();
    void titlesNameOnlyTheSearchTheListApplies();
};

namespace {

QStringList rows(const Result &r)
{
    QStringList out;
    for (const Row &row : r.rows)
        out << row.value + QLatin1Char('|') + QString::number(row.count) + QLatin1Char('|') + row.share;
    return out;
}

} // namespace

void TestStatisticsCount::shares_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("share");
    QTest::newRow("one third") << qint64(1) << qint64(3) << "33.33";
    QTest::newRow("two thirds") << qint64(2) << qint64(3) << "66.67";
    QTest::newRow("one eighth") << qint64(1) << qint64(8) << "12.5";
    QTest::newRow("all") << qint64(8) << qint64(8) << "100";
    QTest::newRow("half of the fourth decimal goes down to even 0") << qint64(1) << qint64(20000) << "0";
    QTest::newRow("half of the fourth decimal goes up to even 2") << qint64(3) << qint64(20000) << "0.02";
    QTest::newRow("1/32: 312.5 ten-thousandths to 312") << qint64(1) << qint64(32) << "3.12";
    QTest::newRow("3/32: 937.5 ten-thousandths to 938") << qint64(3) << qint64(32) << "9.38";
    QTest::newRow("below half") << qint64(1) << qint64(40000) << "0";
    QTest::newRow("above half") << qint64(7) << qint64(40000) << "0.02";
    QTest::newRow("one hundredth") << qint64(1) << qint64(10000) << "0.01";
    QTest::newRow("one seventh") << qint64(1) << qint64(7) << "14.29";
}

void TestStatisticsCount::shares()
{
    QFETCH(qint64, count);
    QFETCH(qint64, total);
    QFETCH(QString, share);
    QCOMPARE(shareText(count, total), share);
}

void TestStatisticsCount::groupsAndShares_data()
{
    QTest::addColumn<QStringList>("values");
    // 统计内容|统计结果|百分比 in the table's order: pinyin, Chinese before Latin.
    QTest::addColumn<QStringList>("expected");
    const QString null = StatisticsFixture::null();
    QTest::newRow("case and blanks under the form met first")
        << QStringList{"  Beijing", "BEIJING ", "beijing", "上海", "上海\t", "\n上海 "}
        << QStringList{"上海|3|50", "Beijing|3|50"};
    QTest::newRow("thirds") << QStringList{"甲", "乙", "乙"} << QStringList{"甲|1|33.33", "乙|2|66.67"};
    QTest::newRow("pinyin, not code points")
        << QStringList{"中药", "乳业", "儿科", "乳业"} << QStringList{"儿科|1|25", "乳业|2|50", "中药|1|25"};
    QTest::newRow("eighths") << QStringList{"A", "b", "B", "b", "b", "b", "b", "b"}
                             << QStringList{"A|1|12.5", "b|7|87.5"};
    QTest::newRow("one value") << QStringList(8, QStringLiteral("同一单位")) << QStringList{"同一单位|8|100"};
    QTest::newRow("empty after trimming, NULL too")
        << QStringList{"", null, " \t ", "x"} << QStringList{"|3|75", "x|1|25"};
    QTest::newRow("single quotes") << QStringList{"O'Brien", "o'brien ", "D'Arcy"}
                                   << QStringList{"D'Arcy|1|33.33", "O'Brien|2|66.67"};
    // The table compares as COLLATE NOCASE does: only the ASCII letters fold.
    QTest::newRow("letters beyond ASCII keep their case")
        << QStringList{"Ä", "ä", "ＡＢ", "ａｂ"} << QStringList{"ä|1|25", "Ä|1|25", "ａｂ|1|25", "ＡＢ|1|25"};
}

void TestStatisticsCount::groupsAndShares()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("任务来源"), values);
    const Result r = count(*f.dm, QStringLiteral("任务来源"));
    QCOMPARE(rows(r), expected);
    QCOMPARE(r.total, qint64(values.size()));
    QCOMPARE(f.table(), expected); // stored as shown
    QVERIFY(f.prompts.log.isEmpty());
}

void TestStatisticsCount::readsTheListWithoutMovingIt()
{
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"a", "b", "a", "c", "b", "a"});
    Query &list = *f.dm->aq1;
    list.moveTo(2);
    QSignalSpy moves(&list, &Dataset::currentChanged);
    const Result r = count(*f.dm, QStringLiteral("分类"));
    QCOMPARE(rows(r), (QStringList{"a|3|50", "b|2|33.33", "c|1|16.67"}));
    // One move only: to the last row, where the list is left.
    QCOMPARE(moves.count(), 1);
    QCOMPARE(list.recNo(), list.recordCount());
    QVERIFY(f.dm->attj->isActive());
    QCOMPARE(f.dm->attj->recNo(), 1);
}

void TestStatisticsCount::secondCountReplacesTheFirst()
{
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"基础理论成果", "应用技术成果", "应用技术成果"});
    f.folder.exec(QStringLiteral("update Common set 任务来源='国家' where ID in ('S1','S2');"
                                 "update Common set 任务来源='省级' where ID='S3'"));
    f.dm->OpenListQuery(f.dm->BaseSql);
    count(*f.dm, QStringLiteral("分类"));
    const Result r = count(*f.dm, QStringLiteral("任务来源"));
    QCOMPARE(rows(r), (QStringList{"国家|2|66.67", "省级|1|33.33"}));
    QCOMPARE(f.table(), rows(r));
}

void TestStatisticsCount::failedCountKeepsThePreviousResult()
{
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"a", "b", "b"});
    f.folder.exec(QStringLiteral("update Common set 任务来源='坏值' where ID='S2'"));
    f.dm->OpenListQuery(f.dm->BaseSql);
    count(*f.dm, QStringLiteral("分类"));
    const QStringList before = f.table();
    // The database refuses one of the new rows half way through the refill.
    f.folder.exec(QStringLiteral("create trigger refuse before insert on tongji when new.统计内容='坏值' "
                                 "begin select raise(abort, '拒绝写入'); end"));
    f.dm->aq1->first();
    try {
        count(*f.dm, QStringLiteral("任务来源"));
        QFAIL("the refused row must stop the count");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("拒绝写入")), qPrintable(e.message()));
    }
    QCOMPARE(f.table(), before);
    QVERIFY(f.dm->attj->isActive());
    QCOMPARE(f.dm->aq1->recNo(), 1);
}

void TestStatisticsCount::fieldOutsideTheFifteenIsRefused()
{
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"a"});
    count(*f.dm, QStringLiteral("分类"));
    QVERIFY_THROWS_EXCEPTION(AppError, count(*f.dm, QStringLiteral("成果名称")));
    QCOMPARE(f.table(), (QStringList{"a|1|100"}));
    QCOMPARE(fieldNamed(QStringLiteral("成果有无密级")), QStringLiteral("成果有无密级"));
    QCOMPARE(fieldNames().size(), 15);
}

void TestStatisticsCount::titles_data()
{
    QTest::addColumn<QStringList>("search"); // cb1, cb2, Edit1
    QTest::addColumn<QString>("field");      // empty: the titles on opening
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("chart");
    const QString y = QStringLiteral("2025");
    const QStringList searched{QStringLiteral("成果名称"), QStringLiteral("包含"), QStringLiteral("水稻")};
    QTest::newRow("opening") << QStringList() << QString() << y + "年澄岭省科技成果鉴定统计结果表"
                             << y + "年澄岭省科技成果鉴定统计结果图";
    QTest::newRow("opening with a search")
        << searched << QString() << y + "年澄岭省科技成果鉴定对[成果名称包含水稻]统计结果表"
        << y + "年澄岭省科技成果鉴定对[成果名称包含水稻]统计结果图";
    QTest::newRow("count") << QStringList() << "分类" << y + "年澄岭省科技成果鉴定按[分类]统计结果表"
                           << y + "年澄岭省科技成果鉴定按[分类]统计结果图";
    QTest::newRow("count with a search")
        << searched << "分类" << y + "年澄岭省科技成果鉴定对[成果名称包含水稻]按[分类]统计结果表"
        << y + "年澄岭省科技成果鉴定对[成果名称包含水稻]按[分类]统计结果图";
    QTest::newRow("search without a value")
        << QStringList{"成果名称", "包含", ""} << "密级" << y + "年澄岭省科技成果鉴定按[密级]统计结果表"
        << y + "年澄岭省科技成果鉴定按[密级]统计结果图";
}

void TestStatisticsCount::titles()
{
    QFETCH(QStringList, search);
    QFETCH(QString, field);
    QFETCH(QString, table);
    QFETCH(QString, chart);
    const SearchTexts texts{search.value(0), search.value(1), search.value(2)};
    const Titles t = field.isEmpty() ? openingTitles(QStringLiteral("2025"), texts)
                                     : countTitles(QStringLiteral("2025"), texts, field);
    QCOMPARE(t.table, table);
    QCOMPARE(t.chart, chart);
}

void TestStatisticsCount::titlesNameOnlyTheSearchTheListApplies_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("named");
    QTest::newRow("searched") << "searched" << true;
    QTest::newRow("searched and sorted") << "sorted" << true;
    QTest::newRow("typed, never searched") << "typed" << false;
    QTest::newRow("searched, then the whole year reloaded") << "reloaded" << false;
    QTest::newRow("searched, then other text typed") << "changed" << false;
}

void TestStatisticsCount::titlesNameOnlyTheSearchTheListApplies()
{
    QFETCH(QString, situation);
    QFETCH(bool, named);
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"a", "b"});
    const QVector<ListSearch::Column> run = ListSearch::descriptiveRun(*f.dm->aq1);
    const ListSearch::Column name = *std::find_if(
        run.cbegin(), run.cend(), [](const auto &c) { return c.name == QStringLiteral("成果名称"); });
    SearchTexts boxes{QStringLiteral("成果名称"), QStringLiteral("包含"), QStringLiteral("成果1")};
    if (situation != QLatin1String("typed"))
        QVERIFY(ListSearch::search(*f.dm, name, boxes.op, boxes.value));
    if (situation == QLatin1String("sorted"))
        QVERIFY(ListSearch::sort(*f.dm, QStringLiteral("流水号"), QStringLiteral("降序"), true));
    if (situation == QLatin1String("reloaded"))
        QVERIFY(ListSearch::reload(*f.dm));
    if (situation == QLatin1String("changed"))
        boxes.value = QStringLiteral("成果2");
    const SearchTexts applied = appliedSearch(*f.dm, boxes);
    QCOMPARE(applied.isFilled(), named);
    if (named)
        QCOMPARE(applied.value, boxes.value);
}

QTEST_GUILESS_MAIN(TestStatisticsCount)
#include "tst_statisticscount.moc"
