// The DOCX engine: inserting at bookmarks, filling tables row by row, the structure check, the saved
// file.

#include "DocumentTestSupport.h"
#include "app/AppError.h"
#include "documents/DeflateStream.h"
#include "documents/TemplateWriter.h"
#include "documents/WordDocument.h"
#include "support/FileSizeLimit.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

using namespace wml;

class TestDocxEngine : public QObject
{
    Q_OBJECT
private slots:
    void insertedTextKeepsItsCharactersAndLook_data();
    void insertedTextKeepsItsCharactersAndLook();
    void tableRowsKeepTheLayout();
    void lastRowKeepsWithTheNote_data();
    void lastRowKeepsWithTheNote();
    void streamedRowsAreTheTypedRows_data();
    void streamedRowsAreTheTypedRows();
    void streamedRowsFailWithTheirReason();
    void deflatedPartJoinsPiecesDeflatedApart();
    void brokenStructureIsRefused_data();
    void brokenStructureIsRefused();
    void savedFileIsADocument();
};

namespace {

const Section page = Section::a4Portrait(1417, 1417, 1417, 1417);

WordDocument open(const TemplateDocument &t)
{
    return WordDocument::fromPackage(DocxPackage::fromBytes(t.toDotx(QStringLiteral("测试"))));
}

// A paragraph with a label before and a note after an empty bookmark.
TemplateDocument labelledValue()
{
    TemplateDocument t;
    t.add(Para().sz(size::sihao) << "标签：" << bookmark(QStringLiteral("值")) << "（盖章）");
    t.endSection(page);
    return t;
}

// A heading row and a data row whose first cell starts a vertical merge and whose second spans two
// grid columns.
TemplateDocument mergedTable()
{
    TemplateDocument t;
    Table table;
    table.rows << Row{{cell(1000, Para("h1")), cell(1000, Para("h2")), cell(1000, Para("h3"))}}
               << Row{{cell(1000, Para() << bookmark(QStringLiteral("表"))).restart(), emptyCell(2000)}};
    t.add(table);
    t.endSection(page);
    return t;
}

// A list whose row keeps with the note below the table.
TemplateDocument listWithNote()
{
    TemplateDocument t;
    Table table;
    table.rows << Row{{cell(1000, Para("h1")), cell(1000, Para("h2"))}}
               << Row{{cell(1000, (Para() << bookmark(QStringLiteral("表"))).keepWithNext()),
                       cell(1000, Para().keepWithNext())}};
    t.add(table);
    t.add(Para("注：附页"));
    t.endSection(page);
    return t;
}

// Two lists, each with its bookmark, and text between them.
TemplateDocument twoLists()
{
    TemplateDocument t;
    for (const QString &name : {QStringLiteral("甲表"), QStringLiteral("乙表")}) {
        Table table;
        table.rows << Row{{cell(1000, Para("h1")), cell(1000, Para("h2"))}}
                   << Row{{cell(1000, Para() << bookmark(name)), emptyCell(1000)}};
        t.add(table);
        t.add(Para("表后的文字"));
    }
    t.endSection(page);
    return t;
}

// The same package with another main part.
DocxPackage withBody(const QString &body)
{
    DocxPackage p = DocxPackage::fromBytes(labelledValue().toDotx(QStringLiteral("测试")));
    p.setPart(
        QStringLiteral("word/document.xml"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
                       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>%1"
                       "</w:body></w:document>")
            .arg(body)
            .toUtf8());
    return p;
}

} // namespace

