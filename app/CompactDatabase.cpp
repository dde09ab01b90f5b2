#include "CompactDatabase.h"

#include "AppError.h"
#include "Connection.h"
#include "ConnectionString.h"
#include "FileSync.h"
#include "Statement.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cstdio>

bool CompactDatabase(const QString &path, const QString &password, QString *reason)
{
    const QString temp = path + QStringLiteral(".compacting");
    auto fail = [&](const QString &why) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        if (reason)
            *reason = why;
        return false;
    };
    try {
        QFile::remove(temp); // left by a compaction that was stopped
        {
            Connection c;
            c.setConnectionString(ConnectionString::forFile(path, password));
            c.open(); // the file exists, is ours, and the password is right
            sqlite3 *db = c.handle();
            sqlite3_busy_timeout(db, 0);
            // Nobody may be reading or writing while the copy is made: a lock held elsewhere refuses at once.
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return fail(QStringLiteral("数据库文件正被其它程序使用，不能压缩。"));
            }
            Statement vacuum(db, QStringLiteral("VACUUM INTO ?"));
            vacuum.bind(1, temp);
            try {
                vacuum.step();
            } catch (const AppError &e) {
                return fail(e.message());
            }
        }
        // The copy must open as the same kind of file with the same password before it takes the place
        // of the original.
        {
            Connection check;
            check.setConnectionString(ConnectionString::forFile(temp, password));
            check.open();
        }
        QFile::setPermissions(temp, QFile::permissions(path));
        if (!FileSync::syncFile(temp))
            return fail(QStringLiteral("压缩后的数据库文件没有写完，磁盘空间可能不足。"));
        // A journal beside the file would be applied to the new file on its next opening.
        if (QFileInfo::exists(path + QStringLiteral("-journal")))
            return fail(QStringLiteral("数据库文件正被其它程序使用，不能压缩。"));
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            return fail(QStringLiteral("无法用压缩后的文件替换数据库文件，请检查文件夹的写入权限。"));
        FileSync::syncFolderOf(path);
        return true;
    } catch (const AppError &e) {
        return fail(e.message());
    }
}
