#pragma once

// What every benchmark shares: prompts that ask nothing, timing, memory readings and the printed row
// that sets each figure beside raw SQLite doing the same work.

#include "app/DatabaseFile.h"
#include "app/QuietPrompts.h"
#include "tools/DemoData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace bench {

// Median of several runs, in milliseconds.
inline double timeMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Medians of several runs of two pieces of work taken in turn, in milliseconds: a machine that slows
// down for a while slows both alike, so their ratio holds.
inline std::pair<double, double> timePairMs(int runs, const std::function<void()> &first,
                                            const std::function<void()> &second)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(timeMs(1, first));
        b.push_back(timeMs(1, second));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
inline qint64 procStatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts a new peak for VmHWM.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

inline void row(const char *what, double ours, double raw, const char *unit)
{
    std::printf("%-46s %10.3f %s   raw SQLite %10.3f %s   ratio %5.2f\n", what, ours, unit, raw, unit,
                raw > 0 ? ours / raw : 0);
    std::fflush(stdout);
}

// Makes a demonstration file of the given size over the five years up to the working year, unless the
// file is there already (kept from an earlier run with --keep).
inline void ensureDemoFile(const QString &dbPath, int achievements, int year)
{
    if (QFile::exists(dbPath))
        return;
    QElapsedTimer t;
    t.start();
    DatabaseFile::create(dbPath, DatabaseFile::programPassword());
    const DemoData::Summary s = DemoData::fillFile(dbPath, {achievements, year - 4, year, 20261211});
    std::printf("demo file: %d achievements over %d-%d, %lld rows, made in %.1f s, %.1f MiB\n",
                s.achievements, year - 4, year, static_cast<long long>(s.rows), double(t.elapsed()) / 1000.0,
                double(QFileInfo(dbPath).size()) / 1048576.0);
}

// The command line every benchmark takes: --achievements N (the size of the demonstration file) and
// --keep DIR (where the files made are kept for the next run; a temporary folder without it).
struct Options
{
    int achievements = 100000;
    QString keep;
};

inline Options options(const QStringList &args)
{
    Options o;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--achievements"))
            o.achievements = args[i + 1].toInt();
        if (args[i] == QLatin1String("--keep"))
            o.keep = args[i + 1];
    }
    return o;
}

// Keeps results alive so the compiler cannot drop the work.
inline volatile qint64 sink = 0;

// Reads every column of the statement's current row in its stored type, as the list's store takes it
// (text as its bytes, numbers as numbers), and returns something of each, so that nothing is skipped.
inline qint64 readRow(sqlite3_stmt *st)
{
    qint64 touched = 0;
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            touched += sqlite3_column_int64(st, c);
            break;
        case SQLITE_FLOAT:
            touched += qint64(sqlite3_column_double(st, c));
            break;
        case SQLITE_TEXT:
            touched += *sqlite3_column_text(st, c) + sqlite3_column_bytes(st, c);
            break;
        default:
            break;
        }
    }
    return touched;
}

// Raw SQLite's side of a figure: prepares the SQL, binds the parameters as text, steps every row and
// reads it (readRow); returns the rows. A statement SQLite refuses stops the benchmark with its
// message: a baseline that reads nothing would make any figure look slow.
inline qint64 readAll(sqlite3 *db, const QString &sql, const QStringList &parameters = {})
{
    sqlite3_stmt *st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw SQLite cannot run %s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
        std::exit(1);
    }
    for (int i = 0; i < parameters.size(); ++i) {
        const QByteArray v = parameters.at(i).toUtf8();
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    qint64 rows = 0, touched = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        touched += readRow(st);
    }
    sqlite3_finalize(st);
    sink = touched;
    return rows;
}

} // namespace bench
