#include "DatabaseBackup.h"

#include "AppError.h"
#include "Connection.h"
#include "ConnectionString.h"
#include "DatabaseFile.h"
#include "FileSync.h"
#include "Statement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <algorithm>

namespace DatabaseBackup {

QString folder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("data/backup"));
}

namespace {

const QString prefix = QStringLiteral("cljdgldb-");
const QString suffix = QStringLiteral(".mdb");

// The date and time, and for a further copy of the same second a counter above any copy of that second
// still there, so a new copy always sorts after the older ones.
QString freshName(const QDir &dir)
{
    const QString stamp = prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int last = 0;
    for (const QString &name : dir.entryList({stamp + QStringLiteral("*") + suffix}, QDir::Files)) {
        const QString rest = name.mid(stamp.size()).chopped(suffix.size());
        last = std::max(last, rest.isEmpty() ? 1 : rest.mid(1).toInt());
    }
    return last == 0 ? stamp + suffix : stamp + QLatin1Char('-') + QString::number(last + 1) + suffix;
}

void copyDatabase(sqlite3 *source, const QString &target)
{
    sqlite3 *dest = nullptr;
    const int opened =
        sqlite3_open_v2(QFile::encodeName(target).constData(), &dest,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    QString failure;
    if (opened != SQLITE_OK) {
        failure = engineErrorText(dest, QStringLiteral("无法建立数据库的备份文件：") + target);
    } else if (sqlite3_backup *b = sqlite3_backup_init(dest, "main", source, "main")) {
        sqlite3_backup_step(b, -1);
        if (sqlite3_backup_finish(b) != SQLITE_OK)
            failure = engineErrorText(dest, QStringLiteral("无法写完数据库的备份文件：") + target);
    } else {
        failure = engineErrorText(dest, QStringLiteral("无法备份数据库：") + target);
    }
    sqlite3_close_v2(dest);
    if (failure.isEmpty() && !FileSync::syncFile(target))
        failure = QStringLiteral("磁盘空间不足，无法写完数据库的备份文件：") + target;
    if (!failure.isEmpty()) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal")); // left by a copy the disk refused
        throw AppError(failure);
    }
}

} // namespace

QString make(const QString &programFolder)
{
    const QString backups = folder(programFolder);
    if (!QDir().mkpath(backups))
        throw AppError(QStringLiteral("无法建立备份文件夹：") + backups);
    QDir dir(backups);
    // Copies that a stopped program left half made are of no use.
    for (const QString &partial :
         dir.entryList({prefix + QStringLiteral("*.copying"), prefix + QStringLiteral("*.copying-journal")},
                       QDir::Files))
        dir.remove(partial);
    const QString target = dir.filePath(freshName(dir));
    const QString partial = target + QStringLiteral(".copying");
    {
        Connection live;
        live.setConnectionString(ConnectionString::forFile(
            QDir(programFolder).filePath(DatabaseFile::livePath()), DatabaseFile::programPassword()));
        live.open();
        QFile::remove(partial);
        copyDatabase(live.handle(), partial);
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw AppError(QStringLiteral("无法建立数据库的备份文件：") + target);
    }
    FileSync::syncFolderOf(target);
    // The newest copies stay: by date and time, then by the counter of copies of the same second.
    QStringList copies = dir.entryList({prefix + QStringLiteral("*") + suffix}, QDir::Files);
    auto key = [](const QString &name) {
        const QString stem = name.chopped(suffix.size());
        const QString stamp = stem.left(prefix.size() + 15);
        return std::make_pair(stamp, stem.size() > stamp.size() ? stem.mid(stamp.size() + 1).toInt() : 1);
    };
    std::sort(copies.begin(), copies.end(),
              [&](const QString &a, const QString &b) { return key(a) > key(b); });
    for (qsizetype i = Kept; i < copies.size(); ++i)
        dir.remove(copies.at(i));
    return target;
}

} // namespace DatabaseBackup
