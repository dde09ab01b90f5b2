// Benchmarks of the exchange on a working year of 20,000 achievements: exporting 5,000 of them with all
// their documents as a folder package, and importing that package into a file that lacks them. Each
// figure is printed beside raw SQLite and plain file copies doing the same work in the same run, with
// the peak memory of each run. Nothing is asserted.
//
//   bench_exchange [--keep DIR]

#include "BenchSupport.h"
#include "app/ConnectionString.h"
#include "app/J_dmA.h"
#include "app/Statement.h"
#include "exchange/DataExchange.h"
#include "exchange/ExchangePackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// The working year as text, spliced into SQL as 年度='2026'; it matches the year the source file is
// filled with and the WorkingDate set on both data modules.
const QString year = QStringLiteral("2026");
// About 5,000 achievements of the year: the list narrowed as a search narrows it.
const QString narrowing = QStringLiteral("流水号<=5150");
// Tables the raw export copies and the lacking file loses; each is keyed by ID, which every insert
// and delete below filters on.
const QStringList exportedTables = {"Common",    "sqb",          "sqb_ren", "sqb_wcdw", "jdzs",    "jdzs_ren",
                                    "jdzs_wcdw", "jdzs_jdwyhmd", "hsb",     "hsb_wcdw", "hsb_hszj"};

// Answers every box OK and Yes, as a clerk exporting and importing does.
class AgreeingPrompts : public QuietPrompts
{
public:
    bool confirmYesNo(const QString &) override { return true; }
    bool informationOkCancel(const QString &) override { return true; }
};

// Opens a raw connection with a rollback journal and full syncs, so each raw write pays for
// journaling and syncing.
sqlite3 *openRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    execSql(db, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"));
    return db;
}

// QFile::copy refuses to overwrite an existing file, so the target is removed first; without that,
// a repeated run would keep the stale copy.
void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::copy(from, to);
}

// A program folder as cjt init makes it.
void makeProgramFolder(const QString &folder)
{
    for (const char *sub : {"data", "databak", "temp", "InOut"})
        QDir().mkpath(QDir(folder).filePath(QString::fromLatin1(sub)));
    // The export database is created only once, so a folder kept with --keep reuses the file
    // already there.
    const QString exportFile = QDir(folder).filePath(DatabaseFile::exportPath());
    if (!QFile::exists(exportFile))
        DatabaseFile::create(exportFile, DatabaseFile::programPassword());
}

