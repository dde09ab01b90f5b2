// The lists and the statistics result as Excel workbooks: what each cell holds and shows, the list's
// search and order, the titles, a file that appears whole or not at all, and cjt xlsx.

#include "ListFixture.h"
#include "app/XlsxWorkbook.h"
#include "register/AchievementActions.h"
#include "register/ListSearch.h"
#include "register/ListWorkbook.h"
#include "statistics/StatisticsWorkbook.h"
#include "support/XlsxReading.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

// Qt Test slots for the workbook writers and the cjt xlsx command; each slot builds its own
// fixture and writes into a QTemporaryDir that is removed afterwards.
class TestListWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void cellsKeepTheirKind_data();
    void cellsKeepTheirKind();
    void headerTitleAndFrame();
    void followsTheSearchAndOrder();
    void titles_data();
    void titles();
    void sheetNames_data();
    void sheetNames();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void replacesAnOldFileWhole();
    void statisticsResult();
    void cjtXlsx_data();
    void cjtXlsx();
};

namespace {

// One more achievement with the values whose kind matters: a postcode with a leading zero, a code of
// digits, a date before the year 1900 and one that is no date, an amount with four decimals.
void addKinds(ListFixture &f)
{
    // K1 has 流水号 20, so under the order by 流水号 below it follows the fixture's rows 1, 2, 3 and 10
    // and becomes data row 5.
    f.folder.exec(QStringLiteral(
                      "insert into Common (ID, 年度, 是否删除, 流水号, 成果名称, 研究起始时间, 研究终止时间, "
                      "成果第一完成单位_邮政编码, 成果第一完成单位_隶属省部_代码, 科研投入_国家投入, "
                      "科研投入_部门投入) values ('K1', '%1', 0, 20, '邮编 010010 的成果', '1899-05-01', "
                      "'不详', '010010', '0105', 1234.5678, 0)")
                      .arg(ListFixture::year()));
    // The list query is reopened so that it shows K1 and its rows come in a known order.
    f.dm->OpenListQuery(f.dm->BaseSql + QStringLiteral(" order by 流水号"));
}

// The sheet's column of a field of the list.
QString columnOf(const Query &list, const QString &field)
{
    // The sheet's columns follow the descriptive run: the field's index in the run gives its
    // letter, 0 giving A.
    const QStringList names = ListSearch::names(ListSearch::descriptiveRun(list));
    return xlsxColumnName(int(names.indexOf(field)));
}

XlsxSheet written(ListFixture &f, const QString &path)
{
    const ListWorkbook::Titles titles =
        ListWorkbook::titles(ListWorkbook::List::Main, ListFixture::year(), {});
    // A write failure is only printed; the caller then sees it in what readXlsx returns, such as
    // sheet.read.
    const QString failure = ListWorkbook::write(*f.dm->aq1, titles, path);
    if (!failure.isEmpty())
        qWarning() << failure;
    return readXlsx(path);
}

} // namespace

void TestListWorkbook::cellsKeepTheirKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row"); // 1-based among the list's rows (ordered by 流水号)
    QTest::addColumn<bool>("isText");
    QTest::addColumn<QString>("value"); // the text, or the number as written
    QTest::addColumn<QString>("format");

    // The running number is written as a number with format 0.
    QTest::newRow("running number") << "流水号" << 2 << false << "2"
                                    << "0";
    QTest::newRow("name with a quote") << "成果名称" << 2 << true << "O'Brien 水稻"
                                       << "";
    // The first row's date 2005-03-01 is written as the Excel day number 38412 with format
    // yyyy/m/d, not as text.
    QTest::newRow("date as a date") << "研究起始时间" << 1 << false << "38412"
                                    << "yyyy/m/d";
    // A date before March 1900 is written as text in the shown form 1899/5/1 instead of as a day
    // number.
    QTest::newRow("date before March 1900 as text") << "研究起始时间" << 5 << true << "1899/5/1"
                                                    << "";
    // Stored text that is no date is written as the same text.
    QTest::newRow("stored text that is no date") << "研究终止时间" << 5 << true << "不详"
                                                 << "";
    // Digit-only codes stay text, so leading zeros such as 010010 and 0105 are kept.
    QTest::newRow("postcode keeps its zero") << "成果第一完成单位_邮政编码" << 5 << true << "010010"
                                             << "";
    QTest::newRow("code of digits stays text") << "成果第一完成单位_隶属省部_代码" << 5 << true << "0105"
                                               << "";
    // Amounts are numbers with format 0.0000; 1234.5678 keeps all four decimals.
    QTest::newRow("amount with four decimals") << "科研投入_国家投入" << 5 << false << "1234.5678"
                                               << "0.0000";
    QTest::newRow("amount of a half") << "科研投入_国家投入" << 1 << false << "12.5"
                                      << "0.0000";
    // A zero amount still gets a cell; only empty values are left without one.
    QTest::newRow("zero amount is written") << "科研投入_部门投入" << 5 << false << "0"
                                            << "0.0000";
}