void TestDocxEngine::insertedTextKeepsItsCharactersAndLook_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");

    QTest::newRow("XML characters") << QStringLiteral("a<b&c>\"d'") << QStringLiteral("a<b&c>\"d'");
    QTest::newRow("CR LF, CR and LF become line breaks")
        << QStringLiteral("甲\r\n乙\r丙\n丁") << QStringLiteral("甲\n乙\n丙\n丁");
    QTest::newRow("a trailing break") << QStringLiteral("甲\r\n") << QStringLiteral("甲\n");
    QTest::newRow("tabs") << QStringLiteral("x\ty") << QStringLiteral("x\ty");
    QTest::newRow("characters XML cannot carry are dropped")
        << QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0xFFFF) + QChar(0xD800) +
               QStringLiteral("c")
        << QStringLiteral("abc");
    QTest::newRow("blanks at both ends") << QStringLiteral("  x  ") << QStringLiteral("  x  ");
    QTest::newRow("nothing") << QString() << QString();
}

void TestDocxEngine::insertedTextKeepsItsCharactersAndLook()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    WordDocument doc = open(labelledValue());
    QCOMPARE(doc.bookmarkCount(), 1);
    QCOMPARE(doc.bookmarkName(1), QStringLiteral("值"));
    doc.selectBookmark(1);
    doc.insertAfter(value);
    doc.setUnderline(true);

    const DocxInspect out(doc.toBytes());
    QCOMPARE(out.bookmarkText(QStringLiteral("值")), stored);
    QCOMPARE(out.bookmarkUnderlined(QStringLiteral("值")), !stored.isEmpty());
    QVERIFY(out.everyRunHasEastAsianFont());
    // The label and the note around the value keep their own look: no underline.
    QCOMPARE(out.allText(), QStringLiteral("标签：") + stored + QStringLiteral("（盖章）"));
    const QByteArray xml = out.package().part(QStringLiteral("word/document.xml"));
    QCOMPARE(xml.count("<w:u "), stored.isEmpty() ? 0 : 1);
    // The value takes the paragraph's size (四号).
    if (!stored.isEmpty())
        QVERIFY(xml.contains("<w:sz w:val=\"28\"/><w:u w:val=\"single\"/>"));
}

void TestDocxEngine::tableRowsKeepTheLayout()
{
    WordDocument doc = open(mergedTable());
    doc.selectBookmark(1);
    doc.typeText(QStringLiteral("a"));
    doc.moveRight();
    doc.typeText(QStringLiteral("b"));
    doc.moveRight(); // to the row's end
    QVERIFY_THROWS_EXCEPTION(AppError, doc.typeText(QStringLiteral("x")));
    doc.insertRowsBelow(3);
    doc.typeText(QStringLiteral("c"));
    doc.moveRight();
    doc.moveRight();
    doc.moveRight(); // from the row's end to the next row
    doc.typeText(QStringLiteral("d"));
    doc.moveToNextRow(); // from inside a cell
    doc.typeText(QStringLiteral("e"));
    QVERIFY_THROWS_EXCEPTION(AppError, doc.moveToNextRow()); // the last row
    QCOMPARE(doc.invariantProblems(), QStringList());

    const DocxInspect out(doc.toBytes());
    const QList<QStringList> rows{{"h1", "h2", "h3"}, {"a", "b"}, {"c", ""}, {"d", ""}, {"e", ""}};
    QCOMPARE(out.tableOf(QStringLiteral("表")), rows);
    // The new rows continue the merge and keep the span; they carry no bookmark of their own.
    const QByteArray xml = out.package().part(QStringLiteral("word/document.xml"));
    QCOMPARE(xml.count("<w:vMerge w:val=\"restart\"/>"), 1);
    QCOMPARE(xml.count("<w:vMerge/>"), 3);
    QCOMPARE(xml.count("<w:gridSpan w:val=\"2\"/>"), 4);
    QCOMPARE(out.bookmarkNames(), QStringList{QStringLiteral("表")});
}

void TestDocxEngine::lastRowKeepsWithTheNote_data()
{
    QTest::addColumn<int>("added");
    QTest::newRow("the template's row alone") << 0;
    QTest::newRow("one row added") << 1;
    QTest::newRow("many rows added") << 20;
}

