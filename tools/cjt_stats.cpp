// cjt stats and cjt compact: the statistics window's count with its report and chart, and the compaction
// of the live database, without a window.

#include "Commands.h"
#include "app/AppError.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/ProgramLock.h"
#include "app/QuietPrompts.h"
#include "statistics/Compaction.h"
#include "statistics/PieChart.h"
#include "statistics/StatisticsCount.h"
#include "statistics/StatisticsReport.h"
#include "statistics/StatisticsWorkbook.h"

#include <QDir>
#include <QGuiApplication>

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    // Drawing the report or the chart needs fonts, and fonts need a QGuiApplication; the offscreen
    // platform gives one without a display. Every other command runs on the plain core application.
    bool stats = false, drawing = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        stats = stats || arg == "stats";
        drawing = drawing || arg == "--pdf" || arg == "--png" || arg.startsWith("--pdf=") ||
                  arg.startsWith("--png=");
    }
    if (stats && drawing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's start-up notes (no runtime folder and the like) are no concern of a command.
        const QtMessageHandler before =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        auto app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(before);
        return app;
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

namespace {

// The file an option names; an option given without a name is refused.
QString outputFile(const cli::Arguments &a, const QString &option, const QString &example)
{
    if (!a.options.contains(option))
        return {};
    const QString path = a.options.value(option).trimmed();
    if (path.isEmpty())
        throw AppError(QStringLiteral("请在 --%1 后给出要写入的文件，例如 --%1 %2。").arg(option, example));
    return path;
}

} // namespace

int runStats(const cli::Arguments &a)
{
    cli::refuseUnknownOptions(a, {QStringLiteral("field"), QStringLiteral("year"), QStringLiteral("where"),
                                  QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("xlsx")});
    cli::expectPositional(a, 0,
                          QStringLiteral("cjt stats --field 字段 [--year 年度] [--where '字段 条件 内容']"));
    const QString fields = StatisticsCount::fieldNames().join(QStringLiteral("、"));
    const QString given = a.options.value(QStringLiteral("field")).trimmed();
    if (given.isEmpty())
        throw AppError(QStringLiteral("请用 --field 给出统计字段。可以统计的字段：") + fields +
                       QStringLiteral("。"));
    const QString field = StatisticsCount::fieldNamed(given);
    if (field.isEmpty())
        throw AppError(QStringLiteral("“%1”不是可以统计的字段。可以统计的字段：%2。").arg(given, fields));
    const QString pdf = outputFile(a, QStringLiteral("pdf"), QStringLiteral("统计报表.pdf"));
    const QString png = outputFile(a, QStringLiteral("png"), QStringLiteral("统计图.png"));
    const QString xlsx = outputFile(a, QStringLiteral("xlsx"), QStringLiteral("统计结果.xlsx"));

    ProgramLock lock(a.programFolder); // the count rewrites the result table
    lock.takeForWriting();
    QuietPrompts prompts;
    TJ_dm1 dm(a.programFolder, &prompts, Edition::defaultTitle());
    if (!dm.ac1->isConnected())
        throw AppError(prompts.said.value(0, QStringLiteral("无法打开数据库。")));
    const cli::SearchTexts where = cli::openYearList(dm, a);
    if (dm.aq1->recordCount() == 0)
        throw AppError(QStringLiteral("统计操作失败，原因可能是表中无数据记录。"));

    const StatisticsCount::Result result = StatisticsCount::count(dm, field);
    const StatisticsCount::Titles titles =
        StatisticsCount::countTitles(dm.WorkingYear(), {where.column, where.op, where.value}, field);
    if (!pdf.isEmpty()) {
        const QString failure = StatisticsReport(titles.table, result).writePdf(pdf);
        if (!failure.isEmpty())
            throw AppError(QStringLiteral("统计报表没有写成：") + QDir::toNativeSeparators(pdf) +
                           QStringLiteral("：") + failure);
    }
    if (!png.isEmpty()) {
        const QString failure = PieChart::writePng(png, titles.chart, result);
        if (!failure.isEmpty())
            throw AppError(QStringLiteral("统计图没有写成：") + QDir::toNativeSeparators(png) +
                           QStringLiteral("：") + failure);
    }
    if (!xlsx.isEmpty()) {
        const QString failure = StatisticsWorkbook::write(
            result, titles.table, StatisticsWorkbook::sheetName(dm.WorkingYear(), field), xlsx);
        if (!failure.isEmpty())
            throw AppError(QStringLiteral("统计结果没有写成：") + QDir::toNativeSeparators(xlsx) +
                           QStringLiteral("：") + failure);
    }
    for (const StatisticsCount::Row &row : result.rows)
        cli::say(row.value + QLatin1Char('\t') + QString::number(row.count) + QLatin1Char('\t') + row.share);
    cli::say(QStringLiteral("合计\t") + QString::number(result.rows.size()));
    return 0;
}

int runCompact(const cli::Arguments &a)
{
    cli::refuseUnknownOptions(a, {});
    cli::expectPositional(a, 0, QStringLiteral("cjt compact"));
    ProgramLock lock(a.programFolder);
    lock.takeForWriting();
    const Compaction::Outcome outcome = Compaction::compactLiveDatabase(a.programFolder);
    if (!outcome.compacted)
        throw AppError(outcome.backup.isEmpty()
                           ? QStringLiteral("压缩前没能备份数据库，没有压缩：") + outcome.reason
                           : QStringLiteral("压缩失败：") + outcome.reason);
    cli::say(QStringLiteral("压缩数据库成功"));
    cli::say(QStringLiteral("压缩前的数据库已备份到：") + QDir::toNativeSeparators(outcome.backup));
    return 0;
}
