#include "DataExchange.h"

#include "ExchangePackage.h"
#include "app/AppError.h"
#include "app/CompactDatabase.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "app/RowCopy.h"
#include "app/RunDisplay.h"
#include "app/Statement.h"
#include "app/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

qint64 fileSystemFreeSpace(const QString &folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : 0;
}

// The export database's tables, emptied in this order; the eleven after wts are filled in reverse.
const QStringList emptiedTables = {
    QStringLiteral("Common"),    QStringLiteral("wts"),      QStringLiteral("hsb_hszj"),
    QStringLiteral("hsb_wcdw"),  QStringLiteral("hsb"),      QStringLiteral("jdzs_jdwyhmd"),
    QStringLiteral("jdzs_wcdw"), QStringLiteral("jdzs_ren"), QStringLiteral("jdzs"),
    QStringLiteral("sqb_wcdw"),  QStringLiteral("sqb_ren"),  QStringLiteral("sqb")};
const QStringList exportedTables = {
    QStringLiteral("Common"),    QStringLiteral("sqb"),          QStringLiteral("sqb_ren"),
    QStringLiteral("sqb_wcdw"),  QStringLiteral("jdzs"),         QStringLiteral("jdzs_ren"),
    QStringLiteral("jdzs_wcdw"), QStringLiteral("jdzs_jdwyhmd"), QStringLiteral("hsb"),
    QStringLiteral("hsb_wcdw"),  QStringLiteral("hsb_hszj")};

constexpr qint64 DiskBytes = 1440000;

} // namespace

ExchangePlaces ExchangePlaces::system()
{
    QString driveA = QStringLiteral("/media/floppy0");
    for (const char *candidate : {"/media/floppy0", "/media/floppy", "/mnt/floppy"})
        if (QFileInfo(QString::fromLatin1(candidate)).isDir()) {
            driveA = QString::fromLatin1(candidate);
            break;
        }
    return withDriveA(driveA);
}

ExchangePlaces ExchangePlaces::withDriveA(const QString &folder)
{
    return {withSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())), fileSystemFreeSpace};
}

DataExchange::DataExchange(TJ_dm1 &dm, ExchangePlaces places, RunDisplay *display)
    : m_dm(dm), m_places(std::move(places)), m_display(display)
{
    static RunDisplay nothingShown;
    if (!m_display)
        m_display = &nothingShown;
    TargetDir = stagingFolder() + QLatin1Char('/');
}

QString DataExchange::programFolder() const
{
    return m_dm.programFolder();
}

QString DataExchange::stagingFolder() const
{
    return programFolder() + QStringLiteral("InOut");
}

void DataExchange::setTargetDir(const QString &folder)
{
    // A drive written the Windows way ("A:\\") is built with "/" like every other path.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
    TargetDir = withSlash(drive.match(folder).hasMatch()
                              ? QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'))
                              : folder);
}

bool DataExchange::targetIsDriveA() const
{
    if (TargetDir.contains(QLatin1String("A:")))
        return true;
    const QString target = withSlash(QDir::cleanPath(QFileInfo(TargetDir).absoluteFilePath()));
    return target.startsWith(m_places.driveA);
}

void DataExchange::resetFolder(const QString &path) const
{
    TJ_dm1::DeleteFolderTree(path);
    if (!QDir().mkpath(path))
        throw AppError(QStringLiteral("无法建立文件夹：") + QDir::toNativeSeparators(path));
}

// --- export -------------------------------------------------------------------------------------------

bool DataExchange::ExportData()
{
    const QString temp = programFolder() + QStringLiteral("temp");
    try {
        return exportPackage();
    } catch (...) {
        // A package made half way is of no use and must not be imported: the scratch and staging
        // folders are emptied.
        m_display->busy(false);
        m_display->progress(0, 0);
        TJ_dm1::DeleteFolderTree(temp);
        TJ_dm1::DeleteFolderTree(stagingFolder());
        QDir().mkpath(temp);
        QDir().mkpath(stagingFolder());
        throw;
    }
}

