// Benchmark of 导出到Excel… on the working year of a demonstration file of 100,000 achievements over five
// years (20,000 in the working year): the list query opened and written as a workbook, beside raw
// SQLite stepping through the same SELECT and libxlsxwriter writing the same cells with the same formats
// (constant-memory mode, a temporary name and a rename) in the same run, as a ratio. The peak memory of
// each is printed. Nothing is asserted.
//
//   bench_xlsx [--achievements N] [--keep DIR]

#include "BenchSupport.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "register/ListSearch.h"
#include "register/ListWorkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace {

// The raw baseline: the year's rows read with the C API and written cell by cell, text as strings,
// 流水号 as a number, amounts as numbers with four decimals, stored dates as date serials.
void rawWorkbook(const QString &dbPath, const QString &year, const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select * from common where 年度=? and 是否删除<>true", -1, &st, nullptr);
    const QByteArray y = year.toUtf8();
    sqlite3_bind_text(st, 1, y.constData(), int(y.size()), SQLITE_STATIC);

    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".part"));
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(folder.constData());
    lxw_workbook *book = workbook_new_opt(temporary.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "list");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *integer = workbook_add_format(book), *money = workbook_add_format(book),
               *date = workbook_add_format(book);
    format_set_num_format(integer, "0");
    format_set_num_format(money, "0.0000");
    format_set_num_format(date, "yyyy/m/d");

    // The run 流水号 … the last column, and each column's kind from its declared type.
    const int first = 4, count = sqlite3_column_count(st);
    std::vector<char> kinds; // 't' text, 'i' integer, 'm' money, 'd' date
    for (int c = first; c < count; ++c) {
        const char *type = sqlite3_column_decltype(st, c);
        kinds.push_back(!std::strcmp(type, "INTEGER")    ? 'i'
                        : !std::strcmp(type, "CURRENCY") ? 'm'
                        : !std::strcmp(type, "DATE")     ? 'd'
                                                         : 't');
        worksheet_set_column(sheet, lxw_col_t(c - first), lxw_col_t(c - first), 14, nullptr);
    }
    worksheet_freeze_panes(sheet, 2, 0);
    worksheet_write_string(sheet, 0, 0, "title", bold);
    for (int c = first; c < count; ++c)
        worksheet_write_string(sheet, 1, lxw_col_t(c - first), sqlite3_column_name(st, c), bold);
    const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    lxw_row_t row = 2;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = first; c < count; ++c) {
            const lxw_col_t col = lxw_col_t(c - first);
            if (sqlite3_column_type(st, c) == SQLITE_NULL)
                continue;
            switch (kinds[size_t(c - first)]) {
            case 'i':
                worksheet_write_number(sheet, row, col, sqlite3_column_double(st, c), integer);
                break;
            case 'm':
                worksheet_write_number(sheet, row, col, sqlite3_column_double(st, c), money);
                break;
            case 'd': {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const QDate d = QDate::fromString(QLatin1String(text), Qt::ISODate);
                if (d.isValid())
                    worksheet_write_number(sheet, row, col, double(d.toJulianDay() - epoch), date);
                else
                    worksheet_write_string(sheet, row, col, text, nullptr);
                break;
            }
            default:
                worksheet_write_string(sheet, row, col,
                                       reinterpret_cast<const char *>(sqlite3_column_text(st, c)), nullptr);
            }
        }
        ++row;
    }
    worksheet_autofilter(sheet, 1, 0, row - 1, lxw_col_t(count - first - 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    workbook_close(book);
    std::rename(temporary.constData(), QFile::encodeName(path).constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto [achievements, keep] = bench::options(app.arguments());
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    const QString dbPath = QDir(folder).filePath(DatabaseFile::livePath());
    const int year = QDate::currentDate().year();
    bench::ensureDemoFile(dbPath, achievements, year);
    QTemporaryDir out;

    QuietPrompts prompts(true);
    TJ_dm1 dm(folder, &prompts, QStringLiteral("成鉴通（用户版）"));
    const QString ours = out.filePath(QStringLiteral("ours.xlsx")),
                  raw = out.filePath(QStringLiteral("raw.xlsx"));
    const ListWorkbook::Titles titles = ListWorkbook::titles(ListWorkbook::List::Main, dm.WorkingYear(), {});

    const qint64 before = bench::procStatusKb("VmRSS:");
    bench::resetPeak();
    const double oursMs = bench::timeMs(3, [&] {
        dm.OpenListQuery(dm.BaseSql);
        const QString failure = ListWorkbook::write(*dm.aq1, titles, ours);
        if (!failure.isEmpty())
            std::printf("failed: %s\n", qPrintable(failure));
    });
    const qint64 oursPeak = bench::procStatusKb("VmHWM:");
    const int rows = dm.aq1->recordCount(), columns = int(ListSearch::descriptiveRun(*dm.aq1).size());
    dm.aq1->close();
    bench::resetPeak();
    const qint64 rawBefore = bench::procStatusKb("VmRSS:");
    const double rawMs = bench::timeMs(3, [&] { rawWorkbook(dbPath, dm.WorkingYear(), raw); });
    const qint64 rawPeak = bench::procStatusKb("VmHWM:");

    std::printf("working year %d: %d rows × %d columns\n", year, rows, columns);
    bench::row("list opened and written as .xlsx", oursMs, rawMs, "ms");
    std::printf("%-46s %10.1f MiB   raw %.1f MiB\n", "file size", double(QFileInfo(ours).size()) / 1048576.0,
                double(QFileInfo(raw).size()) / 1048576.0);
    std::printf("%-46s %10lld KiB   raw %lld KiB   (peak RSS above the start: %lld KiB, raw %lld KiB)\n",
                "peak memory (VmHWM)", static_cast<long long>(oursPeak), static_cast<long long>(rawPeak),
                static_cast<long long>(oursPeak - before), static_cast<long long>(rawPeak - rawBefore));
    return 0;
}