void TestListWorkbook::cellsKeepTheirKind()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(bool, isText);
    QFETCH(QString, value);
    QFETCH(QString, format);
    ListFixture f;
    addKinds(f);
    QTemporaryDir out;
    const XlsxSheet sheet = written(f, out.filePath(QStringLiteral("list.xlsx")));
    QVERIFY(sheet.read);
    // row counts from 1, so data row 1 lands in sheet row firstDataRow + 1; headerTitleAndFrame
    // shows the first data row is 3.
    const QString ref = columnOf(*f.dm->aq1, field) + QString::number(XlsxWorkbook::firstDataRow + row);
    QVERIFY2(sheet.has(ref), qPrintable(ref));
    const XlsxCell cell = sheet.cell(ref);
    QCOMPARE(cell.isText, isText);
    QCOMPARE(cell.text, value);
    QCOMPARE(cell.format, format);
}

// Row 1 the title, row 2 the grid's column names (frozen with the title, under an autofilter over the
// whole table), empty values without a cell.
void TestListWorkbook::headerTitleAndFrame()
{
    ListFixture f;
    addKinds(f);
    QTemporaryDir out;
    const XlsxSheet sheet = written(f, out.filePath(QStringLiteral("list.xlsx")));
    QVERIFY(sheet.read);
    const QStringList names = ListSearch::names(ListSearch::descriptiveRun(*f.dm->aq1));
    QCOMPARE(names.first(), QStringLiteral("流水号"));
    // Row 2 holds every descriptive-run name in run order, starting in column A.
    for (int c = 0; c < names.size(); ++c)
        QCOMPARE(sheet.cell(xlsxColumnName(c) + QStringLiteral("2")).text, names.at(c));
    // No header cell follows the last column.
    QVERIFY(!sheet.has(xlsxColumnName(int(names.size())) + QStringLiteral("2")));
    // The title counts five items, the fixture's four plus K1.
    const QString title = ListFixture::year() + QStringLiteral("年度科技成果列表，共 5 项");
    QCOMPARE(sheet.cell(QStringLiteral("A1")).text, title);
    QCOMPARE(sheet.title, title);
    QCOMPARE(sheet.sheetName, ListFixture::year() + QStringLiteral("年度科技成果"));
    QCOMPARE(sheet.frozenRows, 2);
    // The autofilter runs from A2 to the last column on row 7, i.e. row 2 plus five data rows.
    QCOMPARE(sheet.autofilter,
             QStringLiteral("A2:") + xlsxColumnName(int(names.size()) - 1) + QStringLiteral("7"));
    QCOMPARE(sheet.lastRow, 7);
    // A3 (流水号 1) has no termination date.
    QVERIFY(!sheet.has(columnOf(*f.dm->aq1, QStringLiteral("研究终止时间")) + QStringLiteral("3")));
}

void TestListWorkbook::followsTheSearchAndOrder()
{
    ListFixture f;
    const QVector<ListSearch::Column> run = ListSearch::descriptiveRun(*f.dm->aq1);
    const auto name = std::find_if(run.cbegin(), run.cend(), [](const ListSearch::Column &c) {
        return c.name == QStringLiteral("成果名称");
    });
    // 信息 finds A1 and a3; the descending sort puts 流水号 3 in row 3 and 1 in row 4.
    QVERIFY(ListSearch::search(*f.dm, *name, QStringLiteral("包含"), QStringLiteral("信息")));
    QVERIFY(ListSearch::sort(*f.dm, QStringLiteral("流水号"), QStringLiteral("降序"), true));
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("search.xlsx"));
    const ListWorkbook::Titles titles =
        ListWorkbook::titles(ListWorkbook::List::Main, ListFixture::year(),
                             {QStringLiteral("成果名称"), QStringLiteral("包含"), QStringLiteral("信息")});
    // An empty string from write means success.
    QCOMPARE(ListWorkbook::write(*f.dm->aq1, titles, path), QString());
    const XlsxSheet sheet = readXlsx(path);
    QCOMPARE(sheet.lastRow, 4);
    QCOMPARE(sheet.cell(QStringLiteral("A3")).text, QStringLiteral("3"));
    QCOMPARE(sheet.cell(QStringLiteral("A4")).text, QStringLiteral("1"));
    // The search texts handed to titles appear in the title as （检索：field op value）.
    QVERIFY(sheet.cell(QStringLiteral("A1")).text.contains(QStringLiteral("（检索：成果名称 包含 信息）")));
}

