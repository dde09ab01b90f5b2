#pragma once

#include <QString>

// Compacts a database file of the program in place, as the export does with its own file and the
// maintenance menu with the live one: path and password in, true when compacted.
//
// The file is opened and its password verified; a file that another connection is writing is refused.
// The compacted copy is written beside it (VACUUM INTO), checked, made durable and then renamed over
// the file, so at every moment the path holds either the old file or the whole compacted one: a full
// disk or any other failure leaves the file byte for byte as it was. The caller makes sure no
// connection of its own is open on the file (the data module disconnects first). `reason`, when
// given, receives why a compaction failed, in words for the user.
bool CompactDatabase(const QString &path, const QString &password, QString *reason = nullptr);
