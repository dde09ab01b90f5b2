#pragma once

#include <QString>

// Making a finished file durable before it takes another file's place: the bytes are forced to the disk,
// and after a rename the folder entry too, so a power cut never leaves a name pointing at half a file.
namespace FileSync {

// False when the file cannot be opened or the disk refuses the bytes (a full disk shows here).
bool syncFile(const QString &path);
void syncFolderOf(const QString &path);

} // namespace FileSync
