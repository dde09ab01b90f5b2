// The command-line companion: creating the program folder's databases, demonstration data, and the
// export and import of code lists.

#include "app/AppError.h"
#include "app/CodeLists.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/ProgramLock.h"
#include "app/Statement.h"
#include "support/CrashRuns.h"
#include "support/FileSizeLimit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TestCjt : public QObject
{
    Q_OBJECT
private slots:
    void initCreatesBothDatabasesAndFolders();
    void initRefusesExistingDatabase();
    void initStoppedAtEveryPoint();
    void writingCommandsWaitForTheProgram_data();
    void writingCommandsWaitForTheProgram();
    void checkReadsTheWholeFile();
    void failuresSayWhyInOneLine_data();
    void failuresSayWhyInOneLine();
    void demoIsDeterministicAndComplete();
    void codeListsExportAndImport();
    void codeListImportRefusesABrokenFile();
};

namespace {

struct Run
{
    int status;
    QString out, err;
};

Run cjt(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(CJT_EXECUTABLE), args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of every achievement table, in a stable order.
QByteArray contentHash(const QString &path)
{
    Connection c;
    c.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    c.open();
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const char *table : {"Common", "sqb", "sqb_ren", "sqb_wcdw", "jdzs", "jdzs_ren", "jdzs_wcdw",
                              "jdzs_jdwyhmd", "hsb", "hsb_wcdw", "hsb_hszj", "wts"}) {
        Statement st(c.handle(),
                     QStringLiteral("select * from %1 order by rowid").arg(QString::fromLatin1(table)));
        while (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                h.addData((st.text(i) + QLatin1Char('|')).toUtf8());
    }
    return h.result();
}

// Every row of codeb, all columns, in list and display order.
QStringList codebRows(const QString &path)
{
    Connection c;
    c.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    c.open();
    QStringList rows;
    Statement st(c.handle(), QStringLiteral("select * from codeb order by 代码表编号, 代码"));
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << (st.isNull(i) ? QStringLiteral("<null>") : st.text(i));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList withoutList(QStringList rows, const QString &number)
{
    rows.removeIf([&](const QString &r) { return r.startsWith(number + QLatin1Char('|')); });
    return rows;
}

void appendLine(const QString &path, const QString &line)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    f.write(line.toUtf8() + '\n');
}

qint64 count(const QString &path, const QString &sql)
{
    Connection c;
    c.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    c.open();
    Statement st(c.handle(), sql);
    return st.step() ? st.int64(0) : -1;
}

} // namespace

void TestCjt::initCreatesBothDatabasesAndFolders()
{
    QTemporaryDir dir;
    const Run r = cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), dir.path()});
    QCOMPARE(r.status, 0);
    for (const char *sub : {"data", "databak", "temp", "InOut"})
        QVERIFY(QFileInfo(dir.filePath(QString::fromLatin1(sub))).isDir());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("templates.res"))).isFile());
    const QString live = dir.filePath(DatabaseFile::livePath());
    const QString exportDb = dir.filePath(DatabaseFile::exportPath());
    // Both open with the program's password and hold the same code lists.
    const QString codes = QStringLiteral("select count(*) || '/' || total(length(内容)) from codeb");
    Connection a, b;
    a.setConnectionString(ConnectionString::forFile(live, DatabaseFile::programPassword()));
    b.setConnectionString(ConnectionString::forFile(exportDb, DatabaseFile::programPassword()));
    a.open();
    b.open();
    Statement sa(a.handle(), codes), sb(b.handle(), codes);
    QVERIFY(sa.step() && sb.step());
    QCOMPARE(sa.text(0), sb.text(0));
    QVERIFY(!QFileInfo::exists(live + QStringLiteral(".creating")));
}

void TestCjt::initRefusesExistingDatabase()
{
    QTemporaryDir dir;
    QCOMPARE(cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), dir.path()}).status, 0);
    const QString live = dir.filePath(DatabaseFile::livePath());
    QCOMPARE(cjt({QStringLiteral("demo"), QStringLiteral("--achievements"), QStringLiteral("3"),
                  QStringLiteral("--program-folder"), dir.path()})
                 .status,
             0);
    const QByteArray before = fileHash(live);
    const Run r = cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), dir.path()});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("已存在")), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QCOMPARE(fileHash(live), before);

    // Only the export database there: still refused, and the live one is not made alone.
    QTemporaryDir other;
    QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("databak"))));
    QFile::copy(dir.filePath(DatabaseFile::exportPath()), other.filePath(DatabaseFile::exportPath()));
    QCOMPARE(cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), other.path()}).status, 1);
    QVERIFY(!QFileInfo::exists(other.filePath(DatabaseFile::livePath())));
}

