// The import half of DataExchange: collecting a package, restoring its database and merging it.

#include "DataExchange.h"

#include "ExchangePackage.h"
#include "app/AppError.h"
#include "app/DatabaseBackup.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "app/RunDisplay.h"
#include "app/Statement.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Reads the marker file in the root of drive A; -1 stands for a missing, unreadable or mismatched
// marker.
int DataExchange::CheckDiskMarker(int disk) const
{
    return ExchangePackage::checkDiskMarker(m_places.driveA + ExchangePackage::markerFileName(), disk);
}

// Works in one of two modes: from drive A it asks for each disk in turn and copies its piece, plus
// the control file from disk 1, flat into the staging folder; from any other folder it reads the
// disk count from that folder's marker and copies the same files from there. Every failure or
// cancel ends in the same message and false.
bool DataExchange::FetchDataDisks()
{
    Prompts &prompts = *m_dm.prompts();
    const QString temp = programFolder() + QStringLiteral("temp");
    const QString staging = stagingFolder() + QLatin1Char('/');
    // Clears the status line and tells the user the disks could not be read; returning false lets
    // each failure site end with one return.
    auto failed = [&] {
        m_display->status(QString());
        prompts.message(QStringLiteral("由于无法正确读取数据盘，数据导入工作未正常完成！"));
        return false;
    };
    if (targetIsDriveA()) {
        // Both folders are emptied first so that pieces or files of an earlier package cannot be
        // joined with this one, since findPieces takes every consecutively numbered piece it
        // finds.
        resetFolder(temp);
        resetFolder(stagingFolder());
        const QString root = m_places.driveA;
        if (!prompts.informationOkCancel(QStringLiteral("请将1号数据盘插入软驱")))
            return failed();
        // Disk 1's marker decides how many disks are asked for; a count of zero or below is
        // treated like a wrong disk and asked for again until a valid one or a cancel.
        int disks = CheckDiskMarker(1);
        while (disks <= 0) {
            if (!prompts.informationOkCancel(
                    QStringLiteral("软驱中不是一个合法的1号数据盘，请插入1号数据盘。")))
                return failed();
            disks = CheckDiskMarker(1);
        }
        QString prefix;
        for (int n = 1; n <= disks; ++n) {
            const QString number = QString::number(n);
            if (n >= 2) {
                if (!prompts.informationOkCancel(prefix + QStringLiteral("请将") + number +
                                                 QStringLiteral("号数据盘插入软驱")))
                    return failed();
                // Later disks are checked only for their own number; the count written on them is
                // not compared with disk 1's.
                while (CheckDiskMarker(n) <= 0)
                    if (!prompts.informationOkCancel(QStringLiteral("软驱中不是一个合法的") + number +
                                                     QStringLiteral("号数据盘，请插入") + number +
                                                     QStringLiteral("号数据盘。")))
                        return failed();
            }
            m_display->status(QStringLiteral("正在复制") + number + QStringLiteral("号数据盘") +
                              QString(9, QLatin1Char(' ')));
            if (n == 1 && !ExchangePackage::copyWhole(root + ExchangePackage::controlFileName(),
                                                      staging + ExchangePackage::controlFileName()))
                return failed();
            if (!ExchangePackage::copyWhole(root + ExchangePackage::pieceFileName(n),
                                            staging + ExchangePackage::pieceFileName(n)))
                return failed();
            // Carried into the next disk's prompt, so the user is told to take out disk n before
            // inserting disk n+1.
            prefix = QStringLiteral("复制完毕，请将") + number + QStringLiteral("号数据盘取出，然后");
            m_display->status(QString());
        }
        return true;
    }

    // Checked before the folders are reset, which would otherwise delete a package already lying
    // in the staging folder.
    if (TargetDir == staging)
        return true; // the package is already here
    resetFolder(temp);
    resetFolder(stagingFolder());
    // This marker only has to carry the tag, and the count read from it sets how many pieces are
    // copied.
    const std::optional<int> disks =
        ExchangePackage::folderPackageDisks(TargetDir + ExchangePackage::markerFileName());
    if (!disks)
        return failed();
    for (int n = 1; n <= *disks; ++n) {
        m_display->status(QStringLiteral("正在复制") + QString::number(n) + QStringLiteral("号数据盘") +
                          QString(15, QLatin1Char(' ')));
        if (n == 1 && !ExchangePackage::copyWhole(TargetDir + ExchangePackage::controlFileName(),
                                                  staging + ExchangePackage::controlFileName()))
            return failed();
        if (!ExchangePackage::copyWhole(TargetDir + ExchangePackage::pieceFileName(n),
                                        staging + ExchangePackage::pieceFileName(n)))
            return failed();
        m_display->status(QString());
    }
    return true;
}

// The restored database is expected in temp under the live database's file name, so the package
// must list a file of exactly that name.
QString DataExchange::restoredDatabasePath() const
{
    return programFolder() + QStringLiteral("temp/") + QFileInfo(DatabaseFile::livePath()).fileName();
}