// Every table's rows of the selected achievements, all columns but RecNo, in one transaction.
void fillTables(sqlite3 *db, const QString &from, const QString &idSelect)
{
    // One transaction around all eleven inserts, so they commit together with a single sync rather
    // than one per table.
    Transaction tx(db);
    for (const QString &table : exportedTables) {
        QStringList columns;
        // Columns are read from the schema with RecNo left out, so the destination numbers its own
        // rows and one list serves both sides of the insert.
        Statement info(
            db, QStringLiteral("select name from pragma_table_info('%1') where name<>'RecNo'").arg(table));
        while (info.step())
            columns << info.text(0);
        const QString list = columns.join(QLatin1Char(','));
        // %4 appears twice and both take the column list; for table sqb from live this gives
        // insert into main.sqb (cols) select cols from live.sqb where ID in (idSelect).
        execSql(db, QStringLiteral("insert into main.%1 (%4) select %4 from %2.%1 where ID in (%3)")
                        .arg(table, from, idSelect, list));
    }
    tx.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Only --keep is used; the source year always holds 20,000 achievements whatever
    // --achievements says.
    const QString keep = bench::options(app.arguments()).keep;
    QTemporaryDir temp;
    const QString base = keep.isEmpty() ? temp.path() : keep;
    const QString source = base + QStringLiteral("/exchange-source/");
    const QString sourceLive = source + DatabaseFile::livePath();
    // The demo source is built only when its live file is missing, so later runs with --keep skip
    // the fill.
    if (!QFile::exists(sourceLive)) {
        makeProgramFolder(source);
        DatabaseFile::create(sourceLive, DatabaseFile::programPassword());
        const DemoData::Summary s = DemoData::fillFile(sourceLive, {20000, 2026, 2026, 20261212});
        std::printf("demo file: %d achievements in %s, %.1f MiB\n", s.achievements, qPrintable(year),
                    double(QFileInfo(sourceLive).size()) / 1048576.0);
    }

    // --- export ---
    const QString package = base + QStringLiteral("/package/");
    AgreeingPrompts prompts;
    auto dm = std::make_unique<TJ_dm1>(source, &prompts, QStringLiteral("成鉴通（用户版）"));
    // A fixed working date keeps the year's list on 2026 whatever the clock says.
    dm->WorkingDate = QDateTime(QDate(2026, 6, 1), QTime(9, 0));
    dm->BaseSql = dm->YearListSql();
    // The search narrows the year's list to 流水号<=5150, about 5,000 rows.
    dm->SearchSql = dm->BaseSql + QStringLiteral(" and ") + narrowing;
    dm->OpenListQuery(dm->SearchSql);
    const int listed = dm->aq1->recordCount();
    DataExchange exchange(*dm, ExchangePlaces::withDriveA(base + QStringLiteral("/floppy")));
    exchange.setTargetDir(package);
    // The peak is reset before timing, so VmHWM minus the RSS taken beforehand is the high-water
    // mark over all three export runs.
    bench::resetPeak();
    const qint64 rssBefore = bench::procStatusKb("VmRSS:");
    const double oursExport = bench::timeMs(3, [&] { exchange.ExportData(); });
    const qint64 exportPeak = bench::procStatusKb("VmHWM:") - rssBefore;
    const QString exportFile = source + DatabaseFile::exportPath();
    std::printf("%d achievements exported; package %.1f MiB in %lld pieces\n", listed,
                double(QFileInfo(exportFile).size()) / 1048576.0,
                static_cast<long long>(QDir(package).entryList({QStringLiteral("cljdgldbbak*.kbx")}).size()));

    const QString rawFolder = base + QStringLiteral("/raw/");
    QDir().mkpath(rawFolder);
    const QString rawExport = rawFolder + QStringLiteral("export.mdb");
    // Repeats the list's narrowing against the attached live file: the working year, not deleted,
    // 流水号<=5150.
    const QString idSelect =
        QStringLiteral("select ID from live.Common where 年度='%1' and 是否删除<>1 and %2")
            .arg(year, narrowing);
    // The copied export file gives the raw side the export schema; its old rows are deleted inside
    // each timed run.
    copyFile(exportFile, rawExport); // a file of the export database's schema, filled in place as ours is
    const double rawExportMs = bench::timeMs(3, [&] {
        sqlite3 *db = openRaw(rawExport);
        execSql(db, QStringLiteral("ATTACH DATABASE '%1' AS live").arg(sourceLive));
        {
            Transaction tx(db);
            // wts is emptied with the others but never refilled, as fillTables copies only
            // exportedTables.
            for (const QString &table : exportedTables + QStringList{QStringLiteral("wts")})
                execSql(db, QStringLiteral("delete from main.") + table);
            tx.commit();
        }
        fillTables(db, QStringLiteral("live"), idSelect);
        execSql(db, QStringLiteral("DETACH DATABASE live"));
        // VACUUM after the mass delete and insert rewrites the file compactly before it is copied
        // three times.
        execSql(db, QStringLiteral("VACUUM"));
        sqlite3_close(db);
        // The package is written three times: the stream, the pieces, the target folder.
        for (const char *copy : {"stream", "pieces", "target"})
            copyFile(rawExport, rawFolder + QString::fromLatin1(copy));
    });
    bench::row("export 5,000 achievements as a folder package", oursExport, rawExportMs, "ms");
    std::printf("%-46s %10.1f MiB above the process\n", "peak memory of an export",
                double(exportPeak) / 1024.0);

    // --- import into a file that lacks those achievements ---
    const QString target = base + QStringLiteral("/exchange-target/");
    const QString targetLive = target + DatabaseFile::livePath();
    // The lacking file is made once: a copy of the source with the exported achievements deleted,
    // so the import has all of them to add back.
    const QString lacking = base + QStringLiteral("/lacking.mdb");
    if (!QFile::exists(lacking)) {
        copyFile(sourceLive, lacking);
        sqlite3 *db = openRaw(lacking);
        // The IDs are saved in a temp table first because Common is the first table deleted from;
        // selecting from Common directly would leave every later table with an empty ID set.
        execSql(db,
                QStringLiteral(
                    "create temp table gone as select ID from Common where 年度='%1' and 是否删除<>1 and %2")
                    .arg(year, narrowing));
        Transaction tx(db);
        for (const QString &table : exportedTables)
            execSql(db, QStringLiteral("delete from %1 where ID in (select ID from temp.gone)").arg(table));
        tx.commit();
        execSql(db, QStringLiteral("VACUUM"));
        sqlite3_close(db);
    }
    // The export's data module is released before the target's modules are created.
    dm.reset();
    makeProgramFolder(target);
    std::vector<double> oursImport;
    qint64 importPeak = 0;
    // Each run starts from a fresh copy of the lacking file with no data/backup folder, so every
    // import does the same work.
    for (int run = 0; run < 3; ++run) {
        copyFile(lacking, targetLive);
        QDir(target + QStringLiteral("data/backup")).removeRecursively();
        AgreeingPrompts importPrompts;
        TJ_dm1 targetDm(target, &importPrompts, QStringLiteral("成鉴通（用户版）"));
        targetDm.WorkingDate = QDateTime(QDate(2026, 6, 1), QTime(9, 0));
        DataExchange importing(targetDm, ExchangePlaces::withDriveA(base + QStringLiteral("/floppy")));
        importing.setTargetDir(package);
        bench::resetPeak();
        const qint64 before = bench::procStatusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        importing.ImportData();
        oursImport.push_back(double(t.nsecsElapsed()) / 1e6);
        // The import peak reported is the largest of the three runs.
        importPeak = std::max(importPeak, bench::procStatusKb("VmHWM:") - before);
        // Only the first run prints the first line of the first message the prompts recorded.
        if (run == 0)
            std::printf("import: %s\n",
                        qPrintable(importPrompts.said.value(0).split(QLatin1Char('\n')).first()));
    }
    // Sorted so that index 1 is the median of the three runs.
    std::sort(oursImport.begin(), oursImport.end());

    const QString rawLive = rawFolder + QStringLiteral("live.mdb");
    std::vector<double> rawImport;
    for (int run = 0; run < 3; ++run) {
        copyFile(lacking, rawLive);
        QElapsedTimer t;
        t.start();
        // The pieces copied, the restored file checked, the live file copied, the rows merged.
        const QStringList pieces = QDir(package).entryList({QStringLiteral("cljdgldbbak*.kbx")});
        QFile restored(rawFolder + QStringLiteral("restored.mdb"));
        restored.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int n = 1; n <= pieces.size(); ++n) {
            QFile piece(package + ExchangePackage::pieceFileName(n));
            piece.open(QIODevice::ReadOnly);
            restored.write(piece.readAll());
        }
        restored.close();
        {
            sqlite3 *db = openRaw(restored.fileName());
            // Only the first result row of the integrity check is read; its length goes to the
            // sink.
            Statement check(db, QStringLiteral("PRAGMA integrity_check"));
            check.step();
            bench::sink = check.text(0).size();
            sqlite3_close(db);
        }
        // A copy of the live file is made before merging, as a backup.
        copyFile(rawLive, rawFolder + QStringLiteral("backup.mdb"));
        sqlite3 *db = openRaw(rawLive);
        execSql(db, QStringLiteral("ATTACH DATABASE '%1' AS pkg").arg(restored.fileName()));
        // Every achievement in the restored package is inserted, keyed by the IDs in its Common
        // table.
        fillTables(db, QStringLiteral("pkg"), QStringLiteral("select ID from pkg.Common"));
        execSql(db, QStringLiteral("DETACH DATABASE pkg"));
        sqlite3_close(db);
        rawImport.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(rawImport.begin(), rawImport.end());
    // Index 1 of each sorted three-run vector is the median compared; 20,000 minus the roughly
    // 5,000 removed leaves the 15,000 in the label.
    bench::row("import that package into a 15,000-achievement year", oursImport[1], rawImport[1], "ms");
    std::printf("%-46s %10.1f MiB above the process\n", "peak memory of an import",
                double(importPeak) / 1024.0);
    return 0;
}
