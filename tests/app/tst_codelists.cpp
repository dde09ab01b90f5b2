// The code lists: the shipped files meet the rules every imported file must meet, hold the entries the
// forms expect, and come out of a new database exactly as the tree picker walks them; faulty files are
// refused with their line and reason.

#include "app/AppError.h"
#include "app/CodeLists.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/Query.h"
#include "app/SqlText.h"
#include "support/TestDatabase.h"

#include <QtTest>

using CodeLists::Entry;
using CodeLists::List;

class TestCodeLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyListIsShipped();
    void fixedListsHoldTheFormsLegends_data();
    void fixedListsHoldTheFormsLegends();
    void standardListsAreComplete();
    void titleSeriesHaveTitles();
    void pickerWalkGivesTheFilesTree();
    void spreadsheetFilesAreRead();
    void faultyFilesAreRefused_data();
    void faultyFilesAreRefused();

private:
    QHash<QString, List> m_shipped;
};

namespace {

QStringList codesAndTexts(const List &list)
{
    QStringList out;
    for (const Entry &e : list.entries)
        out << e.code + QLatin1Char(' ') + e.text;
    return out;
}

QVector<const Entry *> childrenOf(const List &list, const QString &parent)
{
    QVector<const Entry *> out;
    for (const Entry &e : list.entries)
        if (e.parent == parent)
            out << &e;
    return out;
}

List parseText(const QString &fileName, const QString &text)
{
    return CodeLists::parse(fileName, text.toUtf8());
}

} // namespace

void TestCodeLists::initTestCase()
{
    for (const List &list : CodeLists::shipped()) // throws on the first file that breaks a rule
        m_shipped.insert(list.number, list);
}

void TestCodeLists::everyListIsShipped()
{
    for (int n = 1; n <= 22; ++n) {
        const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (n == 3) {
            QVERIFY(!m_shipped.contains(number)); // not used by the program
            continue;
        }
        QVERIFY2(m_shipped.contains(number), qPrintable(number));
        QCOMPARE(m_shipped.value(number).fileName, CodeLists::fileNameFor(number));
    }
}

void TestCodeLists::fixedListsHoldTheFormsLegends_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("02 task sources") << "02" << QStringList{"01 国家计划", "02 部门计划", "03 省计划",
                                                            "04 部门基金", "05 地方基金", "06 民间基金",
                                                            "07 国际合作", "08 横向委托", "09 地市计划",
                                                            "10 厅局计划", "11 自选",     "12 其他"};
    QTest::newRow("04 unit attributes")
        << "04" << QStringList{"1 独立科研机构", "2 大专院校", "3 工矿企业", "4 集体个体", "5 其他"};
    // The first entry means unclassified: choosing it disables the secrecy level.
    QTest::newRow("06 classified") << "06" << QStringList{"0 无", "1 有"};
    QTest::newRow("07 secrecy") << "07" << QStringList{"1 秘密", "2 机密", "3 绝密"};
    QTest::newRow("15 sexes") << "15" << QStringList{"1 男", "2 女"};
}

void TestCodeLists::fixedListsHoldTheFormsLegends()
{
    QFETCH(QString, number);
    QFETCH(QStringList, entries);
    QCOMPARE(codesAndTexts(m_shipped.value(number)), entries);
}