bool DataExchange::exportPackage()
{
    const QString exportFile = programFolder() + DatabaseFile::exportPath();
    const QString temp = programFolder() + QStringLiteral("temp");
    m_display->busy(true);
    m_display->status(QStringLiteral("正在准备导出的数据……"));
    PrepareExportDatabase();

    m_display->status(QStringLiteral("正在压缩导出的数据……"));
    QString why;
    if (CompactDatabase(exportFile, DatabaseFile::programPassword(), &why))
        m_dm.prompts()->information(QStringLiteral("压缩数据库成功"));
    else
        m_dm.prompts()->error(
            QStringLiteral(
                "压缩失败，可能是您的计算机中没有安装 ADO 引擎，或者是数据库文件正被其它程序打开") +
            (why.isEmpty() ? QString() : QLatin1Char('\n') + why));

    resetFolder(temp);
    resetFolder(stagingFolder());
    resetFolder(stagingFolder() + QStringLiteral("/disk1"));
    const QString stream = temp + QLatin1Char('/') + ExchangePackage::streamFileName();
    ExchangePackage::buildStream(
        programFolder() + QStringLiteral("databak"),
        stagingFolder() + QStringLiteral("/disk1/") + ExchangePackage::controlFileName(), stream,
        QDateTime::currentDateTime(), [this](int index, int count, const QString &name) {
            m_display->progress(index + 1, count);
            m_display->status(QStringLiteral("正在导出数据") + name);
        });
    m_display->status(QStringLiteral("开始分割文件"));
    const int disks = ExchangePackage::cutStream(stream, stagingFolder());
    m_display->progress(0, 0);
    m_display->status(QString());
    m_display->busy(false);
    resetFolder(temp);
    return WriteDataDisks(disks);
}

void DataExchange::PrepareExportDatabase()
{
    Connection exportDb;
    exportDb.setConnectionString(ConnectionString::forFile(programFolder() + DatabaseFile::exportPath(),
                                                           DatabaseFile::programPassword()));
    exportDb.open();
    Connection *db = &exportDb;
    Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS live"));
    attach.bind(1, m_dm.ac1->fileName());
    attach.step();
    try {
        // The listed achievements in the list's order: the export keeps it, and the receiving side
        // numbers new achievements in it.
        db->exec(
            QStringLiteral("CREATE TEMP TABLE export_ids (seq INTEGER PRIMARY KEY, ID TEXT COLLATE NOCASE)"));
        {
            Transaction tx(db);
            Statement add(db, QStringLiteral("insert into temp.export_ids (ID) values (?)"));
            Query &list = *m_dm.aq1;
            const int idField = list.fieldPosition(QStringLiteral("ID"));
            for (int row = 0; row < list.recordCount(); ++row) {
                add.reset();
                add.bind(1, list.textAt(row, idField).trimmed());
                add.step();
            }
            for (const QString &table : emptiedTables)
                db->exec(QStringLiteral("delete from main.") + table);
            for (const QString &table : exportedTables)
                CopyRowsToExport(db, table);
            tx.commit();
        }
        db->exec(QStringLiteral("DROP TABLE temp.export_ids"));
    } catch (...) {
        db->tryExec(QStringLiteral("DETACH DATABASE live"));
        throw;
    }
    db->exec(QStringLiteral("DETACH DATABASE live"));
}

void DataExchange::CopyRowsToExport(Connection *exportDb, const QString &table)
{
    // Column i of the live row goes into column i of the export table; RecNo is numbered by the export
    // table. Both files are made from the same schema, which is checked, so positions and names agree.
    const QStringList columns = RowCopy::positionalColumns(exportDb, table);
    if (RowCopy::positionalColumns(exportDb, table, QStringLiteral("live")) != columns)
        throw AppError(QStringLiteral("导出数据库的表 %1 与本机数据库的结构不同，无法导出。").arg(table));
    RowCopy copy(exportDb, QStringLiteral("main.") + table, columns,
                 QStringLiteral("select ") + RowCopy::joined(columns, QStringLiteral("s")) +
                     QStringLiteral(" from live.") + table +
                     QStringLiteral(" s join temp.export_ids i on s.ID=i.ID order by i.seq, s.rowid"));
    copy.run();
}