void TestDocxEngine::lastRowKeepsWithTheNote()
{
    // However many rows the list grows to, its last row, and only that one, keeps with the note: the
    // note never stands alone on a page, and the list still breaks across pages where it must.
    QFETCH(int, added);
    WordDocument doc = open(listWithNote());
    doc.selectBookmark(1);
    doc.insertRowsBelow(added);
    pugi::xml_document xml;
    const QByteArray bytes = DocxInspect(doc.toBytes()).package().part(QStringLiteral("word/document.xml"));
    QVERIFY(xml.load_buffer(bytes.constData(), size_t(bytes.size())));
    QList<int> keeping; // the cells that keep with the next, per data row
    for (const pugi::xpath_node &tr : xml.select_nodes("//w:tr[position() > 1]"))
        keeping << int(tr.node().select_nodes(".//w:keepNext").size());
    QList<int> expected(added + 1, 0);
    expected.last() = 2;
    QCOMPARE(keeping, expected);
}

void TestDocxEngine::streamedRowsAreTheTypedRows_data()
{
    QTest::addColumn<QString>("shape"); // the merged table, the list kept with its note, two lists
    QTest::addColumn<int>("rows");      // in each table
    QTest::newRow("one row, in the template's") << "note" << 1;
    QTest::newRow("two rows") << "note" << 2;
    QTest::newRow("many rows, the last keeping with the note") << "note" << 9;
    QTest::newRow("rows continuing a merge") << "merged" << 5;
    QTest::newRow("no row") << "merged" << 0;
    // More rows than the deflating thread takes at once and more text than it deflates at once.
    QTest::newRow("hundreds of rows") << "note" << 700;
    QTest::newRow("two tables, the body deflated around both") << "two" << 300;
}

void TestDocxEngine::streamedRowsAreTheTypedRows()
{
    // appendRows writes its rows as text: they must be exactly the rows insertRowsBelow and typeText
    // make, with every kind of text a cell may hold.
    QFETCH(QString, shape);
    QFETCH(int, rows);
    const QStringList samples{QStringLiteral("a<b&c>\"d'"),
                              QStringLiteral("  x  "),
                              QStringLiteral("甲\r\n乙\t丙\r丁\n"),
                              QString(),
                              QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0xFFFF),
                              QStringLiteral("末")};
    const auto texts = [&](int row) {
        return QStringList{samples.at((2 * row) % samples.size()),
                           samples.at((2 * row + 1) % samples.size()) + QString::number(row)};
    };
    const TemplateDocument t = shape == u"merged" ? mergedTable()
                               : shape == u"two"  ? twoLists()
                                                  : listWithNote();

    WordDocument typed = open(t);
    WordDocument streamed = open(t);
    for (int table = 1; table <= typed.bookmarkCount(); ++table) {
        typed.selectBookmark(table);
        for (int r = 0; r < rows; ++r) {
            if (r > 0)
                typed.insertRowsBelow(1);
            for (const QString &text : texts(r)) {
                typed.typeText(text);
                typed.moveRight();
            }
        }
        streamed.selectBookmark(table);
        int r = 0;
        streamed.appendRows([&](QStringList &cells) {
            if (r == rows)
                return false;
            cells = texts(r++);
            return true;
        });
    }
    QCOMPARE(streamed.invariantProblems(), QStringList());
    const QByteArray expected =
        DocxInspect(typed.toBytes()).package().part(QStringLiteral("word/document.xml"));
    const QByteArray made =
        DocxInspect(streamed.toBytes()).package().part(QStringLiteral("word/document.xml"));
    QCOMPARE(made, expected);
}

