// The export package as files and bytes: control file, stream, pieces, disk markers and restoring.

#include "app/AppError.h"
#include "exchange/ExchangePackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ExchangePackage;

// Exercises the ExchangePackage free functions on files in temporary folders: the text encoding of
// control and marker files, how a stream is cut into pieces, how pieces are found and joined
// again, and how listed files are restored. The round trip follows export and import: buildStream
// writes the control file and stream from a folder, and cutStream splits the stream into disk
// folders under a staging folder. findPieces and joinPieces then rebuild one joined file, and
// restoreFiles cuts it back into the listed entries. Parsers for disk counts and markers are
// driven by data rows in which -99 or -1 stands for a refusal. Refusals are caught as AppError and
// matched by a fragment of the message, and several tests also check that nothing was written
// before the refusal.
class TestExchangePackage : public QObject
{
    Q_OBJECT
private slots:
    void textFilesAreGbkWithCrLf();
    void pieceBoundaries_data();
    void pieceBoundaries();
    void streamRoundTripsThroughPieces_data();
    void streamRoundTripsThroughPieces();
    void controlFileListsFilesInListingOrder();
    void vanishedFileIsLeftOut();
    void diskCountRoundsHalvesToEven_data();
    void diskCountRoundsHalvesToEven();
    void diskMarkers_data();
    void diskMarkers();
    void folderMarkers_data();
    void folderMarkers();
    void controlFileAndPiecesAreFoundByPrecedence();
    void badControlFilesAreRefused_data();
    void badControlFilesAreRefused();
    void piecesMustHoldExactlyTheListedBytes_data();
    void piecesMustHoldExactlyTheListedBytes();
    void listedFilesAreRestoredInTheTargetFolder_data();
    void listedFilesAreRestoredInTheTargetFolder();
};

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are created first. A failing QVERIFY here only returns from this
    // helper, but it still marks the calling test as failed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, so comparisons fail instead of throwing.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Bytes that differ from piece to piece, so a piece out of place shows.
QByteArray patterned(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) & 0xff);
    return bytes;
}

QByteArray controlFile(const QStringList &entryLines)
{
    // The fixed timestamp makes the head's bytes predictable. After the head come the entries, as
    // alternating name and length lines.
    return textFile(controlHead(QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7))) + entryLines);
}

} // namespace

void TestExchangePackage::textFilesAreGbkWithCrLf()
{
    const QByteArray control = controlFile({QStringLiteral("cljdgldb.mdb"), QStringLiteral("12")});
    // 成鉴通数据导出控制文件 in GBK, then CR LF.
    QCOMPARE(control.left(24).toHex(), QByteArray("b3c9bcf8cda8cafdbeddb5bcb3f6bfd8d6c6cec4bcfe0d0a"));
    // The head ends with the timestamp, written with no leading zeros for month, day and hour but
    // two digits for minutes and seconds. Each entry follows as a name line and a length line, and
    // every line ends in CR LF.
    QVERIFY(control.endsWith("\r\n2026/5/4 9:08:07\r\ncljdgldb.mdb\r\n12\r\n"));
    // A marker holds the disk count on its first line and the tag with the disk number on its
    // second.
    QCOMPARE(markerFile(3, 2), QByteArray("3\r\nCLJDGL Disk No.2\r\n"));
}

void TestExchangePackage::pieceBoundaries_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QList<qint64>>("pieces");
    const qint64 full = FullPieceBytes;
    // The rows show that pieces grow in blocks of 4096 bytes and close once they hold at least
    // 1,200,000 bytes; with whole blocks that is 293 x 4096 = 1,200,128 (FullPieceBytes). When the
    // stream ends at or past that threshold, an empty piece follows. The row 1,199,999 is 292
    // blocks, or 1,196,032 bytes, plus 3,967 bytes.
    QTest::newRow("empty stream: one empty piece") << qint64(0) << QList<qint64>{0};
    QTest::newRow("292 blocks and 3,967 bytes") << qint64(1199999) << QList<qint64>{1199999};
    // The last, short block of 3,968 bytes brings the piece to exactly 1,200,000. That still
    // closes the piece, so a second, empty piece is expected.
    QTest::newRow("threshold reached by the last block") << qint64(1200000) << QList<qint64>{1200000, 0};
    QTest::newRow("one byte short of a full piece") << qint64(1200127) << QList<qint64>{1200127, 0};
    QTest::newRow("exactly a full piece") << full << QList<qint64>{full, 0};
    QTest::newRow("a full piece and a byte") << full + 1 << QList<qint64>{full, 1};
    QTest::newRow("two full pieces") << 2 * full << QList<qint64>{full, full, 0};
    // The last 600,000 bytes stay below the threshold, so no empty piece follows them.
    QTest::newRow("two and a half") << 2 * full + 600000 << QList<qint64>{full, full, 600000};
}

