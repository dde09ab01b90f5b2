// cjt export / cjt import: the exchange of achievements through packages without a window, for offices
// that script it. The same procedures as the exchange window run; questions are answered on the terminal
// or with --yes.

#include "Commands.h"
#include "TerminalPrompts.h"
#include "app/AppError.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/ProgramLock.h"
#include "exchange/DataExchange.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Exactly one of --to/--from and --disks names the folder; --disks makes it drive A.
struct Place
{
    QString folder;
    bool disks = false;
};

Place placeOf(const cli::Arguments &a, const QString &folderOption, const QString &usage)
{
    const bool plain = a.options.contains(folderOption);
    const bool disks = a.options.contains(QStringLiteral("disks"));
    if (plain == disks)
        throw AppError(
            QStringLiteral("请用 --%1 目录 或 --disks 目录 给出导出包所在的文件夹（二者选一）。用法：")
                .arg(folderOption) +
            usage);
    const QString folder = a.options.value(disks ? QStringLiteral("disks") : folderOption);
    if (folder.isEmpty())
        throw AppError(QStringLiteral("文件夹不能为空。用法：") + usage);
    return {QFileInfo(folder).absoluteFilePath(), disks};
}

// Holds the program folder's lock for a command that writes there; taken before anything is opened.
struct WritingLock
{
    ProgramLock lock;
    explicit WritingLock(const QString &programFolder) : lock(programFolder) { lock.takeForWriting(); }
};

// The data module of the program folder, connected, and the exchange over it. Both directions write in the
// program folder (the export database and InOut, or the live database), so the folder's lock is held.
struct Session
{
    WritingLock lock;
    TerminalPrompts prompts;
    TJ_dm1 dm;
    DataExchange exchange;

    Session(const cli::Arguments &a, const Place &place)
        : lock(a.programFolder), prompts(a.options.contains(QStringLiteral("yes"))),
          dm(a.programFolder, &prompts, Edition::defaultTitle()),
          exchange(dm, place.disks ? ExchangePlaces::withDriveA(place.folder) : ExchangePlaces::system())
    {
        if (!dm.ac1->isConnected())
            throw AppError(prompts.said.value(0, QStringLiteral("无法打开数据库。")));
        exchange.setTargetDir(place.folder);
    }
};

} // namespace

int runExport(const cli::Arguments &a)
{
    const QString usage =
        QStringLiteral("cjt export --to 目录 [--year 年度] [--where '字段 条件 内容'] [--yes]，"
                       "或 cjt export --disks 目录 [--year 年度] [--where …] [--yes]");
    cli::refuseUnknownOptions(a, {QStringLiteral("to"), QStringLiteral("disks"), QStringLiteral("year"),
                                  QStringLiteral("where"), QStringLiteral("yes")});
    cli::expectPositional(a, 0, usage);
    const Place place = placeOf(a, QStringLiteral("to"), usage);
    Session s(a, place);
    cli::openYearList(s.dm, a);
    if (s.dm.aq1->isEmpty())
        throw AppError(QStringLiteral("%1年度的列表中没有成果，没有导出。").arg(s.dm.WorkingYear()));
    bool written = false;
    try {
        written = s.exchange.ExportData();
    } catch (const AppError &) {
        s.prompts.flush(false);
        throw;
    }
    s.prompts.flush(written);
    if (written)
        cli::say(QStringLiteral("已导出 %1 项成果到：%2")
                     .arg(s.dm.aq1->recordCount())
                     .arg(QDir::toNativeSeparators(place.disks ? s.exchange.places().driveA
                                                               : s.exchange.TargetDir)));
    return written ? 0 : 1;
}

int runImport(const cli::Arguments &a)
{
    const QString usage = QStringLiteral("cjt import --from 目录 [--year 年度] [--yes] [--dry-run]，"
                                         "或 cjt import --disks 目录 [--year 年度] [--yes] [--dry-run]");
    cli::refuseUnknownOptions(a, {QStringLiteral("from"), QStringLiteral("disks"), QStringLiteral("year"),
                                  QStringLiteral("yes"), QStringLiteral("dry-run")});
    cli::expectPositional(a, 0, usage);
    const Place place = placeOf(a, QStringLiteral("from"), usage);
    if (!place.disks && !QFileInfo(place.folder).isDir())
        throw AppError(QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(place.folder));
    Session s(a, place);
    cli::openYearList(s.dm, a);
    DataExchange::ImportOutcome outcome = DataExchange::ImportOutcome::NotImported;
    try {
        outcome = s.exchange.ImportData(a.options.contains(QStringLiteral("dry-run")));
    } catch (const AppError &) {
        s.prompts.flush(false);
        throw;
    }
    s.prompts.flush(outcome == DataExchange::ImportOutcome::Merged);
    switch (outcome) {
    case DataExchange::ImportOutcome::Merged:
        return 0;
    case DataExchange::ImportOutcome::Duplicate:
        return 2;
    case DataExchange::ImportOutcome::NotImported:
        break;
    }
    return 1;
}
