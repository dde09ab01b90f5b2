// Sorting the working year's list by a name in pinyin order, beside the order the list had before
// (the column's own NOCASE, which puts Chinese in code-point order), on 20,000 achievements of one year.
// Both sides run on connections opened the same way (no SQLite mutex), read each value in its own type,
// and are timed in the same run. Nothing is asserted.
//
//   bench_pinyin [--achievements N] [--keep DIR]     (N achievements in the one year, 20,000 by default)

#include "BenchSupport.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/PinyinCollation.h"
#include "app/Query.h"
#include "tools/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bench::Options o = bench::options(args);
    if (!args.contains(QStringLiteral("--achievements")))
        o.achievements = 20000;
    QTemporaryDir temp;
    const QString folder = o.keep.isEmpty() ? temp.path() : o.keep;
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("data")));
    const QString dbPath = QDir(folder).filePath(QStringLiteral("data/pinyin-bench.mdb"));
    const int year = 2026;
    if (!QFile::exists(dbPath)) {
        DatabaseFile::create(dbPath, DatabaseFile::programPassword());
        DemoData::fillFile(dbPath, {o.achievements, year, year, 20261212});
    }

    Connection program;
    program.setConnectionString(ConnectionString::forFile(dbPath, DatabaseFile::programPassword()));
    program.open();
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3 *rawPinyin = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &rawPinyin,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    PinyinCollation::install(rawPinyin);

    const QString where = QStringLiteral(" from common where 年度='%1' and 是否删除<>true").arg(year);
    const QString namesNocase =
        QStringLiteral("select 成果名称") + where + QStringLiteral(" order by 成果名称,ID");
    const QString namesCollation =
        QStringLiteral("select 成果名称") + where + QStringLiteral(" order by 成果名称 collate pinyin,ID");
    const QString namesKey =
        QStringLiteral("select 成果名称") + where + QStringLiteral(" order by pinyin_key(成果名称),ID");
    const QString listNocase = QStringLiteral("select *") + where + QStringLiteral(" order by 成果名称,ID");
    // What the list windows run: ListSearch::orderClause orders text by its pinyin sort key.
    const QString listPinyin =
        QStringLiteral("select *") + where + QStringLiteral(" order by pinyin_key(成果名称),ID");
    {
        Query count(&program);
        count.setSql(QStringLiteral("select count(*)") + where);
        count.open();
        std::printf("working year %d: %s achievements listed\n", year, qPrintable(count.text(0)));
    }

    // The names alone: the sort is nearly all of the work.
    const double nocase = bench::timeMs(21, [&] { bench::readAll(raw, namesNocase); });
    const double byKey = bench::timeMs(21, [&] { bench::readAll(rawPinyin, namesKey); });
    const double byCollation = bench::timeMs(21, [&] { bench::readAll(rawPinyin, namesCollation); });
    bench::row("names: pinyin sort key vs NOCASE order", byKey, nocase, "ms");
    bench::row("names: pinyin collation vs NOCASE order", byCollation, nocase, "ms");

    // The whole rows of the list, as a sort of the list reads them.
    const double rawList = bench::timeMs(5, [&] { bench::readAll(raw, listNocase); });
    const double rawListPinyin = bench::timeMs(5, [&] { bench::readAll(rawPinyin, listPinyin); });
    bench::row("list rows: pinyin sort key vs NOCASE order", rawListPinyin, rawList, "ms");

    // The program's list query sorted in pinyin (read into its store), beside raw SQLite's same sort.
    const double ours = bench::timeMs(5, [&] {
        Query q(&program);
        q.setSql(listPinyin);
        q.open();
        bench::sink = q.recordCount();
    });
    bench::row("program's list query sorted in pinyin", ours, rawListPinyin, "ms");

    sqlite3_close(rawPinyin);
    sqlite3_close(raw);
    return 0;
}
