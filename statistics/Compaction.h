#pragma once

#include <QString>

class TJ_dm1;

// Compacting the live database (系统管理 → 压缩数据库, and cjt compact). The live file is first copied to
// data/backup/ (DatabaseBackup); without that copy nothing is compacted. The compaction itself
// (CompactDatabase) leaves the file as it was when it fails.
namespace Compaction {

struct Outcome
{
    bool compacted = false;
    QString backup; // the copy made before, empty when none could be made
    QString reason; // why nothing was compacted, in words for the user
};

// Backs the live database of the program folder up and compacts it in place. No connection of the
// caller may be open on the file.
Outcome compactLiveDatabase(const QString &programFolder);

QString question(); // 你确认要压缩数据库吗？
// The messages that report an outcome: success with where the backup is, or the failure and why.
QString successMessage(const Outcome &outcome);
QString failureMessage(const Outcome &outcome);

// The main window's CompactDB: asks first (No changes nothing); disconnects the data module, backs up and
// compacts, reports the outcome, connects again and shows the whole working year from its first row
// (a search is dropped). A reconnection that fails shows the engine's error. Returns whether the user
// agreed.
bool CompactDBExecute(TJ_dm1 &dm);

} // namespace Compaction