DataExchange::ImportOutcome DataExchange::ImportData(bool trial)
{
    Prompts &prompts = *m_dm.prompts();
    // Cleared first so that a previous run's counts and backup path are not reported after this
    // one fails.
    m_counts = {};
    m_backup.clear();
    if (!FetchDataDisks())
        return ImportOutcome::NotImported;
    const QString control = ExchangePackage::findControlFile(stagingFolder());
    if (control.isEmpty()) {
        prompts.message(QStringLiteral("对不起，请先将成鉴通数据文件拷贝到文件夹") + native(programFolder()) +
                        QStringLiteral("InOut下"));
        return ImportOutcome::NotImported;
    }
    if (!trial && !prompts.confirmYesNo(QStringLiteral("你的确要导入成鉴通数据吗？"))) {
        prompts.message(QStringLiteral("导入数据操作被放弃"));
        return ImportOutcome::NotImported;
    }

    const QString temp = programFolder() + QStringLiteral("temp");
    m_display->busy(true);
    m_display->status(QStringLiteral("正在组织数据文件"));
    ImportOutcome outcome = ImportOutcome::NotImported;
    try {
        // The control file is validated, the pieces are joined in temp and checked against the
        // listed total, and only then are the listed files written out of the joined file.
        const QList<ExchangePackage::Entry> entries = ExchangePackage::readControlFile(control);
        if (!QDir().mkpath(temp))
            throw AppError(QStringLiteral("无法建立文件夹：") + native(temp));
        const QString joined = temp + QLatin1Char('/') + ExchangePackage::joinedFileName();
        ExchangePackage::joinPieces(ExchangePackage::findPieces(stagingFolder()), entries, joined);
        m_display->progress(0, int(entries.size()));
        ExchangePackage::restoreFiles(joined, entries, temp, [&](int index, const QString &path) {
            m_display->status(QStringLiteral("正在恢复文件") + native(path));
            m_display->progress(index + 1, int(entries.size()));
        });
        m_display->progress(0, 0);
        m_display->status(QString());
        // A merge failure arrives as AppError and is shown by the catch below like a failure of
        // the restore.
        outcome = MergeImportedData(trial);
    } catch (const AppError &e) {
        m_display->progress(0, 0);
        m_display->status(QString());
        prompts.error(e.message());
    }
    // temp is emptied on every path, removing the joined file and the restored database whether or
    // not the merge ran.
    resetFolder(temp);
    m_display->busy(false);
    return outcome;
}

DataExchange::ImportOutcome DataExchange::MergeImportedData(bool trial)
{
    Prompts &prompts = *m_dm.prompts();
    const QString restored = restoredDatabasePath();
    if (!QFileInfo(restored).isFile())
        throw AppError(
            QStringLiteral("导出包中没有数据库文件 %1。\n这个导出包不能导入，本机的数据没有任何改动。")
                .arg(QFileInfo(restored).fileName()));
    Connection *live = m_dm.ac1;
    PackageMerge::checkRestoredDatabase(restored, live);

    PackageMerge::Attached attached(live, restored);
    const QString year = m_dm.WorkingYear();
    // Checked before the backup and the transaction, so a refused package changes nothing and
    // leaves no backup; a trial run is refused the same way.
    if (const std::optional<QString> name = PackageMerge::duplicateName(live, year)) {
        prompts.message(QStringLiteral("根据成果名称查重，数据库中存在“") + *name +
                        QStringLiteral("”（包括回收站中），所有数据没有导入到系统中！"));
        return ImportOutcome::Duplicate;
    }
    if (!trial) {
        try {
            // Only a real import backs up, and a failed backup stops before any row is touched.
            m_backup = DatabaseBackup::make(programFolder());
        } catch (const AppError &e) {
            throw AppError(QStringLiteral("导入前无法备份本机的数据库，没有导入任何数据。\n") + e.message());
        }
    }
    try {
        // On a trial the transaction is never committed: the merge runs for its counts only.
        Transaction tx(live);
        m_counts = PackageMerge::merge(live, year,
                                       [this](int done, int total) { m_display->progress(done, total); });
        if (!trial)
            tx.commit();
    } catch (const AppError &e) {
        // Counts are cleared so that a failed merge reports nothing as imported.
        m_counts = {};
        throw AppError(QStringLiteral("导入数据时出错，已全部撤销，没有导入任何数据。\n") + e.message());
    }
    m_display->progress(0, 0);
    if (trial) {
        prompts.message(QStringLiteral("导出包检查无误。导入将得到：") + reportText(m_counts) +
                        QStringLiteral("（这次只是检查，没有做任何改动。）"));
    } else {
        prompts.message(reportText(m_counts) + QStringLiteral("\n导入前的数据库已备份到：") +
                        native(m_backup));
    }
    return ImportOutcome::Merged;
}

// Puts the added, unchanged and updated counts, in that order, into one sentence.
QString DataExchange::reportText(const PackageMerge::Counts &counts)
{
    return QStringLiteral("本次共导入") + QString::number(counts.added) + QStringLiteral("条新记录；") +
           QString::number(counts.unchanged) + QStringLiteral("条老记录没有修改；") +
           QString::number(counts.updated) + QStringLiteral("条记录被更新。");
}