void TestDocxEngine::streamedRowsFailWithTheirReason()
{
    // Rows that cannot be read, or a disk that fills while the rows are written, end appendRows with
    // the reason; the thread that deflates the rows stops and leaves no file behind.
    QTemporaryDir temp;
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restoreTmp = qScopeGuard([&] {
        if (tmpBefore.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpBefore);
    });
    // Text that deflates badly, so that the rows' file grows.
    QRandomGenerator random(7);
    const auto noise = [&] {
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QChar(0x4E00 + int(random.bounded(20000)));
        return text;
    };
    WordDocument doc = open(listWithNote());
    const auto stream = [&](int failAt) {
        doc = open(listWithNote());
        doc.selectBookmark(1);
        int r = 0;
        doc.appendRows([&](QStringList &cells) {
            if (++r == failAt)
                throw AppError(QStringLiteral("读取第%1行失败。").arg(r));
            if (r > 5000)
                return false;
            cells = QStringList{noise(), noise()};
            return true;
        });
    };
    try {
        stream(3000);
        QFAIL("a row that cannot be read must end the table");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), QStringLiteral("读取第3000行失败。"));
    }
    // The table is not whole: the document is not saved.
    QVERIFY_THROWS_EXCEPTION(AppError, doc.toBytes());
    {
        FileSizeLimit fullDisk(64 * 1024);
        try {
            stream(0);
            QFAIL("a full disk must end the table");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("无法写入临时文件")), qPrintable(e.message()));
        }
    }
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList());
}

void TestDocxEngine::deflatedPartJoinsPiecesDeflatedApart()
{
    // A part put together from pieces deflated apart, the middle one at another level, is the bytes of
    // the pieces one after the other, in the package and in the zip file made of it.
    const QList<QByteArray> pieces{QByteArray("<a>") + QByteArray(70000, 'x'), QByteArray(),
                                   QByteArray("<b>甲乙丙</b>").repeated(5000), QByteArray("</a>")};
    QTemporaryFile file;
    QVERIFY(file.open());
    DeflatedFile part{file.fileName()};
    for (int i = 0; i < pieces.size(); ++i) {
        DeflateStream deflate(i == 2 ? 1 : 6);
        QByteArray out;
        deflate.add(pieces.at(i), out);
        i + 1 == pieces.size() ? deflate.finish(out) : deflate.sync(out);
        file.write(out);
        part.crc = DeflateStream::combinedCrc(part.crc, deflate.crc(), deflate.size());
        part.size += deflate.size();
    }
    file.flush();
    part.compressedSize = quint64(file.size());
    const QByteArray whole = pieces.join();

    DocxPackage package = DocxPackage::fromBytes(labelledValue().toDotx(QStringLiteral("测试")));
    package.setDeflatedPart(QStringLiteral("word/document.xml"), part);
    QCOMPARE(package.part(QStringLiteral("word/document.xml")), whole);
    // libzip checks the CRC as it reads the part back.
    QCOMPARE(DocxPackage::fromBytes(package.toBytes()).part(QStringLiteral("word/document.xml")), whole);
}

