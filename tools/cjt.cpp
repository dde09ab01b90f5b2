// cjt: the command-line companion of 成鉴通. It makes the program folder's databases and fills them
// with demonstration data. Every command takes --program-folder DIR (by default the folder cjt lies
// in) and ends with a non-zero status and one line in Chinese when it fails.

#include "CliSupport.h"
#include "Commands.h"
#include "DemoData.h"
#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/FileSync.h"
#include "app/ProgramLock.h"
#include "app/WholeFile.h"
#include "documents/WordEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

namespace {

int fail(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    return 1;
}

// cjt init is all or nothing. Both databases are written under temporary names (".creating") first;
// then a note (data/cljdgldb.mdb.init) says that they are being put in place, the export database goes
// to its place and the live one last, and the note goes. A run that was cut off is cleared by the next:
// temporary files go; with the note and no live database, the export database it put in place goes too;
// with the note and the live database in place, both were put in place and only the rest is done.
int runInit(const cli::Arguments &a)
{
    cli::refuseUnknownOptions(a, {});
    cli::expectPositional(a, 0, QStringLiteral("cjt init"));
    const QDir folder(a.programFolder);
    const QString live = folder.filePath(DatabaseFile::livePath());
    const QString exportDb = folder.filePath(DatabaseFile::exportPath());
    const QString note = live + QStringLiteral(".init");
    const QString liveTemp = live + QStringLiteral(".creating");
    const QString exportTemp = exportDb + QStringLiteral(".creating");
    bool interrupted = false, placed = false;
    const auto look = [&] {
        interrupted = QFileInfo::exists(note);
        placed = interrupted && QFileInfo::exists(live); // the last rename was done
        if (!interrupted) {
            for (const QString &path : {live, exportDb})
                if (QFileInfo::exists(path))
                    throw AppError(QStringLiteral("数据库文件已存在，没有做任何改动：") +
                                   QDir::toNativeSeparators(path));
        }
    };
    look(); // before anything is made
    if (!folder.exists(QStringLiteral("data")) && !QDir().mkpath(folder.filePath(QStringLiteral("data"))))
        throw AppError(QStringLiteral("无法建立文件夹：") + folder.filePath(QStringLiteral("data")));
    ProgramLock lock(a.programFolder);
    lock.takeForWriting();
    look(); // and again with the lock, which another cjt init may have held meanwhile
    for (const QString &leftover : {liveTemp, exportTemp, liveTemp + QStringLiteral("-journal"),
                                    exportTemp + QStringLiteral("-journal")})
        QFile::remove(leftover);
    if (interrupted && !placed && QFileInfo::exists(exportDb) && !QFile::remove(exportDb))
        throw AppError(QStringLiteral("无法删除上次没有做完的 cjt init 留下的文件：") +
                       QDir::toNativeSeparators(exportDb));

    for (const char *sub : {"data", "databak", "temp", "InOut"})
        if (!folder.exists(QString::fromLatin1(sub)) &&
            !QDir().mkpath(folder.filePath(QString::fromLatin1(sub))))
            throw AppError(QStringLiteral("无法建立文件夹：") + folder.filePath(QString::fromLatin1(sub)));
    // The marker that lets the program unpack its document templates beside itself.
    const QString marker = folder.filePath(WordEngine::markerFileName());
    if (!QFileInfo::exists(marker)) {
        const QString failure = WholeFile::write(marker, "成鉴通 document templates\n");
        if (!failure.isEmpty())
            throw AppError(QStringLiteral("无法建立文件：") + QDir::toNativeSeparators(marker) +
                           QStringLiteral("（") + failure + QStringLiteral("）"));
    }

    if (!placed) {
        try {
            DatabaseFile::write(liveTemp, DatabaseFile::programPassword());
            DatabaseFile::write(exportTemp, DatabaseFile::programPassword());
        } catch (...) {
            QFile::remove(liveTemp);
            QFile::remove(exportTemp);
            throw;
        }
        const QString failure =
            WholeFile::write(note, QStringLiteral("cjt init 正在把新建的数据库放到位。如果这个文件留了下来，"
                                                  "再运行一次 cjt init 即可完成。\n")
                                       .toUtf8());
        if (!failure.isEmpty() || !QFile::rename(exportTemp, exportDb) || !QFile::rename(liveTemp, live)) {
            // Nothing is in place yet, or only the export database, which the note lets a rerun clear.
            QFile::remove(liveTemp);
            QFile::remove(exportTemp);
            throw AppError(
                QStringLiteral(
                    "无法把新建的数据库放到位，请检查程序文件夹的写入权限和磁盘空间后再运行 cjt init：") +
                QDir::toNativeSeparators(live));
        }
        FileSync::syncFolderOf(exportDb);
        FileSync::syncFolderOf(live);
    }
    QFile::remove(note);
    FileSync::syncFolderOf(note);
    if (interrupted)
        cli::say(QStringLiteral("上次没有做完的 cjt init 留下的文件已清除。"));
    cli::say(QStringLiteral("已建立数据库：") + QDir::toNativeSeparators(live));
    cli::say(QStringLiteral("已建立导出数据库：") + QDir::toNativeSeparators(exportDb));
    return 0;
}

int runDemo(const cli::Arguments &a)
{
    cli::refuseUnknownOptions(
        a, {QStringLiteral("achievements"), QStringLiteral("years"), QStringLiteral("seed")});
    cli::expectPositional(a, 0, QStringLiteral("cjt demo --achievements N"));
    DemoData::Options o;
    bool ok = false;
    o.achievements = a.options.value(QStringLiteral("achievements")).toInt(&ok);
    if (!ok || o.achievements < 1)
        throw AppError(QStringLiteral("请用 --achievements N 给出要添加的成果数（正整数）。"));
    if (a.options.contains(QStringLiteral("years"))) {
        static const QRegularExpression range(QStringLiteral("^(\\d{4})(?:-(\\d{4}))?$"));
        const auto m = range.match(a.options.value(QStringLiteral("years")));
        if (!m.hasMatch())
            throw AppError(QStringLiteral("--years 应写成“起始年-终止年”，例如 2022-2026。"));
        o.firstYear = m.captured(1).toInt();
        o.lastYear = m.captured(2).isEmpty() ? o.firstYear : m.captured(2).toInt();
        if (o.lastYear < o.firstYear)
            throw AppError(QStringLiteral("--years 的终止年不能早于起始年。"));
    }
    if (a.options.contains(QStringLiteral("seed"))) {
        o.seed = a.options.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok)
            throw AppError(QStringLiteral("--seed 应为非负整数。"));
    }
    const QString live = QDir(a.programFolder).filePath(DatabaseFile::livePath());
    ProgramLock lock(a.programFolder);
    lock.takeForWriting();
    Connection connection;
    connection.setConnectionString(ConnectionString::forFile(live, DatabaseFile::programPassword()));
    connection.open();
    // Thousands of rows go in: not into a file with a damaged page.
    if (const QString damage = connection.quickCheck(); !damage.isEmpty())
        throw AppError(damage);
    const DemoData::Summary s = DemoData::fill(&connection, o);
    cli::say(QStringLiteral("已添加 %1 项成果（其中 %2 项已鉴定，%3 项在回收站中），共写入 %4 行。")
                 .arg(s.achievements)
                 .arg(s.appraised)
                 .arg(s.deleted)
                 .arg(s.rows));
    return 0;
}