bool DataExchange::writeDisk(int disk, int disks, const QString &root)
{
    const QString staged = stagingFolder() + QStringLiteral("/disk%1/").arg(disk);
    if (!WholeFile::write(root + ExchangePackage::markerFileName(), ExchangePackage::markerFile(disks, disk))
             .isEmpty())
        return false;
    if (disk == 1 && !ExchangePackage::copyWhole(staged + ExchangePackage::controlFileName(),
                                                 root + ExchangePackage::controlFileName()))
        return false;
    return ExchangePackage::copyWhole(staged + ExchangePackage::pieceFileName(disk),
                                      root + ExchangePackage::pieceFileName(disk));
}

bool DataExchange::WriteDataDisks(int disks)
{
    Prompts &prompts = *m_dm.prompts();
    const bool toDriveA = targetIsDriveA();
    QString announcement =
        QStringLiteral("    下面开始将导出的数据写到") + QDir::toNativeSeparators(TargetDir);
    if (toDriveA) {
        announcement += QStringLiteral(",请准备") + QString::number(disks) +
                        QStringLiteral("张空白的3寸软盘. ") + QStringLiteral("并将准备好的软盘分别标上:") +
                        QStringLiteral("\n\n");
        for (int i = 1; i <= disks; ++i)
            announcement += QStringLiteral("\"成鉴通") + QString::number(i) + QStringLiteral("号数据盘\"\n");
    }
    bool written = prompts.informationOkCancel(announcement);
    if (written) {
        m_display->busy(true);
        if (!toDriveA) {
            // A folder package: every file side by side, the marker numbered 1. A package that could not
            // be written whole is taken away again, so no one takes part of one for the whole.
            written = QDir().mkpath(TargetDir);
            QStringList made = {ExchangePackage::markerFileName(), ExchangePackage::controlFileName()};
            for (int n = 1; n <= disks; ++n)
                made << ExchangePackage::pieceFileName(n);
            for (int n = 1; written && n <= disks; ++n) {
                m_display->status(QStringLiteral("正在复制") + QString::number(n) +
                                  QStringLiteral("号数据盘"));
                const QString staged = stagingFolder() + QStringLiteral("/disk%1/").arg(n);
                if (n == 1)
                    written = WholeFile::write(TargetDir + ExchangePackage::markerFileName(),
                                               ExchangePackage::markerFile(disks, 1))
                                  .isEmpty() &&
                              ExchangePackage::copyWhole(staged + ExchangePackage::controlFileName(),
                                                         TargetDir + ExchangePackage::controlFileName());
                written =
                    written && ExchangePackage::copyWhole(staged + ExchangePackage::pieceFileName(n),
                                                          TargetDir + ExchangePackage::pieceFileName(n));
                if (written)
                    m_display->status(QString());
            }
            if (!written && TargetDir != stagingFolder() + QLatin1Char('/'))
                for (const QString &name : std::as_const(made))
                    QFile::remove(TargetDir + name);
        } else {
            QString prefix;
            for (int n = 1; written && n <= disks; ++n) {
                written = prompts.informationOkCancel(prefix + QStringLiteral("请将") + QString::number(n) +
                                                      QStringLiteral("号数据盘放入软驱,按") +
                                                      QStringLiteral("\"Ok\"按钮即可开始复制") +
                                                      QString::number(n) + QStringLiteral("号数据盘的内容"));
                while (written && m_places.freeSpace(m_places.driveA) < DiskBytes)
                    written = prompts.informationOkCancel(QStringLiteral("数据盘必须使用空盘，请换盘"));
                if (!written)
                    break;
                m_display->status(QStringLiteral("正在复制") + QString::number(n) +
                                  QStringLiteral("号数据盘"));
                written = writeDisk(n, disks, m_places.driveA);
                if (written) {
                    prefix = QStringLiteral("复制完毕，请将") + QString::number(n) +
                             QStringLiteral("号数据盘取出，然后");
                    m_display->status(QString());
                }
            }
        }
        m_display->busy(false);
    }
    prompts.message(written ? QStringLiteral("数据写入完毕,请妥善保存数据盘")
                            : QStringLiteral("数据写入未正常完成"));
    return written;
}