// cjt init stopped before any of its changes to the disk: the live database is never in place without
// the export database, and a second cjt init clears what the first left and makes both.
void TestCjt::initStoppedAtEveryPoint()
{
    CrashRuns runs(QStringLiteral(CRASHPOINT_LIBRARY), QStringLiteral(CJT_EXECUTABLE));
    long points;
    {
        QTemporaryDir counted;
        points =
            runs.countPoints({QStringLiteral("init"), QStringLiteral("--program-folder"), counted.path()});
        QVERIFY2(points > 0, qPrintable(runs.lastError));
    }
    const QList<long> chosen = runs.sampledPoints(points);
    QStringList failures;
    for (long n : std::as_const(chosen)) {
        QTemporaryDir dir;
        const QStringList args = {QStringLiteral("init"), QStringLiteral("--program-folder"), dir.path()};
        const CrashRuns::Run stopped = runs.stopAt(args, n);
        const QString live = dir.filePath(DatabaseFile::livePath());
        const QString exportDb = dir.filePath(DatabaseFile::exportPath());
        QString fault;
        if (!stopped.stopped)
            fault = QStringLiteral("not stopped: ") + stopped.err;
        else if (QFileInfo::exists(live) && !QFileInfo::exists(exportDb))
            fault = QStringLiteral("the live database without the export database");
        const Run again = cjt(args);
        if (fault.isEmpty() && again.status != 0)
            fault = QStringLiteral("the second run: ") + again.err;
        for (const QString &path : {live, exportDb}) {
            if (!fault.isEmpty())
                break;
            Connection c;
            c.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
            try {
                c.open();
                if (const QString damage = c.quickCheck(); !damage.isEmpty())
                    fault = damage;
            } catch (const AppError &e) {
                fault = e.message();
            }
        }
        const QStringList left =
            QDir(dir.filePath(QStringLiteral("data")))
                .entryList({QStringLiteral("*.creating*"), QStringLiteral("*.init")}) +
            QDir(dir.filePath(QStringLiteral("databak"))).entryList({QStringLiteral("*.creating*")});
        if (fault.isEmpty() && !left.isEmpty())
            fault = QStringLiteral("left behind: ") + left.join(QLatin1Char(' '));
        if (!fault.isEmpty())
            failures << QStringLiteral("point %1 (%2): %3")
                            .arg(n)
                            .arg(QChar::fromLatin1(runs.kinds.at(n - 1)))
                            .arg(fault);
    }
    qInfo("cjt init: %lld kill points tried, %lld survived (of %ld points)", qlonglong(chosen.size()),
          qlonglong(chosen.size() - failures.size()), points);
    QCOMPARE(failures, QStringList());
}

void TestCjt::writingCommandsWaitForTheProgram_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("writes");
    QTest::newRow("init over an interrupted one") << QStringList{QStringLiteral("init")} << true;
    QTest::newRow("demo") << QStringList{QStringLiteral("demo"), QStringLiteral("--achievements"),
                                         QStringLiteral("2")}
                          << true;
    QTest::newRow("codelists import")
        << QStringList{QStringLiteral("codelists"), QStringLiteral("import"), QStringLiteral("LISTS")}
        << true;
    QTest::newRow("export") << QStringList{"export", "--to", "OUT", "--yes"} << true;
    QTest::newRow("import") << QStringList{"import", "--from", "LISTS", "--yes"} << true;
    QTest::newRow("stats") << QStringList{"stats", "--field", "分类"} << true;
    QTest::newRow("compact") << QStringList{"compact"} << true;
    QTest::newRow("codelists export")
        << QStringList{QStringLiteral("codelists"), QStringLiteral("export"), QStringLiteral("OUT")} << false;
    QTest::newRow("check") << QStringList{QStringLiteral("check")} << false;
}

