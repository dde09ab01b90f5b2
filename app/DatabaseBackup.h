#pragma once

#include <QString>

// The copies of the live database that the program keeps before an import or a compaction changes it:
// data/backup/cljdgldb-yyyyMMdd-HHmmss.mdb in the program folder, a consistent copy made by SQLite's
// backup interface (never a plain file copy, which could catch a write half done). Only the newest
// Kept copies stay; older ones are removed after a new one was made.
namespace DatabaseBackup {

constexpr int Kept = 5;

// The backup folder of a program folder (data/backup/).
QString folder(const QString &programFolder);

// Copies the live database of the program folder and returns the copy's path. Throws AppError with the
// reason (a full disk, a folder that cannot be written, a live file that cannot be opened); a copy
// that failed half way is removed again.
QString make(const QString &programFolder);

} // namespace DatabaseBackup
