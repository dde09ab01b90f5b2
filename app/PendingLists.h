#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The lists of a new certificate (jdzs) or review form (hsb) while the document itself is not stored.
//
// Opening a new certificate or review form copies the application's units and researchers into the
// document's lists at once, so that its editor shows and edits them as rows of their own. Until the
// document row is stored those lists are pending: a mark in cjt_meta, written in the transaction that
// copies them, says so. The document's Save makes them its own and the editor's close drops the mark;
// a discard deletes the lists with the mark. A mark that outlived its program (killed, a shutdown, a disk
// that was full at the discard) is settled the next time the data module connects holding the program
// folder's lock (ProgramLock): the lists of a
// document that was stored stay, the lists of one that never was go. A list row never outlives its
// document beyond the next start or the next opening of that document, and no opening shows a copy twice.
namespace PendingLists {

// The list tables of a document table: jdzs_wcdw, jdzs_ren, jdzs_jdwyhmd for jdzs; hsb_wcdw, hsb_hszj
// for hsb; none for the others.
QStringList listTables(const QString &documentTable);

// True when the achievement has a row in the document table.
bool documentStored(Connection &db, const QString &documentTable, const QString &id);

// The three steps below run in the caller's transaction.
// Deletes every row of the document's lists for the achievement.
void clearLists(Connection &db, const QString &documentTable, const QString &id);
void mark(Connection &db, const QString &documentTable, const QString &id);
void unmark(Connection &db, const QString &documentTable, const QString &id);

// Settles every mark left in the file, in one transaction: a stored document keeps its lists, the lists
// of a document never stored are deleted. Returns how many marks it found; reads only when there are
// none. Throws AppError when the file cannot be written.
int settle(Connection &db);

} // namespace PendingLists
