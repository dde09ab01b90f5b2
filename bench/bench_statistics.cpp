// Benchmarks of the statistics and of the compaction on a demonstration file of 100,000 achievements
// over five years (20,000 in the working year). Each figure that has a counterpart is printed beside
// the same work done with raw SQLite calls in the same run (connections opened SQLITE_OPEN_NOMUTEX
// with the program's journal and sync settings), as a ratio. Nothing is asserted.
//
//   bench_statistics [--achievements N] [--keep DIR]

#include "BenchSupport.h"
#include "app/CompactDatabase.h"
#include "app/DatabaseBackup.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/Statement.h"
#include "statistics/Compaction.h"
#include "statistics/PieChart.h"
#include "statistics/StatisticsCount.h"
#include "statistics/StatisticsReport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

sqlite3 *openRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

void removeBackups(const QString &folder)
{
    QDir backups(DatabaseBackup::folder(folder));
    for (const QString &name : backups.entryList(QDir::Files))
        backups.remove(name);
}

void figure(const char *what, double ms, const QString &note)
{
    std::printf("%-46s %10.3f ms   %s\n", what, ms, qPrintable(note));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // The chart and the report are painted as cjt paints them: fonts, no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto [achievements, keep] = bench::options(app.arguments());
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    const QString dbPath = QDir(folder).filePath(DatabaseFile::livePath());
    const int year = QDate::currentDate().year();
    bench::ensureDemoFile(dbPath, achievements, year);

    QuietPrompts prompts(true);
    auto dm = std::make_unique<TJ_dm1>(folder, &prompts, QStringLiteral("成鉴通（用户版）"));
    const int rows = dm->aq1->recordCount();
    const QString field = QStringLiteral("成果第一完成单位_所在地区_名称");
    std::printf("working year %d: %d achievements in the list, counted by %s\n", year, rows,
                qPrintable(field));

    // 1. The count: the list's cells grouped, tongji refilled with counts and shares in one transaction,
    //    the result read back in the table's order. Raw SQLite: the same grouping in SQL (trimmed as the
    //    program trims, compared as the column compares), the same rows written into tongji in one
    //    transaction, and read back.
    StatisticsCount::Result result;
    const double oursCount = bench::timeMs(7, [&] {
        result = StatisticsCount::count(*dm, field);
        bench::sink = result.rows.size();
    });
    QString blanks;
    for (int c = 1; c <= 32; ++c)
        blanks += (c > 1 ? QStringLiteral(",") : QString()) + QString::number(c);
    const QString trimmed = QStringLiteral("trim(%1, char(%2))").arg(field, blanks);
    const QString groupSql =
        QStringLiteral(
            "insert into tongji (统计内容, 统计结果, 百分比) select v, n, "
            "printf('%g', round(n * 10000.0 / %1) / 100) from (select %2 as v, count(*) as n from common "
            "where 年度='%3' and 是否删除<>true group by %2 collate nocase)")
            .arg(rows)
            .arg(trimmed)
            .arg(year);
    sqlite3 *raw = openRaw(dbPath);
    qint64 rawRows = 0;
    auto rawCount = [&] {
        sqlite3_exec(raw, "BEGIN; DELETE FROM tongji", nullptr, nullptr, nullptr);
        execSql(raw, groupSql);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        Statement st(
            raw, QStringLiteral("select 统计内容, 统计结果, 百分比 from tongji order by 统计内容, rowid"));
        qint64 n = 0, chars = 0;
        while (st.step()) {
            ++n;
            chars += st.text(0).size() + st.text(2).size() + st.int64(1);
        }
        rawRows = n;
        bench::sink = chars;
    };
    const double rawCountMs = bench::timeMs(7, rawCount);
    std::printf("%lld values in the program's count, %lld in raw SQLite's\n",
                static_cast<long long>(result.rows.size()), static_cast<long long>(rawRows));
    bench::row("count into tongji with shares (list open)", oursCount, rawCountMs, "ms");
    const QString listSql = dm->BaseSql;
    const double oursWithList = bench::timeMs(5, [&] {
        dm->OpenListQuery(listSql);
        bench::sink = StatisticsCount::count(*dm, field).rows.size();
    });
    bench::row("the same, the list opened first", oursWithList, rawCountMs, "ms");
    // Leave the program's own result in the table.
    result = StatisticsCount::count(*dm, field);

    // 2. Painting: the chart of thirty slices as a PNG, the report of 200 rows as a PDF.
    StatisticsCount::Result thirty, twoHundred;
    for (const StatisticsCount::Row &row : std::as_const(result.rows)) {
        if (thirty.rows.size() < 30) {
            thirty.rows.append(row);
            thirty.total += row.count;
        }
        if (twoHundred.rows.size() < 200) {
            twoHundred.rows.append(row);
            twoHundred.total += row.count;
        }
    }
    const QString chartTitle = StatisticsCount::countTitles(QString::number(year), {}, field).chart;
    const QString tableTitle = StatisticsCount::countTitles(QString::number(year), {}, field).table;
    const double chartPaint = bench::timeMs(
        7, [&] { bench::sink = PieChart::image(chartTitle, thirty, QSize(1600, 1000)).sizeInBytes(); });
    QByteArray png;
    const double chartPng = bench::timeMs(7, [&] {
        png.clear();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        PieChart::image(chartTitle, thirty, QSize(1600, 1000)).save(&buffer, "PNG");
        bench::sink = png.size();
    });
    figure("chart, 30 slices, painted 1600x1000", chartPaint, QString());
    figure("chart, 30 slices, painted and made a PNG", chartPng,
           QStringLiteral("%1 KiB").arg(png.size() / 1024));
    QByteArray pdf;
    const double reportPdf = bench::timeMs(7, [&] {
        pdf = StatisticsReport(tableTitle, twoHundred).pdf();
        bench::sink = pdf.size();
    });
    figure("report, 200 rows, made a PDF", reportPdf, QStringLiteral("%1 KiB").arg(pdf.size() / 1024));

    // 3. Compaction of the live file: the backup copy, then VACUUM INTO beside it, checked, made durable
    //    and renamed over the file. Raw SQLite: VACUUM of a copy of the file in place (the copy is made
    //    before the clock starts), and the backup interface copying the file.
    sqlite3_close(raw);
    dm->DisconnectDatabase();
    const double size = double(QFileInfo(dbPath).size()) / 1048576.0;
    std::printf("live file %.1f MiB\n", size);
    removeBackups(folder);
    const double oursBackup = bench::timeMs(3, [&] {
        bench::sink = DatabaseBackup::make(folder).size();
        removeBackups(folder);
    });
    const double oursCompact = bench::timeMs(
        3, [&] { bench::sink = CompactDatabase(dbPath, DatabaseFile::programPassword()) ? 1 : 0; });
    const double oursBoth = bench::timeMs(3, [&] {
        bench::sink = Compaction::compactLiveDatabase(folder).compacted ? 1 : 0;
        removeBackups(folder);
    });
    const QString copy = QDir(folder).filePath(QStringLiteral("data/raw-copy.mdb"));
    std::vector<double> vacuums, backups;
    for (int i = 0; i < 3; ++i) {
        QFile::remove(copy);
        QFile::copy(dbPath, copy);
        sqlite3 *db = openRaw(copy);
        vacuums.push_back(bench::timeMs(1, [&] { sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr); }));
        const QString target = copy + QStringLiteral(".backup");
        backups.push_back(bench::timeMs(1, [&] {
            sqlite3 *to = nullptr;
            sqlite3_open_v2(QFile::encodeName(target).constData(), &to,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_backup *b = sqlite3_backup_init(to, "main", db, "main");
            sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            sqlite3_close(to);
        }));
        QFile::remove(target);
        sqlite3_close(db);
    }
    QFile::remove(copy);
    std::sort(vacuums.begin(), vacuums.end());
    std::sort(backups.begin(), backups.end());
    const double rawVacuum = vacuums[1], rawBackup = backups[1];
    bench::row("compaction alone (VACUUM INTO, rename)", oursCompact, rawVacuum, "ms");
    bench::row("backup copy alone (backup interface)", oursBackup, rawBackup, "ms");
    bench::row("CompactDB: backup, then compaction", oursBoth, rawVacuum, "ms");
    std::printf("%-46s %10.3f ms   (raw VACUUM + raw backup %.3f ms, ratio %.2f)\n", "", oursBoth,
                rawVacuum + rawBackup, oursBoth / (rawVacuum + rawBackup));

    dm.reset();
    return 0;
}