void TestListWorkbook::titles_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("title");
    // A search adds （检索结果） to the sheet name and （检索：field op value） to the title.
    QTest::newRow("main") << int(ListWorkbook::List::Main) << false << "2026年度科技成果"
                          << "2026年度科技成果列表";
    QTest::newRow("main searched") << int(ListWorkbook::List::Main) << true << "2026年度科技成果（检索结果）"
                                   << "2026年度科技成果列表（检索：成果名称 包含 水稻）";
    QTest::newRow("recycle bin") << int(ListWorkbook::List::Recycle) << false << "2026年度回收站"
                                 << "2026年度回收站中的科技成果";
    QTest::newRow("unappraised searched")
        << int(ListWorkbook::List::Unappraised) << true << "2026年度未鉴定科技成果（检索结果）"
        << "2026年度未鉴定科技成果（检索：成果名称 包含 水稻）";
}

void TestListWorkbook::titles()
{
    QFETCH(int, list);
    QFETCH(bool, searched);
    QFETCH(QString, sheet);
    QFETCH(QString, title);
    const ListSearch::SearchTexts search =
        searched ? ListSearch::SearchTexts{QStringLiteral("成果名称"), QStringLiteral("包含"),
                                           QStringLiteral("水稻")}
                 : ListSearch::SearchTexts{};
    const ListWorkbook::Titles t =
        ListWorkbook::titles(ListWorkbook::List(list), QStringLiteral("2026"), search);
    QCOMPARE(t.sheet, sheet);
    QCOMPARE(t.title, title);
    // suggestedFileName turns / and : into _ and appends .xlsx.
    QCOMPARE(ListWorkbook::suggestedFileName(QStringLiteral("a/b:c")), QStringLiteral("a_b_c.xlsx"));
}

void TestListWorkbook::sheetNames_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "2026年度回收站"
                           << "2026年度回收站";
    // Each of [ ] : * ? / and backslash becomes _, so the length stays the same.
    QTest::newRow("characters Excel refuses") << "a[b]:c*d?e/f\\g"
                                              << "a_b__c_d_e_f_g";
    // Names are cut to 31 characters.
    QTest::newRow("cut to 31") << QString(40, QChar(u'字')) << QString(31, QChar(u'字'));
    // 𠀀 takes two UTF-16 units, so keeping it would exceed 31; it is dropped whole instead of
    // leaving half of it.
    QTest::newRow("never half a character")
        << QString(30, QLatin1Char('x')) + QStringLiteral("𠀀") << QString(30, QLatin1Char('x'));
    // A name with only blanks becomes Sheet1.
    QTest::newRow("empty") << "  "
                           << "Sheet1";
}

void TestListWorkbook::sheetNames()
{
    QFETCH(QString, wanted);
    QFETCH(QString, expected);
    QCOMPARE(XlsxWorkbook::sheetNameFor(wanted), expected);
}

void TestListWorkbook::failureLeavesNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to a scratch folder
    QTest::newRow("folder that does not exist") << "missing/list.xlsx";
    QTest::newRow("a folder in the file's place") << "taken.xlsx";
}

void TestListWorkbook::failureLeavesNothing()
{
    QFETCH(QString, target);
    ListFixture f;
    QTemporaryDir out;
    // taken.xlsx is made as a folder, so the second row's target cannot be written as a file.
    QDir(out.path()).mkdir(QStringLiteral("taken.xlsx"));
    const QString path = out.filePath(target);
    const QString failure = ListWorkbook::write(
        *f.dm->aq1, ListWorkbook::titles(ListWorkbook::List::Main, QStringLiteral("2026"), {}), path);
    QVERIFY(!failure.isEmpty());
    QVERIFY(!QFileInfo(path).isFile());
    // After the failure only the folder made above remains, so no partial or temporary file is
    // left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("taken.xlsx")});
}

