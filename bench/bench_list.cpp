// What the user waits for in the main window, measured through the list panel and the data module on a
// demonstration file of 100,000 achievements over five years (20,000 in the working year): show all, a
// 包含 search, a sort by a date and by a name, a year change, the reload after an editor closes, start-up
// to the shown list, and cjt doc for one certificate.
//
// Each figure stands beside raw SQLite doing the same query in the same run: a connection opened as the
// program opens its own (read-write, SQLITE_OPEN_NOMUTEX, the pinyin collation installed), the SQL text the
// program has just run, every row stepped and every value read in its own type (text as its bytes, numbers as
// numbers), which is what the list's store takes from SQLite. The program's side ends when the grid has
// painted the rows the user sees. Printed: both medians, the ratio and the milliseconds the program adds
// beyond SQLite. Settings that change SQLite's own speed (mmap_size) are measured on both sides. Nothing is
// asserted.
//
//   bench_list [--achievements N] [--keep DIR]

#include "BenchSupport.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/PinyinCollation.h"
#include "app/SqlText.h"
#include "app/Statement.h"
#include "documents/DocxPackage.h"
#include "documents/WordActions.h"
#include "documents/WordEngine.h"
#include "mainwindow/Appearance.h"
#include "mainwindow/ListPanel.h"
#include "register/WorkingYear.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

sqlite3 *openRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    PinyinCollation::install(db); // as every connection of the program has it: the sort by a name uses it
    return db;
}

void line(const char *what, double ours, double raw)
{
    std::printf("%-40s %9.2f ms   raw SQLite %9.2f ms   ratio %5.2f   beyond SQLite %+8.2f ms\n", what, ours,
                raw, raw > 0 ? ours / raw : 0, ours - raw);
    std::fflush(stdout);
}

