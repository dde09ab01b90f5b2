#pragma once

#include "PackageMerge.h"

#include <QString>

#include <functional>

class RunDisplay;
class TJ_dm1;
class Connection;

// Where the exchange reads and writes besides the program folder: the removable-media folder that stands
// for drive A, and how much room a folder has. The program takes them from the system; tests give a
// temporary folder and a scripted free-space figure.
struct ExchangePlaces
{
    QString driveA; // ends in '/'
    std::function<qint64(const QString &folder)> freeSpace;

    // The first existing of /media/floppy0, /media/floppy and /mnt/floppy, and the file system's free space.
    static ExchangePlaces system();
    // A folder standing for drive A, with the file system's free space.
    static ExchangePlaces withDriveA(const QString &folder);
};

// Export and import of achievements through packages: the procedures the exchange window and
// `cjt export` / `cjt import` run. Everything the user is asked or told goes through the data module's
// prompts; what a run shows while it works goes to the RunDisplay.
//
// TargetDir is the folder of the package, always ending in '/': the staging folder InOut by default.
// A TargetDir written with "A:", or the drive-A folder or a folder inside it, selects the disk-by-disk
// procedure; the disk files then lie in the root of drive A.
class DataExchange
{
public:
    DataExchange(TJ_dm1 &dm, ExchangePlaces places, RunDisplay *display = nullptr);

    QString programFolder() const; // ends in '/'
    QString stagingFolder() const; // program folder + "InOut", without a trailing '/'
    QString TargetDir;
    // Takes a chosen folder as TargetDir, with '/' appended when it lacks one.
    void setTargetDir(const QString &folder);
    bool targetIsDriveA() const;
    const ExchangePlaces &places() const { return m_places; }

    // --- export ---------------------------------------------------------------------------------------
    // Packs the achievements of the main list (aq1) and writes the package to TargetDir or to data disks.
    // True when every disk or file was written. Throws AppError when the export database cannot be
    // filled or a file of the package cannot be made; nothing is left half-written in the export database.
    bool ExportData();
    // Empties the export database and fills it with the listed achievements, all in one transaction.
    void PrepareExportDatabase();
    // Copies one table's rows of the listed achievements into the export database (attached "live").
    void CopyRowsToExport(Connection *exportDb, const QString &table);
    // Writes the staged package of `disks` pieces to TargetDir or disk by disk to drive A, and reports.
    bool WriteDataDisks(int disks);

    // --- import ---------------------------------------------------------------------------------------
    enum class ImportOutcome {
        Merged,     // merged (or, on a trial, would be)
        Duplicate,  // refused: an achievement name that the live database carries under another ID
        NotImported // cancelled, or the package could not be read or was refused; the reason was told
    };
    // Collects the package, checks it, restores its database and merges it into the live one. A trial
    // run asks nothing, takes no backup and reports what the merge would give, changing nothing.
    ImportOutcome ImportData(bool trial = false);
    // Collects the package from drive A or a folder into the staging folder; false after telling why.
    bool FetchDataDisks();
    // The number of disks written in drive A's marker when it is the marker of disk `disk`, else -1.
    int CheckDiskMarker(int disk) const;
    ImportOutcome MergeImportedData(bool trial = false);

    const PackageMerge::Counts &counts() const { return m_counts; }
    // The copy of the live database taken before the last merge.
    const QString &backupPath() const { return m_backup; }

    // The report after a merge.
    static QString reportText(const PackageMerge::Counts &counts);

private:
    bool exportPackage();
    bool writeDisk(int disk, int disks, const QString &root);
    void resetFolder(const QString &path) const;
    QString restoredDatabasePath() const;

    TJ_dm1 &m_dm;
    ExchangePlaces m_places;
    RunDisplay *m_display;
    PackageMerge::Counts m_counts;
    QString m_backup;
};
