// The six templates: their bookmarks, their paper, their fixed texts, and the copies the program carries.

#include "DocumentTestSupport.h"
#include "documents/Templates.h"

#include <QtTest>

// Registering the type lets QList<Page> serve as a data column and be fetched.
Q_DECLARE_METATYPE(DocxInspect::Page)

class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    void bookmarksAndPaper_data();
    void bookmarksAndPaper();
    void fillingInstructions_data();
    void fillingInstructions();
    void carriedTemplatesAreTheBuiltOnes();
};

namespace {

using Page = DocxInspect::Page;

// Empty parts are skipped, so doubled or trailing spaces never produce an empty bookmark name.
QStringList words(const char *spaceSeparated)
{
    return QString::fromUtf8(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

DocxInspect inspect(const QString &name)
{
    return DocxInspect(Templates::dotx(name));
}

} // namespace

void TestTemplates::bookmarksAndPaper_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("bookmarks");
    QTest::addColumn<QList<Page>>("sections");

    // Sizes and margins are in twentieths of a point: 11906 x 16838 is A4 portrait, and 1417 is
    // about 2.5 cm on every side.
    const Page a4p25{11906, 16838, false, 1417, 1417, 1417, 1417};
    const Page a4l25{16838, 11906, true, 1417, 1417, 1417, 1417};
    QTest::newRow("application")
        << QStringLiteral("sqb")
        << words("成果名称_fu 完成单位_fu 申请鉴定单位_单位名称_fu 申请鉴定日期 申请组织鉴定单位 "
                 "组织鉴定单位受理日期 经办人 成果名称 研究起始时间 研究终止时间 申请鉴定单位_单位名称 "
                 "申请鉴定单位_隶属省部_代码 申请鉴定单位_隶属省部_名称 申请鉴定单位_所在地区_代码 "
                 "申请鉴定单位_所在地区_名称 申请鉴定单位_单位属性 申请鉴定单位_联系人 "
                 "申请鉴定单位_邮政编码 申请鉴定单位_联系电话1 申请鉴定单位_联系电话2 "
                 "申请鉴定单位_通信地址 任务来源 成果有无密级 密级 内容简介1_fu 内容简介2_fu "
                 "技术资料目录 主要研制人员名单_fu 申请鉴定单位意见 主管业务部门意见 任务下达单位意见 "
                 "组织鉴定单位意见 鉴定形式")
        << QList<Page>{a4p25, a4p25, a4l25, a4p25, a4p25}; // the cover is a section of its own
    const Page jdzsPortrait{11906, 16838, false, 1134, 1797, 1134, 1797};
    const Page jdzsLandscape{16838, 11906, true, 1797, 1134, 1797, 1134};
    QTest::newRow("certificate")
        << QStringLiteral("jdzs")
        << words("成果登记_登记号_djb 成果登记_批准日期_djb 鉴定证书编号 成果名称 完成单位_fu 鉴定形式 "
                 "组织鉴定单位 鉴定日期 鉴定批准日期 简要技术说明及主要技术性能指标 推广应用前景与措施 "
                 "主要技术文件目录及来源 鉴定委员会专家测试报告 鉴定意见 主持鉴定单位意见 "
                 "组织鉴定单位意见 科技成果完成单位情况_fu 主要研制人员名单_fu 鉴定委员会名单_fu")
        << QList<Page>{jdzsPortrait, jdzsPortrait, jdzsLandscape, jdzsPortrait};
    const Page hsbPage{11906, 16838, false, 1440, 1800, 1440, 1800};
    QTest::newRow("review")
        << QStringLiteral("hsb")
        << words(
               "成果名称_fu 完成单位_fu 组织鉴定单位_fu 送审日期 函审专家姓名 出生年月 技术职务 文化程度学位 "
               "所学专业 现从事专业 专家所在单位_单位名称 专家所在单位_隶属省部_代码 "
               "专家所在单位_隶属省部_名称 专家所在单位_所在地区_代码 专家所在单位_所在地区_名称 "
               "专家所在单位_邮政编码 专家所在单位_联系电话1 专家所在单位_联系电话2 "
               "专家所在单位_通信地址 函审成果内容简介1_fu 函审成果内容简介2_fu 技术资料目录_fu 函审意见")
        << QList<Page>{hsbPage, hsbPage};
    QTest::newRow("entrustment")
        << QStringLiteral("wts")
        << words("澄科鉴委字 项目名称 任务来源 计划类别及编号 起始时间 终止时间 项目承担单位 受委托鉴定单位 "
                 "委托单位经办人 委托单位审批人 委托日期 澄科鉴委字_fu 受委托鉴定单位_fu 项目名称_fu1 "
                 "任务来源_fu1 委托日期_fu")
        << QList<Page>{{23811, 16838, true, 1797, 1440, 1797, 1440}};
    const Page registerPage{16838, 11906, true, 1797, 1440, 1797, 1440};
    QTest::newRow("hosted register") << QStringLiteral("zcjdxmb") << words("开始")
                                     << QList<Page>{registerPage};
    QTest::newRow("entrusted register")
        << QStringLiteral("wtjdxmb") << words("开始") << QList<Page>{registerPage};
}

void TestTemplates::bookmarksAndPaper()
{
    QFETCH(QString, name);
    QFETCH(QStringList, bookmarks);
    QFETCH(QList<Page>, sections);
    const DocxInspect t = inspect(name);
    QStringList found = t.bookmarkNames();
    // Comparing counts before sorting gives a clear message when a bookmark is missing or extra;
    // the sorted lists then must match name for name.
    QCOMPARE(found.size(), bookmarks.size());
    found.sort();
    bookmarks.sort();
    QCOMPARE(found, bookmarks);
    for (const QString &b : bookmarks)
        QVERIFY2(t.bookmarkText(b).isEmpty(), qPrintable(b)); // every bookmark is an empty insertion point
    const QList<Page> pages = t.sections();
    QCOMPARE(pages.size(), sections.size());
    for (int i = 0; i < pages.size(); ++i) {
        const Page &a = pages.at(i), &e = sections.at(i);
        // All six sizes are compared as one list, so a mismatch shows every value at once.
        QCOMPARE(QList<int>({a.width, a.height, a.top, a.right, a.bottom, a.left}),
                 QList<int>({e.width, e.height, e.top, e.right, e.bottom, e.left}));
        QCOMPARE(a.landscape, e.landscape);
    }
    QVERIFY(t.everyRunHasEastAsianFont());
}

void TestTemplates::fillingInstructions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("heading");
    // The two headings differ only in how many spaces separate the characters, so each template's
    // own heading is searched for.
    QTest::newRow("application") << QStringLiteral("sqb") << 22 << QStringLiteral("填    写    说    明");
    QTest::newRow("certificate") << QStringLiteral("jdzs") << 18 << QStringLiteral("填  写  说  明");
}