void TestExchangePackage::pieceBoundaries()
{
    QFETCH(qint64, length);
    QFETCH(QList<qint64>, pieces);
    QCOMPARE(pieceSizes(length), pieces);
}

void TestExchangePackage::streamRoundTripsThroughPieces_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("disks");
    QTest::newRow("1,199,999") << qint64(1199999) << 1;
    // The disk count returned by cutStream equals the number of pieces, including an empty last
    // one, so 1,200,000 bytes need two disks.
    QTest::newRow("1,200,000") << qint64(1200000) << 2;
    QTest::newRow("2 x 1,200,128") << 2 * FullPieceBytes << 3;
    QTest::newRow("2 x 1,200,128 + 5") << 2 * FullPieceBytes + 5 << 3;
}

void TestExchangePackage::streamRoundTripsThroughPieces()
{
    QFETCH(qint64, length);
    QFETCH(int, disks);
    QTemporaryDir dir;
    const QString staging = dir.filePath(QStringLiteral("InOut"));
    const QByteArray stream = patterned(length);
    writeFile(dir.filePath(streamFileName()), stream);

    // Piece n lands in the folder diskN under staging, named by pieceFileName(n).
    QCOMPARE(cutStream(dir.filePath(streamFileName()), staging), disks);
    const QList<qint64> sizes = pieceSizes(length);
    for (int n = 1; n <= disks; ++n)
        QCOMPARE(QFileInfo(staging + QStringLiteral("/disk%1/").arg(n) + pieceFileName(n)).size(),
                 sizes.at(n - 1));

    // Two files restored from the joined pieces give the stream back.
    const QList<Entry> entries = {{QStringLiteral("a.bin"), length / 3},
                                  {QStringLiteral("b.bin"), length - length / 3}};
    // Splitting the length in thirds puts the a.bin/b.bin boundary away from the piece boundaries,
    // for example 1,199,999 into 399,999 and 800,000. In the multi-piece rows, b.bin then has to
    // be read across pieces.
    const QStringList pieces = findPieces(staging);
    QCOMPARE(pieces.size(), disks);
    // The entries' lengths add up to the stream length, which joinPieces checks the pieces
    // against.
    joinPieces(pieces, entries, dir.filePath(joinedFileName()));
    QDir().mkpath(dir.filePath(QStringLiteral("temp")));
    QStringList restored;
    // The callback receives each restored path in entry order, and the files are written into the
    // temp folder.
    restoreFiles(dir.filePath(joinedFileName()), entries, dir.filePath(QStringLiteral("temp")),
                 [&](int, const QString &path) { restored << QFileInfo(path).fileName(); });
    QCOMPARE(restored, (QStringList{QStringLiteral("a.bin"), QStringLiteral("b.bin")}));
    QVERIFY(readFile(dir.filePath(QStringLiteral("temp/a.bin"))) +
                readFile(dir.filePath(QStringLiteral("temp/b.bin"))) ==
            stream);
}