void TestListWorkbook::replacesAnOldFileWhole()
{
    ListFixture f;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("list.xlsx"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an old file");
    old.close();
    // lastRow 6 is title, header and the fixture's four rows, so nothing from the old bytes
    // remains.
    QCOMPARE(written(f, path).lastRow, 6);
    // Only list.xlsx is left, with no temporary file beside it.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("list.xlsx")});
}

void TestListWorkbook::statisticsResult()
{
    StatisticsCount::Result result;
    // Rows hold the content, the count and the percentage text; the empty content tests the
    // placeholder written for it.
    result.rows = {{QString(), 1, QStringLiteral("12.5")},
                   {QStringLiteral("010"), 3, QStringLiteral("37.5")},
                   {QStringLiteral("水稻"), 4, QStringLiteral("50")}};
    result.total = 8;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("stats.xlsx"));
    QCOMPARE(StatisticsWorkbook::write(
                 result, QStringLiteral("2026年按[分类]统计结果表"),
                 StatisticsWorkbook::sheetName(QStringLiteral("2026"), QStringLiteral("分类")), path),
             QString());
    const XlsxSheet sheet = readXlsx(path);
    // The sheet name is built from the year and 分类, without the brackets of the title.
    QCOMPARE(sheet.sheetName, QStringLiteral("2026年度按分类统计"));
    QCOMPARE(sheet.cell(QStringLiteral("A1")).text, QStringLiteral("2026年按[分类]统计结果表"));
    const QStringList header{sheet.cell(QStringLiteral("A2")).text, sheet.cell(QStringLiteral("B2")).text,
                             sheet.cell(QStringLiteral("C2")).text};
    QCOMPARE(header, (QStringList{QStringLiteral("统计内容"), QStringLiteral("统计结果"),
                                  QStringLiteral("统计结果/总数*100")}));
    // Empty content is written as （空白）.
    QCOMPARE(sheet.cell(QStringLiteral("A3")).text, QStringLiteral("（空白）"));
    QCOMPARE(sheet.cell(QStringLiteral("A4")).text, QStringLiteral("010"));
    // 010 is written as text so its leading zero stays.
    QVERIFY(sheet.cell(QStringLiteral("A4")).isText);
    QCOMPARE(sheet.cell(QStringLiteral("B5")).number, 4.0);
    QCOMPARE(sheet.cell(QStringLiteral("C4")).number, 37.5);
    // The percentage column is numeric with format 0.00.
    QCOMPARE(sheet.cell(QStringLiteral("C4")).format, QStringLiteral("0.00"));
    QCOMPARE(sheet.cell(QStringLiteral("A6")).text, QStringLiteral("合计"));
    // The total row 合计 follows the data in row 6 with the given total 8.
    QCOMPARE(sheet.cell(QStringLiteral("B6")).number, 8.0);
    // The autofilter covers the header and the data rows through the total row, A2:C6.
    QCOMPARE(sheet.autofilter, QStringLiteral("A2:C6"));
}

void TestListWorkbook::cjtXlsx_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");    // a part of stdout on success, of stderr on failure
    QTest::addColumn<QStringList>("ids"); // 流水号 of the rows written

    // The main list writes the fixture's four rows in 流水号 order.
    QTest::newRow("main list") << QStringList{} << 0 << "已导出 4 项成果" << QStringList{"1", "2", "3", "10"};
    QTest::newRow("searched") << QStringList{"--where", "成果名称 包含 信息"} << 0 << "已导出 2 项成果"
                              << QStringList{"1", "3"};
    QTest::newRow("recycle bin") << QStringList{"--list", "recycle"} << 0 << "已导出 1 项成果"
                                 << QStringList{"4"};
    // --list and --where combine: the unappraised list narrowed to 流水号 above 2.
    QTest::newRow("unappraised") << QStringList{"--list", "unappraised", "--where", "流水号 大于 2"} << 0
                                 << "已导出 2 项成果" << QStringList{"3", "10"};
    QTest::newRow("unknown list") << QStringList{"--list", "bin"} << 1 << "--list 应为" << QStringList{};
    QTest::newRow("unknown field") << QStringList{"--where", "名称 包含 信息"} << 1 << "不是成果列表中的字段"
                                   << QStringList{};
    // An empty --out overrides the default path, because the slot adds --out only when the options
    // lack it.
    QTest::newRow("no file named") << QStringList{"--out", ""} << 1 << "请用 --out" << QStringList{};
}

void TestListWorkbook::cjtXlsx()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(QStringList, ids);
    ListFixture f;
    f.dm.reset(); // cjt opens the folder itself
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("out.xlsx"));
    QStringList args{QStringLiteral("xlsx"), QStringLiteral("--program-folder"), f.folder.path(),
                     QStringLiteral("--year"), ListFixture::year()};
    // The scratch path is supplied unless the row names its own --out.
    if (!options.contains(QStringLiteral("--out")))
        args << QStringLiteral("--out") << path;
    QProcess cjt;
    cjt.start(QStringLiteral(CJT_EXECUTABLE), args + options);
    // Waits up to 120 seconds for cjt to finish.
    QVERIFY(cjt.waitForFinished(120000));
    QCOMPARE(cjt.exitCode(), status);
    // Success text is read from stdout and failure text from stderr, matching the said column.
    const QString text =
        QString::fromUtf8(status == 0 ? cjt.readAllStandardOutput() : cjt.readAllStandardError());
    QVERIFY2(text.contains(said), qPrintable(text));
    if (status != 0) {
        // A failed run must leave no file at the output path.
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    const XlsxSheet sheet = readXlsx(path);
    QStringList written;
    // Data rows start at row 3, and column A holds 流水号, the list's first column.
    for (int row = 3; row <= sheet.lastRow; ++row)
        written << sheet.cell(QStringLiteral("A") + QString::number(row)).text;
    QCOMPARE(written, ids);
}

QTEST_GUILESS_MAIN(TestListWorkbook)
#include "tst_listworkbook.moc"