// While the program runs (it holds the folder's lock), the commands that write say so and change
// nothing; those that only read go on.
void TestCjt::writingCommandsWaitForTheProgram()
{
    QFETCH(QStringList, args);
    QFETCH(bool, writes);
    QTemporaryDir dir, lists, out;
    QCOMPARE(cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), dir.path()}).status, 0);
    QCOMPARE(cjt({QStringLiteral("codelists"), QStringLiteral("export"), lists.filePath(QStringLiteral("l")),
                  QStringLiteral("--program-folder"), dir.path()})
                 .status,
             0);
    // An init cut off after it put the export database in place: the rerun would clear it.
    const QString note = dir.filePath(DatabaseFile::livePath() + QStringLiteral(".init"));
    if (args.first() == QLatin1String("init")) {
        QVERIFY(QFile::remove(dir.filePath(DatabaseFile::livePath())));
        QVERIFY(QFile(note).open(QIODevice::WriteOnly));
    }
    args.replaceInStrings(QStringLiteral("LISTS"), lists.filePath(QStringLiteral("l")));
    args.replaceInStrings(QStringLiteral("OUT"), out.filePath(QStringLiteral("o")));
    const QByteArray before = fileHash(dir.filePath(DatabaseFile::exportPath()));
    const QByteArray liveBefore = fileHash(dir.filePath(DatabaseFile::livePath()));
    ProgramLock program(dir.path());
    QCOMPARE(program.take(), ProgramLock::Outcome::Taken);
    const Run r = cjt(args + QStringList{QStringLiteral("--program-folder"), dir.path()});
    if (writes) {
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, ProgramLock::busyMessage() + QLatin1Char('\n'));
    } else {
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }
    QCOMPARE(fileHash(dir.filePath(DatabaseFile::exportPath())), before);
    QCOMPARE(fileHash(dir.filePath(DatabaseFile::livePath())), liveBefore);
}

// cjt check reads the whole file: a damaged page that opening does not see is found, and cjt demo does
// not write into such a file.
void TestCjt::checkReadsTheWholeFile()
{
    QTemporaryDir dir;
    const QStringList folder = {QStringLiteral("--program-folder"), dir.path()};
    QCOMPARE(cjt(QStringList{QStringLiteral("init")} + folder).status, 0);
    Run r = cjt(QStringList{QStringLiteral("check")} + folder);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out.count(QStringLiteral("数据库文件完好：")), 2);

    // Bytes of the code lists' pages overwritten, the header and the schema left alone.
    const QString live = dir.filePath(DatabaseFile::livePath());
    {
        QFile f(live);
        QVERIFY(f.open(QIODevice::ReadWrite));
        for (qint64 at = f.size() / 2; at < f.size() / 2 + 4096 * 8; at += 61) {
            f.seek(at);
            f.write("\xA5\x5A", 2);
        }
    }
    const QByteArray damaged = fileHash(live);
    r = cjt(QStringList{QStringLiteral("check")} + folder);
    QCOMPARE(r.status, 1);
    QVERIFY2(
        r.err.startsWith(QStringLiteral("数据库文件已损坏，无法打开：") + QDir::toNativeSeparators(live)),
        qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("data/backup/")), qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("数据库文件完好：") +
                           QDir::toNativeSeparators(dir.filePath(DatabaseFile::exportPath()))));
    r = cjt(QStringList{QStringLiteral("demo"), QStringLiteral("--achievements"), QStringLiteral("3")} +
            folder);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("已损坏")), qPrintable(r.err));
    QCOMPARE(fileHash(live), damaged);
}

void TestCjt::failuresSayWhyInOneLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::newRow("demo without database")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--achievements"), QStringLiteral("5")}
        << "数据库文件不存在";
    QTest::newRow("demo without count") << QStringList{QStringLiteral("demo")} << "--achievements";
    QTest::newRow("demo with bad years")
        << QStringList{QStringLiteral("demo"), QStringLiteral("--achievements"), QStringLiteral("5"),
                       QStringLiteral("--years"), QStringLiteral("2026-2020")}
        << "终止年";
    QTest::newRow("codelists without folder")
        << QStringList{QStringLiteral("codelists"), QStringLiteral("export")} << "参数不足";
    QTest::newRow("codelists unknown verb")
        << QStringList{QStringLiteral("codelists"), QStringLiteral("merge"), QStringLiteral("x")}
        << "未知的操作";
    QTest::newRow("codelists without database")
        << QStringList{QStringLiteral("codelists"), QStringLiteral("import"), QStringLiteral(".")}
        << "数据库文件不存在";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")} << "未知的命令";
    QTest::newRow("unknown option") << QStringList{QStringLiteral("init"), QStringLiteral("--force"),
                                                   QStringLiteral("1")}
                                    << "没有选项";
}