void TestExchangePackage::controlFileListsFilesInListingOrder()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("databak/b.dat")), "bbb");
    writeFile(dir.filePath(QStringLiteral("databak/A.dat")), "aa");
    writeFile(dir.filePath(QStringLiteral("databak/cljdgldb.mdb")), "");
    QDir().mkpath(dir.filePath(QStringLiteral("databak/sub"))); // folders are not packed
    QStringList announced;
    // Before each file is packed, the callback gets a zero-based index, the number of listed files
    // and the file's name.
    const QList<Entry> entries =
        buildStream(dir.filePath(QStringLiteral("databak")), dir.filePath(controlFileName()),
                    dir.filePath(streamFileName()), QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7)),
                    [&](int index, int count, const QString &name) {
                        announced << QStringLiteral("%1/%2 %3").arg(index).arg(count).arg(name);
                    });
    // The expected order differs from the order the files were created in, so the folder listing
    // decides the order. An uppercase A.dat comes before b.dat.
    QCOMPARE(announced, (QStringList{"0/3 A.dat", "1/3 b.dat", "2/3 cljdgldb.mdb"}));
    QCOMPARE(entries.size(), 3);
    // The stream is the files' bytes back to back with no separators. The empty file adds no bytes
    // but still gets an entry with length 0.
    QCOMPARE(readFile(dir.filePath(streamFileName())), QByteArray("aabbb"));
    QCOMPARE(readFile(dir.filePath(controlFileName())),
             controlFile({"A.dat", "2", "b.dat", "3", "cljdgldb.mdb", "0"}));
    // readControlFile accepts what buildStream wrote, including the zero-length entry.
    QCOMPARE(readControlFile(dir.filePath(controlFileName())).size(), 3);
}

void TestExchangePackage::vanishedFileIsLeftOut()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("databak/a.dat")), "aa");
    writeFile(dir.filePath(QStringLiteral("databak/b.dat")), "bbb");
    writeFile(dir.filePath(QStringLiteral("databak/c.dat")), "c");
    // b.dat goes after the listing, while a.dat is being packed.
    buildStream(dir.filePath(QStringLiteral("databak")), dir.filePath(controlFileName()),
                dir.filePath(streamFileName()), QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7)),
                [&](int index, int, const QString &) {
                    // b.dat is removed while index 0 is being announced, so it is in the listing
                    // but gone before its turn. The expected control file and stream then hold
                    // only a.dat and c.dat, so entries follow what was actually packed.
                    if (index == 0)
                        QFile::remove(dir.filePath(QStringLiteral("databak/b.dat")));
                });
    QCOMPARE(readFile(dir.filePath(controlFileName())), controlFile({"a.dat", "2", "c.dat", "1"}));
    QCOMPARE(readFile(dir.filePath(streamFileName())), QByteArray("aac"));
}

void TestExchangePackage::diskCountRoundsHalvesToEven_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("disks"); // -99: not a number
    QTest::newRow("whole") << "3" << 3;
    // Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. Anything above a half
    // rounds up, as 2.51 shows.
    QTest::newRow("2.5 to even") << "2.5" << 2;
    QTest::newRow("3.5 to even") << "3.5" << 4;
    QTest::newRow("2.51 up") << "2.51" << 3;
    QTest::newRow("blanks around") << " 7 " << 7;
    QTest::newRow("exponent") << "1e1" << 10;
    QTest::newRow("zero") << "0" << 0;
    // Zero and negative counts are still numbers, and they are returned as they are.
    QTest::newRow("negative") << "-1" << -1;
    // A comma is not taken as a decimal separator.
    QTest::newRow("comma") << "2,5" << -99;
    QTest::newRow("trailing text") << "3张" << -99;
    QTest::newRow("empty") << "" << -99;
    // 1e30 parses as a number but lies far outside int range, so it is refused rather than
    // wrapped.
    QTest::newRow("absurdly many") << "1e30" << -99;
}

void TestExchangePackage::diskCountRoundsHalvesToEven()
{
    QFETCH(QString, line);
    QFETCH(int, disks);
    // An empty optional means the line was refused and shows as -99.
    QCOMPARE(diskCount(line).value_or(-99), disks);
}