// cjt check: the databases of the program folder read whole (SQLite's quick_check), beyond what opening
// them checks. Reads only, so it runs beside the program too.
int runCheck(const cli::Arguments &a)
{
    cli::refuseUnknownOptions(a, {});
    cli::expectPositional(a, 0, QStringLiteral("cjt check"));
    const QDir folder(a.programFolder);
    bool sound = true;
    for (const QString &relative : {DatabaseFile::livePath(), DatabaseFile::exportPath()}) {
        const QString path = QDir::toNativeSeparators(folder.filePath(relative));
        if (relative == DatabaseFile::exportPath() && !QFileInfo::exists(path))
            continue; // a folder without the export database is still usable
        Connection connection;
        connection.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
        QString problem;
        try {
            connection.open();
            problem = connection.quickCheck();
        } catch (const AppError &e) {
            problem = e.message();
        }
        if (problem.isEmpty()) {
            cli::say(QStringLiteral("数据库文件完好：") + path);
        } else {
            sound = false;
            std::fputs((problem.replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('\n'))
                           .toUtf8()
                           .constData(),
                       stderr);
        }
    }
    return sound ? 0 : 1;
}

// The commands of cjt: name, what it does, its usage lines. A command that needs more than a few
// lines lives in a file of its own (tools/cjt_*.cpp) and is declared in Commands.h.
struct Command
{
    const char *name;
    int (*run)(const cli::Arguments &);
    const char *usage;
};

