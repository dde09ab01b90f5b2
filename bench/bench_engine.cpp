// Benchmarks of the engine and the data module on a demonstration file of 100,000 achievements over
// five years (20,000 in the working year). Each figure is printed beside the same work done with raw
// SQLite calls in the same run, as a ratio. Nothing is asserted.
//
//   bench_engine [--achievements N] [--keep DIR]

#include "BenchSupport.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/Statement.h"
#include "tools/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto [achievements, keep] = bench::options(app.arguments());
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    const QString dbPath = QDir(folder).filePath(DatabaseFile::livePath());
    const int year = QDate::currentDate().year();

    bench::ensureDemoFile(dbPath, achievements, year);

    // Memory: the process before and while it holds the working year's list.
    QuietPrompts prompts(true); // messages to stderr, nothing asked
    const qint64 rssBefore = bench::procStatusKb("VmRSS:");
    bench::resetPeak();
    auto dm = std::make_unique<TJ_dm1>(folder, &prompts, QStringLiteral("成鉴通（用户版）"));
    const qint64 peak = bench::procStatusKb("VmHWM:");
    const qint64 rssHolding = bench::procStatusKb("VmRSS:");
    const int listRows = dm->aq1->recordCount();
    std::printf("working year %d: %d achievements in the list\n", year, listRows);
    std::printf("%-46s %10.1f MiB peak, %.1f MiB held (limit 80 MiB)\n",
                "memory for the open list above the process", double(peak - rssBefore) / 1024.0,
                double(rssHolding - rssBefore) / 1024.0);

    // The raw side opens the file as the program opens its own: read-write and without SQLite's
    // mutexes (one thread uses each connection), so neither side pays for a lock per call.
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);

    // 1. Open the year's list as the list windows do: every row stepped and every value kept in the list's
    // store, then the texts of the first screenful (25 rows) read as the grid paints them. The raw side
    // steps the same rows and reads every value in its own type (text as its bytes, numbers as numbers:
    // SQLite does not format the amounts), and makes the same screenful of texts.
    const QString listSql = dm->BaseSql;
    const double oursList = bench::timeMs(5, [&] {
        dm->OpenListQuery(listSql);
        const Query &q = *dm->aq1;
        qint64 chars = 0;
        for (int row = 0; row < std::min(25, q.recordCount()); ++row)
            for (int f = 0; f < q.fieldCount(); ++f)
                chars += q.textAt(row, f).size();
        bench::sink = chars;
    });
    const double rawList = bench::timeMs(5, [&] {
        Statement st(raw, listSql);
        sqlite3_stmt *h = st.handle();
        qint64 touched = 0, rows = 0;
        while (st.step()) {
            touched += bench::readRow(h);
            if (rows++ < 25)
                for (int f = 0; f < st.columnCount(); ++f)
                    touched += st.text(f).size();
        }
        bench::sink = touched;
    });
    bench::row("open the year's list, show the first 25 rows", oursList, rawList, "ms");

    // 2. Locate one achievement by ID in the master table and read its row.
    QStringList ids;
    {
        Statement st(raw, QStringLiteral("select ID from Common where 年度='%1'").arg(year));
        while (st.step())
            ids << st.text(0);
    }
    QStringList probes;
    QRandomGenerator pick(7);
    for (int i = 0; i < 2000; ++i)
        probes << ids.at(int(pick.bounded(qint64(ids.size())))).toLower();
    const double oursLocate = bench::timeMs(3,
                                            [&] {
                                                qint64 chars = 0;
                                                Table &t = *dm->at_common;
                                                for (const QString &id : probes) {
                                                    t.locate(QStringLiteral("ID"), id);
                                                    for (int f = 0; f < t.fieldCount(); ++f)
                                                        chars += t.text(f).size();
                                                }
                                                bench::sink = chars;
                                            }) *
                              1000.0 / probes.size();
    const double rawLocate =
        bench::timeMs(3,
                      [&] {
                          qint64 chars = 0;
                          Statement st(raw, QStringLiteral("select * from Common where ID=? collate nocase"));
                          for (const QString &id : probes) {
                              st.bind(1, id);
                              if (st.step())
                                  for (int f = 0; f < st.columnCount(); ++f)
                                      chars += st.text(f).size();
                              st.reset();
                          }
                          bench::sink = chars;
                      }) *
        1000.0 / probes.size();
    bench::row("locate one ID in at_common and read its row", oursLocate, rawLocate, "us");

    // 3. The next running number of the working year.
    const double oursNumber = bench::timeMs(
        9, [&] { bench::sink = dm->NextNumberInYear(QStringLiteral("common"), QStringLiteral("流水号")); });
    const double rawNumber = bench::timeMs(9, [&] {
        Statement st(raw,
                     QStringLiteral("select 流水号 from common where 年度='%1' order by 流水号").arg(year));
        qint64 last = 0;
        while (st.step()) {
            if (st.isNull(0))
                continue;
            const qint64 v = st.int64(0);
            if (v != last + 1)
                break;
            last = v;
        }
        bench::sink = last + 1;
    });
    bench::row("NextNumberInYear(common, 流水号)", oursNumber, rawNumber, "ms");

    sqlite3_close(raw);
    dm.reset();
    return 0;
}
