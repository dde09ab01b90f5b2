#include "Compaction.h"

#include "app/AppError.h"
#include "app/CompactDatabase.h"
#include "app/DatabaseBackup.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"

#include <QDir>
#include <QFileInfo>

namespace Compaction {

Outcome compactLiveDatabase(const QString &programFolder)
{
    Outcome outcome;
    const QString live = QDir(programFolder).filePath(DatabaseFile::livePath());
    if (!QFileInfo(live).isFile()) {
        outcome.reason = QStringLiteral("数据库文件不存在：") + QDir::toNativeSeparators(live);
        return outcome;
    }
    try {
        outcome.backup = DatabaseBackup::make(programFolder);
    } catch (const AppError &e) {
        outcome.reason = e.message();
        return outcome;
    }
    outcome.compacted = CompactDatabase(live, DatabaseFile::programPassword(), &outcome.reason);
    return outcome;
}

QString question()
{
    return QStringLiteral("你确认要压缩数据库吗？");
}

QString successMessage(const Outcome &outcome)
{
    return QStringLiteral("压缩数据库成功\n压缩前的数据库已备份到：") +
           QDir::toNativeSeparators(outcome.backup);
}

QString failureMessage(const Outcome &outcome)
{
    if (outcome.backup.isEmpty())
        return QStringLiteral("压缩前没能备份数据库，没有压缩，数据库保持原样。\n") + outcome.reason;
    return QStringLiteral(
               "压缩失败，可能是您的计算机中没有安装 ADO 引擎，或者是数据库文件正被其它程序打开\n") +
           outcome.reason;
}

bool CompactDBExecute(TJ_dm1 &dm)
{
    Prompts &prompts = *dm.prompts();
    if (!prompts.confirmYesNo(question()))
        return false;
    dm.DisconnectDatabase();
    const Outcome outcome = compactLiveDatabase(dm.programFolder());
    if (outcome.compacted)
        prompts.information(successMessage(outcome));
    else
        prompts.error(failureMessage(outcome));
    // Whatever happened, the program works on the file the path holds now, the whole year in view.
    try {
        dm.ConnectDatabase();
        dm.SearchSql = dm.BaseSql;
        dm.OpenListQuery(dm.BaseSql);
    } catch (const AppError &e) {
        prompts.error(e.message());
    }
    return true;
}

} // namespace Compaction