void setBox(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Appearance::apply(app); // the program's style and font, which decide what painting and measuring cost
    const auto [achievements, keep] = bench::options(app.arguments());
    QTemporaryDir temp;
    const QString folder = (keep.isEmpty() ? temp.path() : keep) + QLatin1Char('/');
    const QString dbPath = folder + DatabaseFile::livePath();
    const int year = QDate::currentDate().year();
    bench::ensureDemoFile(dbPath, achievements, year);
    QFile(folder + WordEngine::markerFileName()).open(QIODevice::WriteOnly);
    constexpr int runs = 15;

    QuietPrompts prompts(true);
    sqlite3 *raw = openRaw(dbPath);

    // Start-up to the shown list: the data module (connection, tables, the year's list), the panel
    // made, shown and painted; beside opening a connection and reading the year's list.
    QString yearSql;
    {
        TJ_dm1 dm(folder, &prompts, QStringLiteral("成鉴通（用户版）"), TJ_dm1::WithoutList{});
        yearSql = dm.YearListSql();
    }
    const auto [startUp, rawStartUp] = bench::timePairMs(
        runs,
        [&] {
            TJ_dm1 dm(folder, &prompts, QStringLiteral("成鉴通（用户版）"));
            ListPanel panel(&dm);
            panel.resize(1366, 700);
            panel.show();
            QCoreApplication::processEvents(); // laid out and painted, as the program's event loop does
        },
        [&] {
            sqlite3 *db = openRaw(dbPath);
            bench::readAll(db, yearSql);
            sqlite3_close(db);
        });

    TJ_dm1 dm(folder, &prompts, QStringLiteral("成鉴通（用户版）"));
    ListPanel panel(&dm);
    panel.resize(1366, 700);
    panel.show();
    QCoreApplication::processEvents();
    std::printf("working year %d: %d achievements in the list, %d on the screen\n", year,
                dm.aq1->recordCount(),
                panel.grid()->verticalHeader()->visualIndexAt(panel.grid()->viewport()->height() - 1) + 1);
    line("start-up to the shown list", startUp, rawStartUp);

    // Each action as the user starts it, until the grid shows its rows; the raw side runs the SQL the
    // action ran.
    // `setup` puts the window where the user starts the action from and is not timed.
    const auto measureFrom = [&](const char *what, const std::function<void()> &setup,
                                 const std::function<void()> &action) {
        setup();
        action();
        const QString sql = dm.aq1->sql();
        std::vector<double> times, rawTimes;
        for (int i = 0; i < runs; ++i) {
            setup();
            QElapsedTimer t;
            t.start();
            action();
            panel.grid()->viewport()->repaint();
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            rawTimes.push_back(bench::timeMs(1, [&] { bench::readAll(raw, sql); }));
        }
        std::sort(times.begin(), times.end());
        std::sort(rawTimes.begin(), rawTimes.end());
        const double ours = times[times.size() / 2];
        const double rawMs = rawTimes[rawTimes.size() / 2];
        line(what, ours, rawMs);
    };
    const auto measure = [&](const char *what, const std::function<void()> &action) {
        measureFrom(
            what, [] {}, action);
    };
    measure("show all", [&] { panel.showAll(); });
    measure("search 成果名称 包含 水稻", [&] {
        setBox(panel.searchColumnBox(), QStringLiteral("成果名称"));
        setBox(panel.operatorBox(), QStringLiteral("包含"));
        panel.valueEdit()->setText(QStringLiteral("水稻"));
        panel.search();
    });
    // A sort starts from the whole year shown.
    const auto showAll = [&] { panel.showAll(); };
    measureFrom("sort by 研究起始时间 (a date)", showAll, [&] {
        setBox(panel.sortColumnBox(), QStringLiteral("研究起始时间"));
        setBox(panel.orderBox(), QStringLiteral("升序"));
        panel.sort();
    });
    measureFrom("sort by 成果名称 (a name)", showAll, [&] {
        setBox(panel.sortColumnBox(), QStringLiteral("成果名称"));
        setBox(panel.orderBox(), QStringLiteral("升序"));
        panel.sort();
    });
    bool previous = false;
    measure("year change", [&] {
        previous = !previous;
        WorkingYear::apply(dm, QDateTime(QDate(previous ? year - 1 : year, 6, 1), QTime(0, 0)));
        panel.showWorkingYear();
    });
    WorkingYear::apply(dm, QDateTime(QDate(year, 6, 1), QTime(0, 0)));
    panel.showAll();
    const QString someId = ListSearch::currentId(*dm.aq1);
    measure("reload after an editor closes", [&] { panel.reload({someId}); });

    // cjt doc for one certificate, in the process: the data module without the year's list, the
    // achievement's row, the certificate made and written; beside opening a connection and reading what
    // the certificate prints (the achievement, the certificate and its three lists). The template
    // unpacked and packed again unchanged is the least any document costs.
    QString certified;
    {
        Statement st(raw, QStringLiteral("select ID from jdzs order by rowid desc limit 1"));
        if (st.step())
            certified = st.text(0);
    }
    const QString out = folder + QStringLiteral("bench-certificate.docx");
    const double doc = bench::timeMs(runs, [&] {
        TJ_dm1 one(folder, &prompts, QStringLiteral("成鉴通（用户版）"), TJ_dm1::WithoutList{});
        one.OpenListQuery(QStringLiteral("select * from common where ID=") + SqlText::quoted(certified));
        WordActions::produce(one, QStringLiteral("jdzs"), out);
    });
    const double rawDoc = bench::timeMs(runs, [&] {
        sqlite3 *db = openRaw(dbPath);
        bench::readAll(db, QStringLiteral("select * from common where ID=?"), {certified});
        for (const char *table : {"jdzs", "jdzs_wcdw", "jdzs_ren", "jdzs_jdwyhmd"})
            bench::readAll(
                db,
                QStringLiteral("select * from %1 where ID=? order by rowid").arg(QString::fromLatin1(table)),
                {certified});
        sqlite3_close(db);
    });
    line("cjt doc jdzs, one certificate", doc, rawDoc);
    const QString dotx = TemplateStore::unpack(folder, QStringLiteral("jdzs"));
    const double repack = bench::timeMs(runs, [&] { DocxPackage::fromFile(dotx).writeFile(out); });
    std::printf("%-40s %9.2f ms   (the template unpacked and packed again)\n", "  the least a document costs",
                repack);

    // mmap_size on both sides: the year's list read through the memory map instead of read calls.
    const QString mmap = QStringLiteral("PRAGMA mmap_size=268435456");
    sqlite3_exec(raw, mmap.toUtf8().constData(), nullptr, nullptr, nullptr);
    dm.ac1->exec(mmap);
    std::printf("with %s on both connections:\n", qPrintable(mmap));
    measure("show all", [&] { panel.showAll(); });
    measure("reload after an editor closes", [&] { panel.reload({someId}); });

    sqlite3_close(raw);
    return 0;
}
