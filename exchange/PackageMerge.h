#pragma once

#include <QString>

#include <functional>
#include <optional>

class Connection;

// Merging a restored package database into the live one. The package file is ATTACHed to the live
// connection as "pkg" for as long as a merge needs it; nothing in the package is ever written.
namespace PackageMerge {

// Checks that a restored file can be merged: no journal or log of the engine beside it, a database of
// the program (header, application id, password), undamaged (PRAGMA integrity_check), with every
// achievement table present and laid out column by column as in the live database, since rows are
// copied by position. Throws AppError naming the check that failed.
void checkRestoredDatabase(const QString &path, Connection *live);

// The package database attached to the live connection as "pkg" while this lives.
class Attached
{
public:
    Attached(Connection *live, const QString &path);
    ~Attached();
    Attached(const Attached &) = delete;
    Attached &operator=(const Attached &) = delete;

private:
    Connection *m_db;
};

// The name of the first achievement of the year in the package (outside the recycle bin, in the
// package's order) that a live achievement with another ID already carries, in any year and in the
// recycle bin too; nothing when no name repeats.
std::optional<QString> duplicateName(Connection *live, const QString &year);

struct Counts
{
    int added = 0;     // new achievements
    int unchanged = 0; // achievements that took over no document
    int updated = 0;   // existing achievements that took over at least one document
};

// Adds the package's achievements of the year that the live database lacks, each with the next free
// running number of the year, and takes over each document (application, certificate, review form,
// entrustment letter, each with its lists) that the live side lacks; a live certificate missing one of
// its four key entries is replaced, lists included, by the package's. New applications draw their
// hosted or entrusted number of the year; a certificate taken over marks its achievement appraised.
// The caller holds the transaction. progress(done, total) follows the package's achievement rows.
Counts merge(Connection *live, const QString &year,
             const std::function<void(int done, int total)> &progress = {});

} // namespace PackageMerge