void TestExchangePackage::diskMarkers_data()
{
    QTest::addColumn<QByteArray>("marker"); // empty: no marker file
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("result");
    // The result is the count on the first line when the second line names the disk asked for, and
    // -1 otherwise.
    QTest::newRow("disk 2 of 3 asked as 2") << QByteArray("3\r\nCLJDGL Disk No.2\r\n") << 2 << 3;
    QTest::newRow("disk 2 asked as 1") << QByteArray("3\r\nCLJDGL Disk No.2\r\n") << 1 << -1;
    // The number after the tag must match exactly; a leading zero makes it a different disk.
    QTest::newRow("No.02 is not disk 2") << QByteArray("3\r\nCLJDGL Disk No.02\r\n") << 2 << -1;
    QTest::newRow("letter case counts") << QByteArray("3\r\ncljdgl disk no.2\r\n") << 2 << -1;
    // Here the tag must start the line, whereas folderPackageDisks accepts text before it.
    QTest::newRow("text before the tag") << QByteArray("3\r\nxCLJDGL Disk No.2\r\n") << 2 << -1;
    // A bare LF also ends a line, and the count 2.5 rounds to even, giving 2.
    QTest::newRow("line ends without CR") << QByteArray("2.5\nCLJDGL Disk No.1\n") << 1 << 2;
    QTest::newRow("count not a number") << QByteArray("drei\r\nCLJDGL Disk No.1\r\n") << 1 << -1;
    QTest::newRow("one line only") << QByteArray("3\r\n") << 1 << -1;
    // A missing marker file gives -1 rather than an error.
    QTest::newRow("no marker") << QByteArray() << 1 << -1;
}

void TestExchangePackage::diskMarkers()
{
    QFETCH(QByteArray, marker);
    QFETCH(int, disk);
    QFETCH(int, result);
    QTemporaryDir driveA;
    if (!marker.isEmpty())
        writeFile(driveA.filePath(markerFileName()), marker);
    QCOMPARE(checkDiskMarker(driveA.filePath(markerFileName()), disk), result);
}

void TestExchangePackage::folderMarkers_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<int>("disks"); // -99: refused
    QTest::newRow("written by export") << markerFile(4, 1) << 4;
    // Text before the tag and any disk number are accepted; only the count on the first line is
    // returned.
    QTest::newRow("other text and another number")
        << textFile({"3", QStringLiteral("第CLJDGL Disk No.7")}) << 3;
    QTest::newRow("halves to even") << QByteArray("3.5\r\nCLJDGL Disk No.1\r\n") << 4;
    // Zero is still a valid count and is returned.
    QTest::newRow("zero disks") << QByteArray("0\r\nCLJDGL Disk No.1\r\n") << 0;
    // Without the tag, the file is refused even though its count parses.
    QTest::newRow("tag missing") << QByteArray("3\r\nDisk No.1\r\n") << -99;
    QTest::newRow("count not a number") << QByteArray("x\r\nCLJDGL Disk No.1\r\n") << -99;
    QTest::newRow("empty file") << QByteArray("") << -99;
}

void TestExchangePackage::folderMarkers()
{
    QFETCH(QByteArray, marker);
    QFETCH(int, disks);
    QTemporaryDir folder;
    writeFile(folder.filePath(markerFileName()), marker);
    QCOMPARE(folderPackageDisks(folder.filePath(markerFileName())).value_or(-99), disks);
}

void TestExchangePackage::controlFileAndPiecesAreFoundByPrecedence()
{
    QTemporaryDir dir;
    const QString staging = dir.filePath(QStringLiteral("InOut"));
    // With no control file in either place, the result is an empty string.
    QCOMPARE(findControlFile(staging), QString());
    writeFile(staging + QLatin1Char('/') + controlFileName(), "flat");
    QCOMPARE(findControlFile(staging), staging + QLatin1Char('/') + controlFileName());
    writeFile(staging + QStringLiteral("/disk1/") + controlFileName(), "staged");
    // A control file in disk1 wins over one directly in InOut.
    QCOMPARE(findControlFile(staging), staging + QStringLiteral("/disk1/") + controlFileName());

    // Piece by piece: a disk folder first, InOut itself otherwise; the first number with neither ends it.
    writeFile(staging + QStringLiteral("/disk1/") + pieceFileName(1), "1");
    // Piece 1 is in both disk1 and InOut, and the copy in disk1 is expected.
    writeFile(staging + QLatin1Char('/') + pieceFileName(1), "x");
    writeFile(staging + QLatin1Char('/') + pieceFileName(2), "2");
    writeFile(staging + QStringLiteral("/disk3/") + pieceFileName(3), "3");
    // Piece 4 is in neither place, so the search ends before it and piece 5 is never found.
    writeFile(staging + QLatin1Char('/') + pieceFileName(5), "5");
    QCOMPARE(findPieces(staging), (QStringList{staging + QStringLiteral("/disk1/") + pieceFileName(1),
                                               staging + QLatin1Char('/') + pieceFileName(2),
                                               staging + QStringLiteral("/disk3/") + pieceFileName(3)}));
}