void TestDocxEngine::brokenStructureIsRefused_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("problem"); // empty: nothing wrong

    const QString grid2 =
        QStringLiteral("<w:tblGrid><w:gridCol w:w=\"100\"/><w:gridCol w:w=\"100\"/></w:tblGrid>");
    QTest::newRow("a sound table with a nested one")
        << QStringLiteral(
               "<w:tbl>%1<w:tr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:tbl>%1<w:tr><w:tc><w:p/>"
               "</w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/></w:tc></w:tr></w:tbl><w:p/>")
               .arg(grid2)
        << QString();
    QTest::newRow("a cell without a paragraph")
        << QStringLiteral("<w:tbl>%1<w:tr><w:tc><w:p/></w:tc><w:tc><w:tcPr/></w:tc></w:tr></w:tbl><w:p/>")
               .arg(grid2)
        << QStringLiteral("不以段落结束");
    QTest::newRow("a cell ending with a table")
        << QStringLiteral("<w:tbl>%1<w:tr><w:tc><w:tcPr><w:gridSpan "
                          "w:val=\"2\"/></w:tcPr><w:p/><w:tbl>%1<w:tr><w:tc><w:p/>"
                          "</w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl><w:p/>")
               .arg(grid2)
        << QStringLiteral("不以段落结束");
    QTest::newRow("cells short of the grid")
        << QStringLiteral("<w:tbl>%1<w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>").arg(grid2)
        << QStringLiteral("占 1 列，表格网格有 2 列");
    QTest::newRow("a merge continued with nothing above")
        << QStringLiteral(
               "<w:tbl>%1<w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>"
               "</w:tbl><w:p/>")
               .arg(grid2)
        << QStringLiteral("纵向合并");
    QTest::newRow("a bookmark id twice")
        << QStringLiteral("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"a\"/><w:bookmarkEnd w:id=\"1\"/>"
                          "<w:bookmarkStart w:id=\"1\" w:name=\"b\"/><w:bookmarkEnd w:id=\"1\"/></w:p>")
        << QStringLiteral("书签编号 1 重复");
    QTest::newRow("a bookmark name twice")
        << QStringLiteral("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"a\"/><w:bookmarkEnd w:id=\"1\"/>"
                          "<w:bookmarkStart w:id=\"2\" w:name=\"a\"/><w:bookmarkEnd w:id=\"2\"/></w:p>")
        << QStringLiteral("书签名“a”重复");
    QTest::newRow("a bookmark without its end")
        << QStringLiteral("<w:p><w:bookmarkStart w:id=\"3\" w:name=\"a\"/></w:p>")
        << QStringLiteral("没有结束标记");
    QTest::newRow("an end without its bookmark")
        << QStringLiteral("<w:p><w:bookmarkEnd w:id=\"4\"/></w:p>") << QStringLiteral("没有对应的开始");
}

void TestDocxEngine::brokenStructureIsRefused()
{
    QFETCH(QString, body);
    QFETCH(QString, problem);
    const WordDocument doc = WordDocument::fromPackage(withBody(body));
    const QStringList problems = doc.invariantProblems();
    if (problem.isEmpty()) {
        QCOMPARE(problems, QStringList());
        QVERIFY(!doc.toBytes().isEmpty());
        return;
    }
    QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem),
             qPrintable(problems.join(QLatin1Char('\n'))));
    try {
        doc.toBytes();
        QFAIL("a broken document was handed over");
    } catch (const AppError &e) {
        QVERIFY(e.message().contains(problem));
    }
}

void TestDocxEngine::savedFileIsADocument()
{
    WordDocument doc = open(labelledValue());
    doc.selectBookmark(1);
    doc.insertAfter(QStringLiteral("值"));
    doc.setTitle(QStringLiteral("澄岭省科技成果鉴定申请表"));
    doc.setAuthor(QStringLiteral("成鉴通"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("申请表.docx"));
    doc.saveAs(path);

    const DocxInspect out(path);
    const QString types = QString::fromUtf8(out.package().part(QStringLiteral("[Content_Types].xml")));
    QVERIFY(types.contains(QStringLiteral("wordprocessingml.document.main+xml")));
    QVERIFY(!types.contains(QStringLiteral("template.main")));
    QCOMPARE(out.package().partNames().first(), QStringLiteral("[Content_Types].xml"));
    QCOMPARE(out.coreProperty("dc:title"), QStringLiteral("澄岭省科技成果鉴定申请表"));
    QCOMPARE(out.coreProperty("dc:creator"), QStringLiteral("成鉴通"));
    // The saved file opens again with its bookmark and value.
    QCOMPARE(WordDocument::fromTemplate(path).bookmarkCount(), 1);
    QCOMPARE(out.bookmarkText(QStringLiteral("值")), QStringLiteral("值"));
    // A file that is no document is refused with a reason.
    QFile junk(dir.filePath(QStringLiteral("junk.dotx")));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a zip");
    junk.close();
    QVERIFY_THROWS_EXCEPTION(AppError, WordDocument::fromTemplate(junk.fileName()));
}

QTEST_APPLESS_MAIN(TestDocxEngine)
#include "tst_docxengine.moc"
