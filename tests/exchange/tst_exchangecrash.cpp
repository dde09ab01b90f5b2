// cjt import, cjt export and cjt compact stopped at every change they make to the disk (every sync,
// delete and rename, every tenth page write): afterwards the live database is whole and holds the rows of
// before or of after, no row lists an achievement that is not there, nothing half-made stays, and the
// command run again finishes.

#include "ExchangeFixture.h"
#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseBackup.h"
#include "support/CrashRuns.h"

#include <QProcess>
#include <QtTest>
#include <functional>

// Runs the cjt executable as a child process on throwaway copies of a program folder and checks
// what an interrupted run leaves behind. initTestCase fills the shared source folder and exports
// its 2026 package once, so every data row of stoppedAnywhere reuses m_source and m_package. Each
// row measures the before and after row counts, lets CrashRuns count the disk-change points of a
// full run, then kills a fresh copy at each sampled point. Each stopped copy is checked in a fixed
// order, and only the first fault per point is kept. All faults are printed before one final
// QVERIFY, so a single run reports every failing point.
class TestExchangeCrash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stoppedAnywhere_data();
    void stoppedAnywhere();

private:
    ExchangeFolder m_source; // 40 achievements of the year, some in the recycle bin, a few of 2025
    QTemporaryDir m_package; // exported from m_source
};

namespace {

// Gives -1 instead of an exit code when the child did not exit normally, so a crash counts as a
// failure just like a nonzero code. When err is given, it receives the child's standard error
// decoded as UTF-8.
int cjt(const QStringList &args, QString *err = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(CJT_EXECUTABLE), args);
    // Closing stdin at once means a command that reads input sees end of input rather than
    // blocking.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Copies a program folder's files (not its backups) into another.
void copyFolder(const QString &from, const QString &to)
{
    // Only these four subfolders and only their plain files are copied, so each run starts from
    // the same state. A subfolder missing in from still becomes an empty folder in to.
    for (const char *sub : {"data", "databak", "temp", "InOut"}) {
        const QString folder = QString::fromLatin1(sub);
        QDir().mkpath(QDir(to).filePath(folder));
        for (const QString &name : QDir(QDir(from).filePath(folder)).entryList(QDir::Files))
            QFile::copy(QDir(from).filePath(folder + QLatin1Char('/') + name),
                        QDir(to).filePath(folder + QLatin1Char('/') + name));
    }
}

// What is wrong with a database file: it does not open as ours, or a page is damaged. Empty when whole.
QString damage(const QString &path)
{
    // A file that does not open with the program password surfaces as an AppError from open, and
    // its message becomes the fault. Otherwise the result of quickCheck is returned.
    Connection c;
    c.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    try {
        c.open();
        return c.quickCheck();
    } catch (const AppError &e) {
        return e.message();
    }
}

// Returns the first column of the first row as text, or an empty string when no row comes back.
// Errors from open are not caught here, so callers must run damage first on files that may not
// open.
QString scalar(const QString &path, const QString &sql)
{
    Connection c;
    c.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    c.open();
    Statement st(c.handle(), sql);
    return st.step() ? st.text(0) : QString();
}

// Rows of the achievement tables whose achievement is not in Common.
const QString orphans =
    QStringLiteral("select (select count(*) from sqb where ID not in (select ID from Common)) + "
                   "(select count(*) from sqb_ren where ID not in (select ID from Common)) + "
                   "(select count(*) from jdzs where ID not in (select ID from Common)) + "
                   "(select count(*) from jdzs_ren where ID not in (select ID from Common)) + "
                   "(select count(*) from hsb_hszj where ID not in (select ID from Common))");
// Joins both counts into one string, for example 45/120, so a single comparison covers Common and
// sqb_ren together.
const QString achievements =
    QStringLiteral("select count(*) || '/' || (select count(*) from sqb_ren) from Common");

} // namespace

void TestExchangeCrash::initTestCase()
{
    // The second call's 2025 arguments give the few achievements of that year. Only 2026 is
    // exported, so the package leaves them out, and the export and compact rows can purge them
    // from their starting copy.
    m_source.fillDemo(40, 51);
    m_source.fillDemo(5, 52, 2025, 2025);
    QCOMPARE(cjt({"export", "--to", m_package.path(), "--year", "2026", "--yes", "--program-folder",
                  m_source.path()}),
             0);
}

void TestExchangeCrash::stoppedAnywhere_data()
{
    // Each row runs the whole crash loop for one command.
    QTest::addColumn<QString>("command");
    QTest::newRow("import") << "import";
    QTest::newRow("export") << "export";
    QTest::newRow("compact") << "compact";
}