void TestExchangePackage::badControlFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("reason");
    const QString notPlain = QStringLiteral("不是单纯的文件名");
    // Names that point elsewhere, names that are empty or only dots, and names with control
    // characters all share one message fragment.
    QTest::newRow("parent folder") << controlFile({"../cljdgldb.mdb", "1"}) << notPlain;
    QTest::newRow("slash") << controlFile({"data/cljdgldb.mdb", "1"}) << notPlain;
    QTest::newRow("absolute") << controlFile({"/etc/passwd", "1"}) << notPlain;
    QTest::newRow("backslash") << controlFile({"..\\cljdgldb.mdb", "1"}) << notPlain;
    QTest::newRow("dot") << controlFile({".", "1"}) << notPlain;
    QTest::newRow("dot dot") << controlFile({"..", "1"}) << notPlain;
    QTest::newRow("empty name") << controlFile({"", "1"}) << notPlain;
    QTest::newRow("control character") << controlFile({QStringLiteral("a\u0001b"), "1"}) << notPlain;
    // The 86 three-byte characters make 258 bytes, just over the limit. The restore test's 85
    // characters, 255 bytes, still pass.
    QTest::newRow("name longer than 255 bytes")
        << controlFile({QString(86, QChar(0x6210)), "1"}) << QStringLiteral("太长"); // 258 bytes of UTF-8
    QTest::newRow("length with a letter")
        << controlFile({"cljdgldb.mdb", "12a"}) << QStringLiteral("不是整数");
    // A minus sign makes the length "not an integer", rather than a separate negative-length
    // error.
    QTest::newRow("negative length") << controlFile({"cljdgldb.mdb", "-5"}) << QStringLiteral("不是整数");
    QTest::newRow("empty length") << controlFile({"cljdgldb.mdb", ""}) << QStringLiteral("不是整数");
    QStringList huge;
    // Each length, about 10^18, fits in 64 bits on its own (the limit is near 9.22 x 10^18). Ten
    // of them sum to about 10^19, which does not, so the overflow must be caught while summing.
    for (int i = 0; i < 10; ++i)
        huge << QStringLiteral("f%1").arg(i) << QStringLiteral("999999999999999999");
    QTest::newRow("lengths adding up beyond 64 bits")
        << controlFile(huge) << QStringLiteral("长度之和超出了范围");
    QTest::newRow("length missing") << controlFile({"cljdgldb.mdb"}) << QStringLiteral("缺少长度");
    QTest::newRow("name twice") << controlFile({"a", "1", "a", "2"}) << QStringLiteral("重复");
    QTest::newRow("no files") << controlFile({}) << QStringLiteral("没有列出任何文件");
    // The lines after the head are shaped like valid entries, so only the wrong head causes the
    // refusal.
    QTest::newRow("not a control file")
        << QByteArray("hello\r\nworld\r\n\r\na\r\n1\r\n") << QStringLiteral("不是成鉴通的数据导出控制文件");
}