void TestCodeLists::standardListsAreComplete()
{
    // 13: three groups a person tells apart; the provinces are those of list 14, with the same codes.
    const List &affiliations = m_shipped.value(QStringLiteral("13"));
    const QVector<const Entry *> groups = childrenOf(affiliations, QString());
    QCOMPARE(groups.size(), 3);
    QStringList provinces13, provinces14;
    for (const Entry *e : childrenOf(affiliations, groups.first()->code))
        provinces13 << e->code + e->text;
    for (const Entry *e : childrenOf(m_shipped.value(QStringLiteral("14")), QString()))
        provinces14 << e->code + e->text;
    QCOMPARE(provinces13.size(), 34);
    QCOMPARE(provinces13, provinces14);
    for (const Entry *g : groups)
        QVERIFY2(!childrenOf(affiliations, g->code).isEmpty(), qPrintable(g->text));
    // The central departments that own most research units can be picked: a university under 教育部,
    // an institute under 农业农村部 or 中国科学院.
    QStringList departments;
    for (const Entry *e : childrenOf(affiliations, groups.at(1)->code))
        departments << e->text;
    for (const char *name :
         {"教育部", "科学技术部", "工业和信息化部", "农业农村部", "国家卫生健康委员会", "自然资源部",
          "生态环境部", "水利部", "国家林业和草原局", "中国科学院", "中国社会科学院", "中国工程院"})
        QVERIFY2(departments.contains(QString::fromUtf8(name)), name);

    // 14: every province except the municipalities and the three special regions has prefecture-level
    // units below it, coded within the province.
    const List &regions = m_shipped.value(QStringLiteral("14"));
    for (const Entry *p : childrenOf(regions, QString())) {
        const QVector<const Entry *> below = childrenOf(regions, p->code);
        QVERIFY2(!below.isEmpty() || p->code.startsWith(QLatin1Char('7')) ||
                     p->code.startsWith(QLatin1Char('8')),
                 qPrintable(p->text));
        for (const Entry *c : below)
            QCOMPARE(c->code.left(2), p->code.left(2));
    }

    // 21: the 62 first-level subjects; second-level codes extend their parent's by two digits.
    const List &subjects = m_shipped.value(QStringLiteral("21"));
    QCOMPARE(childrenOf(subjects, QString()).size(), 62);
    for (const Entry &e : subjects.entries)
        if (e.depth == 2)
            QVERIFY2(e.code.size() == 5 && e.code.startsWith(e.parent), qPrintable(e.code));

    // 22: the 22 basic classes in their order; every class has its second level, and every class of T
    // has its third level.
    const List &library = m_shipped.value(QStringLiteral("22"));
    QString top;
    for (const Entry *e : childrenOf(library, QString())) {
        top += e->code;
        QVERIFY2(!childrenOf(library, e->code).isEmpty(), qPrintable(e->code));
    }
    QCOMPARE(top, QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ"));
    const QVector<const Entry *> industry = childrenOf(library, QStringLiteral("T"));
    QCOMPARE(industry.size(), 16);
    for (const Entry *e : industry)
        QVERIFY2(!childrenOf(library, e->code).isEmpty(), qPrintable(e->code));

    // 08: the 20 sections of the industry classification.
    QString sections;
    for (const Entry &e : m_shipped.value(QStringLiteral("08")).entries)
        sections += e.code;
    QCOMPARE(sections, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
}

void TestCodeLists::titleSeriesHaveTitles()
{
    // Each series is followed by titles of its own, so the series check refuses a series and accepts a
    // title: the query the editors run finds exactly one row for a series text.
    const List &titles = m_shipped.value(QStringLiteral("12"));
    QStringList series;
    for (qsizetype i = 0; i < titles.entries.size(); ++i) {
        const Entry &e = titles.entries.at(i);
        if (e.code.size() != 2)
            continue;
        series << e.text;
        QVERIFY2(i + 1 < titles.entries.size() && titles.entries.at(i + 1).code.size() > 2,
                 qPrintable(e.text));
    }
    for (const char *expected :
         {"工程技术", "高等学校教师", "科学研究", "卫生技术", "农业技术", "经济", "会计", "统计"})
        QVERIFY2(series.contains(QString::fromUtf8(expected)), expected);

    TestProgramFolder folder;
    for (const QString &text : {QStringLiteral("工程技术"), QStringLiteral("高级工程师")}) {
        const QString rows =
            folder.scalar(QStringLiteral("select group_concat(编码) from codeb where 内容=") +
                          SqlText::quoted(text) + QStringLiteral(" and 代码表编号='12'"));
        QCOMPARE(rows.size() == 2, text == QStringLiteral("工程技术"));
    }
}

void TestCodeLists::pickerWalkGivesTheFilesTree()
{
    // A new database, read with the tree picker's own queries through the engine: the top level, then
    // every node that shows an expand button. The picker must meet each entry of the file once, under
    // its parent, in the file's order, with an expand button exactly where entries lie below.
    TestProgramFolder folder;
    Connection connection;
    connection.setConnectionString(
        ConnectionString::forFile(folder.databasePath(), DatabaseFile::programPassword()));
    connection.open();
    Query q(&connection);
    for (const QString &number :
         {QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("21"), QStringLiteral("22")}) {
        const List &list = m_shipped.value(number);
        const QString inList = QStringLiteral("代码表编号='") + number + QLatin1Char('\'');
        int met = 0;
        // (node code or empty for the top, picker SQL)
        QList<QPair<QString, QString>> pending{{QString(), QStringLiteral("select * from codeb where ") +
                                                               inList +
                                                               QStringLiteral(" and 深度=1 order by 代码")}};
        while (!pending.isEmpty()) {
            const auto [node, sql] = pending.takeFirst();
            q.close();
            q.setSql(sql);
            q.open();
            const QVector<const Entry *> expected = childrenOf(list, node);
            QCOMPARE(q.recordCount(), int(expected.size()));
            int i = 0;
            for (q.first(); !q.eof(); q.next(), ++i) {
                const Entry &e = *expected.at(i);
                QCOMPARE(q.text(QStringLiteral("编码")) + QLatin1Char('-') + q.text(QStringLiteral("内容")),
                         e.code + QLatin1Char('-') + e.text);
                QCOMPARE(q.text(QStringLiteral("下级")) == QLatin1String("1"), e.hasChildren);
                ++met;
                if (!e.hasChildren)
                    continue;
                Query level(&connection);
                level.setSql(QStringLiteral("select * from codeb where 编码=") + SqlText::quoted(e.code) +
                             QStringLiteral(" and ") + inList + QStringLiteral(" order by 代码"));
                level.open();
                const qint64 d = level.integer(QStringLiteral("深度"));
                QCOMPARE(d, qint64(e.depth));
                pending.append({e.code, QStringLiteral("select * from codeb where 上级编码%1=").arg(d) +
                                            SqlText::quoted(e.code) +
                                            QStringLiteral(" and 深度=%1 and ").arg(d + 1) + inList +
                                            QStringLiteral(" order by 代码")});
            }
        }
        QCOMPARE(met, int(list.entries.size()));
    }
}

void TestCodeLists::spreadsheetFilesAreRead()
{
    // What a spreadsheet writes: a byte order mark, CRLF, empty columns on the right, blank lines, a
    // quoted text with a comma and a quote; and a child listed before its parent.
    const QString text = QStringLiteral("\xFEFF编码,内容,上级编码,,\r\n"
                                        "A1,子类,A,,\r\n"
                                        "\r\n"
                                        "A,\"甲类，\"\"总\"\" ,说明\",,\r\n"
                                        "A11,孙类,A1\r\n"
                                        ",,,\r\n"
                                        "B,乙类,\r\n");
    const List list = parseText(QStringLiteral("22-中图分类.csv"), text);
    QCOMPARE(list.number, QStringLiteral("22"));
    QCOMPARE(codesAndTexts(list), (QStringList{"A1 子类", "A 甲类，\"总\" ,说明", "A11 孙类", "B 乙类"}));
    const Entry &grandchild = list.entries.at(2);
    QCOMPARE(grandchild.line, 5);
    QCOMPARE(grandchild.depth, 3);
    QCOMPARE(grandchild.ancestors, (QStringList{"A", "A1"}));
    QVERIFY(list.entries.at(0).hasChildren && list.entries.at(1).hasChildren &&
            !list.entries.at(3).hasChildren);

    // The export writes what the import reads back unchanged.
    const List again = CodeLists::parse(list.fileName, CodeLists::toCsv(list));
    QCOMPARE(codesAndTexts(again), codesAndTexts(list));
    for (qsizetype i = 0; i < list.entries.size(); ++i)
        QCOMPARE(again.entries.at(i).parent, list.entries.at(i).parent);

    // A blank code in a flat list is allowed (the drop-down shows the text alone).
    QCOMPARE(parseText(QStringLiteral("05-单位及部门.csv"), QStringLiteral("编码,内容\n,未定\n001,某厅\n"))
                 .entries.size(),
             2);
}

void TestCodeLists::faultyFilesAreRefused_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line"); // 0: the file as a whole
    QTest::addColumn<QString>("reason");
    const QString flat = QStringLiteral("02-任务来源.csv"), tree = QStringLiteral("14-所在地区.csv"),
                  titles = QStringLiteral("12-技术职称.csv");
    const auto add = [](const char *name, const QString &file, const QString &text, int line,
                        const char *reason) {
        QTest::newRow(name) << file << text.toUtf8() << line << QString::fromUtf8(reason);
    };
    add("name without list number", QStringLiteral("任务来源.csv"),
        QStringLiteral("编码,内容\n01,国家计划\n"), 0, "文件名");
    for (const char *number : {"00", "03", "23", "99"})
        add(qPrintable(QStringLiteral("list %1, which the program does not read").arg(QLatin1String(number))),
            QLatin1String(number) + QStringLiteral("-代码表.csv"), QStringLiteral("编码,内容\n01,甲\n"), 0,
            "程序不使用编号为");
    QTest::newRow("not UTF-8") << flat << QByteArray("\xB1\xE0\xC2\xEB,\xC4\xDA\xC8\xDD\n") << 0
                               << QStringLiteral("UTF-8");
    add("wrong header", flat, QStringLiteral("代码,名称\n01,国家计划\n"), 1, "标题行");
    add("no entries", flat, QStringLiteral("编码,内容,上级编码\n\n"), 0, "没有任何代码");
    add("unclosed quote", flat, QStringLiteral("编码,内容\n01,国家计划\n02,\"部门计划\n03,省计划\n"), 3,
        "引号");
    add("extra column", flat, QStringLiteral("编码,内容\n01,国家计划,,多余\n"), 2, "栏");
    add("empty text", flat, QStringLiteral("编码,内容\n01,国家计划\n02, \n"), 3, "不能为空");
    add("line break in text", flat, QStringLiteral("编码,内容\n01,\"国家\n计划\"\n"), 2, "控制字符");
    add("dash in code", flat, QStringLiteral("编码,内容\n01,国家计划\n02-1,部门计划\n"), 3, "“-”");
    add("repeated code", flat, QStringLiteral("编码,内容\n01,国家计划\n02,部门计划\n01,省计划\n"), 4,
        "与第 2 行重复");
    add("parent in a flat list", flat, QStringLiteral("编码,内容,上级编码\n01,国家计划\n02,部门计划,01\n"), 3,
        "不分层");
    add("numbers out of order", flat, QStringLiteral("编码,内容\n01,国家计划\n03,省计划\n02,部门计划\n"), 4,
        "应排在第 3 行");
    add("lost leading zero", flat, QStringLiteral("编码,内容\n08,横向委托\n9,地市计划\n10,厅局计划\n"), 3,
        "位数");
    add("tree code missing", tree, QStringLiteral("编码,内容,上级编码\n110000,北京市,\n,东城区,110000\n"), 3,
        "不能为空");
    add("unknown parent", tree,
        QStringLiteral("编码,内容,上级编码\n130000,河北省,\n130100,石家庄市,139000\n"), 3, "“139000”");
    add("parents in a loop", tree,
        QStringLiteral("编码,内容,上级编码\n110000,北京市,\n130100,石家庄市,130200\n130200,唐山市,130100\n"),
        3, "循环");
    add("siblings out of order", tree,
        QStringLiteral(
            "编码,内容,上级编码\n130000,河北省,\n130200,唐山市,130000\n140000,山西省,\n140100,太原市,140000\n"
            "130100,石家庄市,130000\n"),
        6, "应排在第 3 行");
    add("too deep", QStringLiteral("22-中图分类.csv"),
        QStringLiteral(
            "编码,内容,上级编码\nT,1,\nTP,2,T\nTP3,3,TP\nTP31,4,TP3\nTP311,5,TP31\nTP311.1,6,TP311\n"),
        7, "层次超过 5 级");
    add("title before any series", titles, QStringLiteral("编码,内容\n0101,正高级工程师\n"), 2, "职务系列");
    add("one-character title code", titles, QStringLiteral("编码,内容\n01,工程技术\n1,正高级工程师\n"), 3,
        "两位");
    add("title outside its series", titles,
        QStringLiteral("编码,内容\n01,工程技术\n0101,正高级工程师\n02,高等学校教师\n0102,教授\n"), 5,
        "“02”（第 4 行）");
    add("series named like a title", titles,
        QStringLiteral("编码,内容\n01,工程技术\n0101,工程师\n02,工程师\n0201,助理工程师\n"), 4,
        "与第 3 行相同");
}

void TestCodeLists::faultyFilesAreRefused()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    QFETCH(QString, reason);
    try {
        CodeLists::parse(fileName, content);
        QFAIL("accepted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("“%1”").arg(fileName)), qPrintable(e.message()));
        QVERIFY2(line == 0 ? !e.message().contains(QStringLiteral("行："))
                           : e.message().contains(QStringLiteral("第 %1 行：").arg(line)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestCodeLists)
#include "tst_codelists.moc"