void TestExchangeCrash::stoppedAnywhere()
{
    QFETCH(QString, command);
    // The folder each run starts from: an installation that lacks the package's achievements, or the
    // source itself with a few achievements purged (so a compaction has pages to give back).
    ExchangeFolder start;
    // For import, the fresh folder gets one achievement of its own, OWN1, that is not in the
    // package, so it starts with different rows from the source.
    if (command == QLatin1String("import")) {
        start.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values ('OWN1', "
                                  "'2026', 0, 1, '本单位成果')"));
    } else {
        // The dependent tables are purged before Common, because every delete selects its IDs from
        // Common; once Common's 2025 rows were gone, the later deletes would match nothing.
        QVERIFY(QFile::remove(start.databasePath()));
        QVERIFY(QFile::copy(m_source.databasePath(), start.databasePath()));
        for (const char *table : {"sqb", "sqb_ren", "sqb_wcdw", "jdzs", "jdzs_ren", "jdzs_wcdw",
                                  "jdzs_jdwyhmd", "hsb", "hsb_wcdw", "hsb_hszj", "wts", "Common"})
            start.exec(QStringLiteral("delete from %1 where ID in (select ID from Common where 年度='2025')")
                           .arg(QString::fromLatin1(table)));
    }
    // The argument OUT is replaced in each run by an out path inside that run's own folder, so no
    // two runs share an export target. Compact gets no extra arguments.
    QStringList args = {command};
    if (command == QLatin1String("import"))
        args << "--from" << m_package.path() << "--year"
             << "2026"
             << "--yes";
    if (command == QLatin1String("export"))
        args << "--to" << QStringLiteral("OUT") << "--year"
             << "2026"
             << "--yes";
    // Both are taken from start before any run: the counts a stopped run may still show, and the
    // live file's bytes, which an export must leave unchanged.
    const QString before = scalar(start.databasePath(), achievements);
    const QByteArray liveBefore = start.liveBytes();
    QString after;
    {
        // A run to completion on its own copy gives the after counts; the copy is deleted when the
        // block ends.
        QTemporaryDir done;
        copyFolder(start.path(), done.path());
        QVERIFY(cjt(QStringList(args).replaceInStrings(QStringLiteral("OUT"),
                                                       done.filePath(QStringLiteral("out"))) +
                    QStringList{"--program-folder", done.path()}) == 0);
        after = scalar(done.filePath(DatabaseFile::livePath()), achievements);
    }

    // countPoints does one full run on its own copy to count the disk changes, and sampledPoints
    // chooses which of those points to stop at.
    CrashRuns runs(QStringLiteral(CRASHPOINT_LIBRARY), QStringLiteral(CJT_EXECUTABLE));
    long points;
    {
        QTemporaryDir counted;
        copyFolder(start.path(), counted.path());
        points = runs.countPoints(QStringList(args).replaceInStrings(
                                      QStringLiteral("OUT"), counted.filePath(QStringLiteral("out"))) +
                                  QStringList{"--program-folder", counted.path()});
        QVERIFY2(points > 0, qPrintable(runs.lastError));
    }
    const QList<long> chosen = runs.sampledPoints(points);

    QStringList failures;
    for (long n : std::as_const(chosen)) {
        // Every point gets a fresh copy, so what one stop left cannot affect the next.
        QTemporaryDir dir;
        copyFolder(start.path(), dir.path());
        const QStringList run =
            QStringList(args).replaceInStrings(QStringLiteral("OUT"), dir.filePath(QStringLiteral("out"))) +
            QStringList{"--program-folder", dir.path()};
        const QString live = dir.filePath(DatabaseFile::livePath());
        // Points are numbered from 1, as kinds.at(n - 1) below shows. A run that ends before
        // reaching point n is recorded as a fault.
        const CrashRuns::Run stopped = runs.stopAt(run, n);
        QString fault;
        if (!stopped.stopped)
            fault = QStringLiteral("not stopped: ") + stopped.err;
        // Each check runs only if nothing has failed yet. Running damage first keeps scalar, which
        // throws on an unopenable file, away from a broken database.
        if (fault.isEmpty())
            fault = damage(live);
        if (fault.isEmpty()) {
            const QString rows = scalar(live, achievements);
            // A stopped run must show exactly the before or the after counts, and no orphan rows.
            // For export, the live file must also be byte for byte unchanged.
            if (rows != before && rows != after)
                fault = QStringLiteral("rows neither before nor after: ") + rows;
            else if (scalar(live, orphans) != QLatin1String("0"))
                fault = QStringLiteral("rows of achievements that are not there");
            else if (command == QLatin1String("export") && fileBytes(live) != liveBefore)
                fault = QStringLiteral("the live database changed");
        }
        QString err;
        // Running the same command again on the stopped copy must succeed and reach the after
        // counts, so every stop point must be recoverable.
        if (fault.isEmpty() && cjt(run, &err) != 0)
            fault = QStringLiteral("run again: ") + err;
        if (fault.isEmpty() && scalar(live, achievements) != after)
            fault = QStringLiteral("run again, rows: ") + scalar(live, achievements);
        if (fault.isEmpty() && !damage(dir.filePath(DatabaseFile::exportPath())).isEmpty())
            fault = QStringLiteral("export database: ") + damage(dir.filePath(DatabaseFile::exportPath()));
        // A *.compacting file in data or databak, or a *.copying file in the backup folder, must
        // not remain after the rerun.
        const QStringList left =
            QDir(dir.filePath(QStringLiteral("data"))).entryList({QStringLiteral("*.compacting")}) +
            QDir(dir.filePath(QStringLiteral("databak"))).entryList({QStringLiteral("*.compacting")}) +
            QDir(DatabaseBackup::folder(dir.path())).entryList({QStringLiteral("*.copying")});
        if (fault.isEmpty() && !left.isEmpty())
            fault = QStringLiteral("left behind: ") + left.join(QLatin1Char(' '));
        if (!fault.isEmpty())
            failures << QStringLiteral("point %1 (%2): %3")
                            .arg(n)
                            .arg(QChar::fromLatin1(runs.kinds.at(n - 1)))
                            .arg(fault);
    }
    // The summary and every failure are printed before the single verify, so one failing point
    // does not hide the others.
    qInfo("cjt %s: %lld kill points tried, %lld survived (of %ld points)", qPrintable(command),
          qlonglong(chosen.size()), qlonglong(chosen.size() - failures.size()), points);
    for (const QString &failure : std::as_const(failures))
        qWarning("%s", qPrintable(failure));
    QVERIFY(failures.isEmpty());
}

QTEST_GUILESS_MAIN(TestExchangeCrash)
#include "tst_exchangecrash.moc"