void TestExchangePackage::badControlFilesAreRefused()
{
    QFETCH(QByteArray, control);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    writeFile(dir.filePath(controlFileName()), control);
    try {
        readControlFile(dir.filePath(controlFileName()));
        // Reaching this line means a bad file was accepted, which fails the row.
        QFAIL("the control file was accepted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

void TestExchangePackage::piecesMustHoldExactlyTheListedBytes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // empty: accepted
    QTest::newRow("whole") << "none" << QString();
    QTest::newRow("middle piece missing") << "missing" << QStringLiteral("不完整");
    QTest::newRow("last piece truncated") << "truncated" << QStringLiteral("不完整");
    QTest::newRow("extra piece") << "extra" << QStringLiteral("多");
}

void TestExchangePackage::piecesMustHoldExactlyTheListedBytes()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString staging = dir.filePath(QStringLiteral("InOut"));
    // Three pieces result: two full ones and 1,000 bytes.
    const qint64 length = 2 * FullPieceBytes + 1000;
    writeFile(dir.filePath(streamFileName()), patterned(length));
    QCOMPARE(cutStream(dir.filePath(streamFileName()), staging), 3);
    if (fault == QLatin1String("missing"))
        QFile::remove(staging + QStringLiteral("/disk2/") + pieceFileName(2));
    if (fault == QLatin1String("truncated"))
        QFile(staging + QStringLiteral("/disk3/") + pieceFileName(3)).resize(999);
    if (fault == QLatin1String("extra"))
        writeFile(staging + QLatin1Char('/') + pieceFileName(4), "more");
    const QString joined = dir.filePath(joinedFileName());
    try {
        // A single entry covers the whole stream, so the pieces must add up to exactly its length.
        joinPieces(findPieces(staging), {{QStringLiteral("cljdgldb.mdb"), length}}, joined);
        QVERIFY2(reason.isEmpty(), "a faulty set of pieces was joined");
        QCOMPARE(QFileInfo(joined).size(), length);
    } catch (const AppError &e) {
        QVERIFY2(!reason.isEmpty() && e.message().contains(reason), qPrintable(e.message()));
        QVERIFY(!QFileInfo::exists(joined)); // refused before anything was written
    }
}

void TestExchangePackage::listedFilesAreRestoredInTheTargetFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // empty: restored
    // A leading colon must be written as an ordinary file name.
    QTest::newRow("begins with a colon, as Qt's resource paths do")
        << QStringLiteral(":cljdgldb.mdb") << QString();
    // 85 three-byte characters make exactly 255 bytes, the longest name allowed.
    QTest::newRow("255 bytes, the longest name") << QString(85, QChar(0x6210)) << QString();
    // The target folder also holds the joined file, so restoring under its name would replace the
    // file being read. The capitals row shows that names are compared regardless of case.
    QTest::newRow("the joined file's name") << joinedFileName() << QStringLiteral("同名");
    QTest::newRow("the joined file's name in capitals")
        << joinedFileName().toUpper() << QStringLiteral("同名");
}

void TestExchangePackage::listedFilesAreRestoredInTheTargetFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // The import joins the pieces in temp and restores the files beside the joined file.
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("temp"));
    const QString joined = temp + QLatin1Char('/') + joinedFileName();
    writeFile(joined, "abcdef");
    // The joined file holds abcdef, so a.dat should get its first 2 bytes and the named entry the
    // remaining 4, cdef.
    writeFile(dir.filePath(controlFileName()), controlFile({"a.dat", "2", name, "4"}));
    const QList<Entry> entries = readControlFile(dir.filePath(controlFileName()));
    QStringList announced;
    try {
        restoreFiles(joined, entries, temp, [&](int, const QString &path) { announced << path; });
        QVERIFY2(reason.isEmpty(), "restored");
    } catch (const AppError &e) {
        QVERIFY2(!reason.isEmpty() && e.message().contains(reason), qPrintable(e.message()));
        QCOMPARE(announced, QStringList()); // refused before anything was written
        // The joined file is also left untouched.
        QCOMPARE(readFile(joined), QByteArray("abcdef"));
        return;
    }
    // Announced paths follow entry order and lie in the target folder.
    QCOMPARE(announced, (QStringList{temp + QStringLiteral("/a.dat"), temp + QLatin1Char('/') + name}));
    const QStringList restored = QDir(temp).entryList(QDir::Files);
    // The joined file stays beside exactly the two restored files. A set is compared, so entryList
    // order does not matter.
    QCOMPARE(QSet<QString>(restored.cbegin(), restored.cend()),
             (QSet<QString>{joinedFileName(), QStringLiteral("a.dat"), name}));
    QCOMPARE(readFile(temp + QLatin1Char('/') + name), QByteArray("cdef"));
}

QTEST_GUILESS_MAIN(TestExchangePackage)
#include "tst_exchangepackage.moc"