const Command commands[] = {
    {"init", runInit,
     "  cjt init [--program-folder 目录]\n"
     "      建立 data/cljdgldb.mdb 和 databak/cljdgldb.mdb（含代码表）、temp 和 InOut "
     "文件夹以及模板标记文件。\n"},
    {"demo", runDemo,
     "  cjt demo --achievements N [--years 起始年-终止年] [--seed S] [--program-folder 目录]\n"
     "      向 data/cljdgldb.mdb 添加 N 项演示用的科技成果及其全部文书。\n"},
    {"check", runCheck,
     "  cjt check [--program-folder 目录]\n"
     "      完整检查 data/cljdgldb.mdb（和 databak/cljdgldb.mdb）是否损坏；完好时退出状态为 0。\n"},
    {"codelists", runCodeLists,
     "  cjt codelists export 目录 | cjt codelists import 目录 [--program-folder 目录]\n"
     "      把 data/cljdgldb.mdb 的代码表写成 CSV 文件，或检查目录中的 CSV 文件后整表替换（一个事务）。\n"},
    {"doc", runDoc,
     "  cjt doc sqb|jdzs|hsb|wts --id ID [--expert N] [--out 文件.docx] [--pdf 文件.pdf]\n  cjt doc "
     "zcjdxmb|wtjdxmb [--year 年度] [--out 文件.docx] [--pdf 文件.pdf]\n      "
     "不打开窗口生成Word文档：申请表、证书、函审表（第N位专家）、委托书，或年度的主持、委托鉴定项目登记表。"
     "\n"},
    {"export", runExport,
     "  cjt export --to 目录 | --disks 目录 [--year 年度] [--where '字段 条件 内容'] [--yes]\n"
     "      "
     "把年度列表（可按检索条件缩小）中的成果及其文书写成导出包：写到文件夹，或逐张写到数据盘（目录代替软驱）"
     "。\n"},
    {"import", runImport,
     "  cjt import --from 目录 | --disks 目录 [--year 年度] [--yes] [--dry-run]\n"
     "      从文件夹或数据盘导入导出包并合并到本机数据库；--dry-run 只检查并报告将导入的数目，不做改动。\n"
     "      成功退出状态为 0，成果名称查重拒绝为 2，其他失败为 1。\n"},
    {"stats", runStats,
     "  cjt stats --field 字段 [--year 年度] [--where '字段 条件 内容'] [--pdf 文件] [--png 文件] [--xlsx "
     "文件]\n"
     "      按字段统计年度（或检索结果）的成果，写入统计表 tongji，逐行输出\n"
     "      统计内容、统计结果、百分比和合计；可另存统计报表（PDF）、统计图（PNG）和统计结果（Excel）。\n"},
    {"xlsx", runXlsx,
     "  cjt xlsx [--year 年度] [--where '字段 条件 内容'] [--list main|recycle|unappraised] --out 文件.xlsx\n"
     "      把年度的成果列表（可按检索条件缩小）、回收站或未鉴定科技成果写成 Excel 工作簿。\n"},
    {"compact", runCompact,
     "  cjt compact [--program-folder 目录]\n"
     "      先把 data/cljdgldb.mdb 备份到 data/backup/，再压缩它。\n"},
};

void printUsage(std::FILE *to)
{
    std::fputs("用法：\n", to);
    for (const Command &c : commands)
        std::fputs(c.usage, to);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    try {
        const cli::Arguments a = cli::parse(QCoreApplication::arguments());
        if (a.command.isEmpty() || a.command == QLatin1String("help") ||
            a.options.contains(QStringLiteral("help"))) {
            printUsage(a.command.isEmpty() ? stderr : stdout);
            return a.command.isEmpty() ? 2 : 0;
        }
        for (const Command &c : commands)
            if (a.command == QLatin1String(c.name))
                return c.run(a);
        return fail(QStringLiteral("未知的命令：%1（cjt help 列出全部命令）").arg(a.command));
    } catch (const AppError &e) {
        return fail(QString(e.message()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
}