void TestTemplates::fillingInstructions()
{
    QFETCH(QString, name);
    QFETCH(int, items);
    QFETCH(QString, heading);
    // Only sqb takes the application instructions; every other name gets the certificate ones.
    const QList<Templates::Instruction> instructions = name == QLatin1String("sqb")
                                                           ? Templates::applicationInstructions()
                                                           : Templates::certificateInstructions();
    // Numbered 1 to n in order, every one on the document's last pages after the heading.
    const QString text = inspect(name).allText();
    qsizetype at = text.indexOf(heading);
    // at must be above 0, which also rejects a heading at the very start of the text, where it
    // cannot be on the last pages.
    QVERIFY(at > 0);
    int number = 0;
    for (const Templates::Instruction &i : instructions) {
        // Only items are numbered, and pre-incrementing makes the first one start with "1、"; other
        // kinds are only located.
        if (i.kind == Templates::Instruction::Item)
            QVERIFY2(i.text.startsWith(QStringLiteral("%1、").arg(++number)), qPrintable(i.text));
        // Searching from the previous position forces every instruction to follow the one before
        // it, so order is checked too.
        at = text.indexOf(i.text, at);
        QVERIFY2(at > 0, qPrintable(i.text));
    }
    QCOMPARE(number, items);
}

void TestTemplates::carriedTemplatesAreTheBuiltOnes()
{
    for (const QString &name : Templates::names()) {
        // The copy compiled into the resources must equal the bytes Templates::dotx builds now.
        QFile carried(QStringLiteral(":/templates/") + name + QStringLiteral(".dotx"));
        QVERIFY2(carried.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(carried.readAll(), Templates::dotx(name));
        const QString types = QString::fromUtf8(
            DocxInspect(Templates::dotx(name)).package().part(QStringLiteral("[Content_Types].xml")));
        // The content types must declare the main part as a template, as a .dotx file requires.
        QVERIFY(types.contains(QStringLiteral("wordprocessingml.template.main+xml")));
    }
}

QTEST_APPLESS_MAIN(TestTemplates)
#include "tst_templates.moc"