void TestCjt::failuresSayWhyInOneLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const Run r = cjt(args + QStringList{QStringLiteral("--program-folder"), dir.path()});
    QVERIFY(r.status != 0);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
}

void TestCjt::demoIsDeterministicAndComplete()
{
    QTemporaryDir a, b;
    for (const QTemporaryDir *d : {&a, &b}) {
        QCOMPARE(cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), d->path()}).status, 0);
        const Run r = cjt({QStringLiteral("demo"), QStringLiteral("--achievements"), QStringLiteral("200"),
                           QStringLiteral("--years"), QStringLiteral("2024-2025"), QStringLiteral("--seed"),
                           QStringLiteral("7"), QStringLiteral("--program-folder"), d->path()});
        QCOMPARE(r.status, 0);
    }
    const QString live = a.filePath(DatabaseFile::livePath());
    QCOMPARE(contentHash(live), contentHash(b.filePath(DatabaseFile::livePath())));

    QCOMPARE(count(live, QStringLiteral("select count(*) from Common")), 200);
    QCOMPARE(count(live, QStringLiteral("select count(*) from Common where 年度='2024'")), 100);
    // Running numbers are 1..n in each year, and every document kind is there.
    QCOMPARE(count(live, QStringLiteral("select max(流水号) from Common where 年度='2025'")), 100);
    QCOMPARE(count(live, QStringLiteral("select count(distinct 流水号) from Common where 年度='2025'")), 100);
    for (const char *sql :
         {"select count(*) from Common where 是否删除=1", "select count(*) from Common where 是否鉴定=1",
          "select count(*) from sqb_ren", "select count(*) from sqb_wcdw", "select count(*) from jdzs_ren",
          "select count(*) from jdzs_wcdw", "select count(*) from jdzs_jdwyhmd",
          "select count(*) from hsb_wcdw", "select count(*) from hsb_hszj", "select count(*) from wts",
          "select count(*) from Common where ID not in (select ID from sqb)"})
        QVERIFY2(count(live, QString::fromUtf8(sql)) > 0, sql);
    // Appraised achievements have a certificate; entrusted appraisals have a letter.
    QCOMPARE(
        count(live, QStringLiteral(
                        "select count(*) from Common where 是否鉴定=1 and ID not in (select ID from jdzs)")),
        0);
    QCOMPARE(
        count(live, QStringLiteral(
                        "select count(*) from sqb where 组织形式='2' and ID not in (select ID from wts)")),
        0);
    QCOMPARE(
        count(live, QStringLiteral("select count(*) from sqb where 组织形式='1' and 主持鉴定编号 is null")),
        0);

    // A second run continues the numbering.
    QCOMPARE(
        cjt({QStringLiteral("demo"), QStringLiteral("--achievements"), QStringLiteral("10"),
             QStringLiteral("--years"), QStringLiteral("2025"), QStringLiteral("--program-folder"), a.path()})
            .status,
        0);
    QCOMPARE(count(live, QStringLiteral("select count(distinct 流水号) from Common where 年度='2025'")), 110);
}

