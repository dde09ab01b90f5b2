// cjt doc: the documents without a window, and its refusals.

#include "DocumentTestSupport.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

class TestCjtDoc : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void writesTheDocument_data();
    void writesTheDocument();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void outputMustBeARegularFile_data();
    void outputMustBeARegularFile();
};

namespace {

TestProgramFolder *folder = nullptr;
QTemporaryDir *out = nullptr;

struct Run
{
    int status;
    QString out, err;
};

Run cjt(QStringList args)
{
    args << QStringLiteral("--program-folder") << folder->path();
    QProcess p;
    p.start(QStringLiteral(CJT_EXECUTABLE), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

void TestCjtDoc::initTestCase()
{
    folder = new TestProgramFolder;
    out = new QTemporaryDir;
    Fixture::addMarker(*folder);
    Fixture::completeAchievement(*folder, QStringLiteral("A1"));
    Fixture::achievement(*folder, QStringLiteral("E1"), QStringLiteral("2005"), 2);
}

void TestCjtDoc::cleanupTestCase()
{
    delete out;
    delete folder;
}

void TestCjtDoc::writesTheDocument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("bookmark");
    QTest::addColumn<QString>("value");

    QTest::newRow("application") << QStringList{"sqb", "--id", "a1"} << "鉴定形式"
                                 << "函审";
    QTest::newRow("certificate") << QStringList{"jdzs", "--id", "A1"} << "鉴定证书编号"
                                 << "澄科鉴字[2005]第3号";
    QTest::newRow("review, first expert") << QStringList{"hsb", "--id", "A1"} << "函审专家姓名"
                                          << "专家1";
    QTest::newRow("review, third expert")
        << QStringList{"hsb", "--id", "A1", "--expert", "3"} << "函审专家姓名"
        << "专家3";
    QTest::newRow("entrustment") << QStringList{"wts", "--id", "A1"} << "委托日期_fu"
                                 << "2005年3月5日";
    QTest::newRow("hosted register") << QStringList{"zcjdxmb", "--year", "2005"} << "开始"
                                     << "3";
    QTest::newRow("entrusted register, none") << QStringList{"wtjdxmb", "--year", "2005"} << "开始"
                                              << "";
}

void TestCjtDoc::writesTheDocument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, bookmark);
    QFETCH(QString, value);
    const QString file = out->filePath(QStringLiteral("%1.docx").arg(QTest::currentDataTag()));
    const Run r = cjt(QStringList{QStringLiteral("doc")} + args + QStringList{QStringLiteral("--out"), file});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("已生成")));
    QCOMPARE(DocxInspect(file).bookmarkText(bookmark), value);
    // Nothing is put under documents/ or opened.
    QVERIFY(!QFileInfo::exists(folder->path() + QStringLiteral("documents")));
}

void TestCjtDoc::refusesWithOneLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown document") << QStringList{"doc", "xyz", "--out", "x.docx"} << "未知的文档";
    QTest::newRow("no output") << QStringList{"doc", "sqb", "--id", "A1"} << "--out";
    QTest::newRow("no id") << QStringList{"doc", "sqb", "--out", "x.docx"} << "--id";
    QTest::newRow("unknown achievement")
        << QStringList{"doc", "sqb", "--id", "NOPE", "--out", "x.docx"} << "NOPE";
    QTest::newRow("no application") << QStringList{"doc", "sqb", "--id", "E1", "--out", "x.docx"}
                                    << "该成果还没有鉴定申请表数据";
    QTest::newRow("no such expert") << QStringList{"doc",      "hsb", "--id",  "A1",
                                                   "--expert", "4",   "--out", "x.docx"}
                                    << "只有 3 位函审专家";
    QTest::newRow("expert for another document")
        << QStringList{"doc", "sqb", "--id", "A1", "--expert", "1", "--out", "x.docx"} << "--expert";
    QTest::newRow("year for a form") << QStringList{"doc", "sqb", "--year", "2005", "--out", "x.docx"}
                                     << "--year";
}

void TestCjtDoc::refusesWithOneLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    for (QString &a : args)
        if (a == QLatin1String("x.docx"))
            a = out->filePath(a);
    const Run r = cjt(args);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(r.err.trimmed().count(QLatin1Char('\n')), 0);
    QVERIFY(!QFileInfo::exists(out->filePath(QStringLiteral("x.docx"))));
}

void TestCjtDoc::outputMustBeARegularFile_data()
{
    QTest::addColumn<QString>("target"); // "fifo", "folder" or a path
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo"
                                << "命名管道";
    QTest::newRow("device") << "/dev/null"
                            << "设备文件";
    QTest::newRow("folder") << "folder"
                            << "文件夹";
}

// The document takes the place of the file --out names; what is not a regular file stays as it is.
void TestCjtDoc::outputMustBeARegularFile()
{
    QFETCH(QString, target);
    QFETCH(QString, kind);
    QString path = target;
    if (target == QLatin1String("fifo")) {
        path = out->filePath(QStringLiteral("pipe.docx"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (target == QLatin1String("folder")) {
        path = out->filePath(QStringLiteral("folder.docx"));
        QVERIFY(QDir().mkpath(path));
    }
    struct stat before;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);
    const Run r = cjt({QStringLiteral("doc"), QStringLiteral("sqb"), QStringLiteral("--id"),
                       QStringLiteral("A1"), QStringLiteral("--out"), path});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("是%1，不是普通文件").arg(kind)), qPrintable(r.err));
    struct stat after;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &after) == 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
}

QTEST_MAIN(TestCjtDoc)
#include "tst_cjtdoc.moc"
