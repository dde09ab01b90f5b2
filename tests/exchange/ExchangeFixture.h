#pragma once

// Program folders as cjt init makes them (both databases, temp, InOut), a data module over each, and
// data disks: a temporary folder standing for drive A whose contents are swapped as disks go in and out.

#include "app/DatabaseFile.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/Statement.h"
#include "exchange/DataExchange.h"
#include "exchange/ExchangePackage.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"
#include "tools/DemoData.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

inline const QString exchangeYear = QStringLiteral("2026");

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// The ordinary files of a folder with their bytes.
inline QMap<QString, QByteArray> folderFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        files.insert(name, fileBytes(dir.filePath(name)));
    return files;
}

inline void replaceFolderFiles(const QString &folder, const QMap<QString, QByteArray> &files)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeBytes(dir.filePath(it.key()), it.value());
}

struct ExchangeFolder : TestProgramFolder
{
    ExchangeFolder()
    {
        DatabaseFile::create(path() + DatabaseFile::exportPath(), DatabaseFile::programPassword());
        QDir().mkpath(path() + QStringLiteral("temp"));
        QDir().mkpath(path() + QStringLiteral("InOut"));
    }
    void fillDemo(int achievements, quint32 seed, int firstYear = 2026, int lastYear = 2026) const
    {
        DemoData::fillFile(databasePath(), {achievements, firstYear, lastYear, seed});
    }
    QByteArray liveBytes() const { return fileBytes(databasePath()); }
    int count(const QString &sql) const { return scalar(sql).toInt(); }
};

// The prompts of a run with data disks: every OK/Cancel box is answered OK unless it contains cancelAt;
// the disk boxes move disks in and out of drive A. During an export each "放入软驱" box takes the disk
// written before out (into `disks`) and puts a blank one in; during an import each "插入软驱" box puts in
// the disk it names, or `wrongDisk` once when set.
class DrivePrompts : public ScriptedPrompts
{
public:
    QString driveA;
    QString cancelAt;
    QMap<int, QMap<QString, QByteArray>> disks;
    int wrongDisk = 0;
    int inDrive = 0; // the disk in drive A during an export

    bool informationOkCancel(const QString &text) override
    {
        log << QStringLiteral("okcancel: ") + text;
        static const QRegularExpression insert(QStringLiteral("请将(\\d+)号数据盘(放入|插入)软驱"));
        const QRegularExpressionMatch m = insert.match(text);
        const bool ok = cancelAt.isEmpty() || !text.contains(cancelAt);
        if (m.hasMatch() && ok) {
            const int disk = m.captured(1).toInt();
            if (m.captured(2) == QStringLiteral("放入")) {
                takeOut();
                inDrive = disk;
                replaceFolderFiles(driveA, {});
            } else {
                const int given = wrongDisk ? wrongDisk : disk;
                wrongDisk = 0;
                replaceFolderFiles(driveA, disks.value(given));
            }
        } else if (ok && text.startsWith(QStringLiteral("软驱中不是一个合法的"))) {
            const int disk =
                QRegularExpression(QStringLiteral("合法的(\\d+)号")).match(text).captured(1).toInt();
            replaceFolderFiles(driveA, disks.value(disk));
        }
        return ok;
    }
    // After an export: the last disk written comes out too.
    void takeOut()
    {
        if (inDrive)
            disks.insert(inDrive, folderFiles(driveA));
        inDrive = 0;
    }
};

// A data module over a program folder, working on the exchange year.
struct ExchangeSession
{
    DrivePrompts prompts;
    std::unique_ptr<TJ_dm1> dm;
    QTemporaryDir driveA;
    QList<qint64> freeSpace; // free bytes of drive A, one figure per test; the last one stays
    std::unique_ptr<DataExchange> exchange;

    explicit ExchangeSession(const ExchangeFolder &folder, const QString &year = exchangeYear)
    {
        dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, Edition::defaultTitle());
        dm->WorkingDate = QDateTime(QDate(year.toInt(), 6, 1), QTime(9, 0));
        dm->BaseSql = dm->YearListSql();
        dm->SearchSql = dm->BaseSql;
        dm->OpenListQuery(dm->BaseSql);
        prompts.driveA = driveA.path();
        ExchangePlaces places = ExchangePlaces::withDriveA(driveA.path());
        places.freeSpace = [this](const QString &) {
            return freeSpace.isEmpty()     ? qint64(1440000)
                   : freeSpace.size() == 1 ? freeSpace.first()
                                           : freeSpace.takeFirst();
        };
        exchange = std::make_unique<DataExchange>(*dm, places);
    }
    void search(const QString &condition)
    {
        dm->SearchSql = dm->BaseSql + QStringLiteral(" and ") + condition;
        dm->OpenListQuery(dm->SearchSql);
    }
    // The messages of the run that mention the text.
    QStringList said(const QString &text) const { return prompts.log.filter(text); }
};

// A hash of the achievements the condition on Common c selects and of their documents' rows, without
// rowids and running numbers, so that two databases holding the same achievements compare equal.
inline QByteArray
achievementsHash(const TestProgramFolder &folder,
                 const QString &condition = QStringLiteral("c.年度='2026' and c.是否删除=0"))
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(
        folder
            .scalar(QStringLiteral(
                        "select group_concat(x, '|') from (select c.ID || c.成果名称 || c.是否鉴定 as x "
                        "from Common c where %1 order by c.ID)")
                        .arg(condition))
            .toUtf8());
    for (const char *table : {"sqb", "sqb_ren", "sqb_wcdw", "jdzs", "jdzs_ren", "jdzs_wcdw", "jdzs_jdwyhmd",
                              "hsb", "hsb_wcdw", "hsb_hszj"})
        h.addData(folder
                      .scalar(QStringLiteral(
                                  "select count(*) || '/' || count(distinct t.ID) from %1 t join Common c "
                                  "on c.ID=t.ID where %2")
                                  .arg(QString::fromLatin1(table), condition))
                      .toUtf8());
    return h.result();
}