void TestCjt::codeListsExportAndImport()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QCOMPARE(cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), folder}).status, 0);
    const QString live = dir.filePath(DatabaseFile::livePath());
    const QStringList before = codebRows(live);

    // Export, then import the files unchanged: codeb is the same, row for row and column for column.
    const QString out = dir.filePath(QStringLiteral("lists"));
    Run r = cjt({QStringLiteral("codelists"), QStringLiteral("export"), out,
                 QStringLiteral("--program-folder"), folder});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("已导出 21 个代码表")), qPrintable(r.out));
    QVERIFY2(!r.out.contains(QStringLiteral("注意")), qPrintable(r.out));
    r = cjt({QStringLiteral("codelists"), QStringLiteral("import"), out, QStringLiteral("--program-folder"),
             folder});
    QCOMPARE(r.status, 0);
    QCOMPARE(codebRows(live), before);

    // A second export into the same folder would overwrite what an office may have edited.
    r = cjt({QStringLiteral("codelists"), QStringLiteral("export"), out, QStringLiteral("--program-folder"),
             folder});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("已有代码表文件")), qPrintable(r.err));

    // A file that cannot be written (a folder holds its name): nothing is exported, and the folder
    // holds no list file, so the export can be repeated once the obstacle is gone.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QVERIFY(QDir().mkpath(QDir(blocked).filePath(CodeLists::fileNameFor(QStringLiteral("12")))));
    r = cjt({QStringLiteral("codelists"), QStringLiteral("export"), blocked,
             QStringLiteral("--program-folder"), folder});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(CodeLists::fileNameFor(QStringLiteral("12"))), qPrintable(r.err));
    QCOMPARE(QDir(blocked).entryList(QDir::Files), QStringList());
    // A full disk: no list file is left short, none at all.
    const QString full = dir.filePath(QStringLiteral("full"));
    {
        const FileSizeLimit limit(2048);
        r = cjt({QStringLiteral("codelists"), QStringLiteral("export"), full,
                 QStringLiteral("--program-folder"), folder});
    }
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("磁盘空间可能不足")), qPrintable(r.err));
    QCOMPARE(QDir(full).entryList(QDir::Files), QStringList());

    // A folder with one edited list replaces that list only.
    const QString edited = dir.filePath(QStringLiteral("edited"));
    QVERIFY(QDir().mkpath(edited));
    const QString units = CodeLists::fileNameFor(QStringLiteral("05"));
    QVERIFY(QFile::copy(QDir(out).filePath(units), QDir(edited).filePath(units)));
    appendLine(QDir(edited).filePath(units), QStringLiteral("030,澄岭省技术推广站,"));
    r = cjt({QStringLiteral("codelists"), QStringLiteral("import"), edited,
             QStringLiteral("--program-folder"), folder});
    QCOMPARE(r.status, 0);
    const QStringList after = codebRows(live);
    QCOMPARE(withoutList(after, QStringLiteral("05")), withoutList(before, QStringLiteral("05")));
    QCOMPARE(after.size(), before.size() + 1);
    QVERIFY(after.contains(
        QStringLiteral("05|030|澄岭省技术推广站|30|<null>|<null>|<null>|<null>|<null>|<null>")));

    // A list that an import would refuse (filled by other means) is still exported, with a warning.
    {
        Connection c;
        c.setConnectionString(ConnectionString::forFile(live, DatabaseFile::programPassword()));
        c.open();
        c.exec(QStringLiteral(
            "insert into codeb (代码表编号, 编码, 内容, 代码) values ('02', '01', '国家计划（重复）', 13)"));
    }
    r = cjt({QStringLiteral("codelists"), QStringLiteral("export"), dir.filePath(QStringLiteral("again")),
             QStringLiteral("--program-folder"), folder});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("注意")) &&
                 r.out.contains(QStringLiteral("02-任务来源.csv”第 14 行")),
             qPrintable(r.out));
}

void TestCjt::codeListImportRefusesABrokenFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QCOMPARE(cjt({QStringLiteral("init"), QStringLiteral("--program-folder"), folder}).status, 0);
    const QString live = dir.filePath(DatabaseFile::livePath());
    const QString out = dir.filePath(QStringLiteral("lists"));
    QCOMPARE(cjt({QStringLiteral("codelists"), QStringLiteral("export"), out,
                  QStringLiteral("--program-folder"), folder})
                 .status,
             0);
    // A sound change to list 05, read first, and a class of list 22 under a parent that does not exist.
    appendLine(QDir(out).filePath(CodeLists::fileNameFor(QStringLiteral("05"))),
               QStringLiteral("030,澄岭省技术推广站,"));
    const QString library = QDir(out).filePath(CodeLists::fileNameFor(QStringLiteral("22")));
    appendLine(library, QStringLiteral("TP999,不存在的上级,TPX"));
    QFile f(library);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const int brokenLine = int(f.readAll().count('\n'));
    const QByteArray before = fileHash(live);

    const Run r = cjt({QStringLiteral("codelists"), QStringLiteral("import"), out,
                       QStringLiteral("--program-folder"), folder});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    for (const QString &part : {CodeLists::fileNameFor(QStringLiteral("22")),
                                QStringLiteral("第 %1 行").arg(brokenLine), QStringLiteral("“TPX”")})
        QVERIFY2(r.err.contains(part), qPrintable(r.err));
    QCOMPARE(fileHash(live), before);
}

QTEST_GUILESS_MAIN(TestCjt)
#include "tst_cjt.moc"
