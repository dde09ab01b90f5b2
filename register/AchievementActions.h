#pragma once

#include <QString>
#include <QStringList>

class TJ_dm1;

// What the list windows (the main window, the recycle bin, the unappraised list) do to achievements,
// without the windows: adding, editing, deleting into the recycle bin, restoring and purging. Every
// message goes through the data module's prompts; engine errors of the change itself are thrown as
// AppError for the window to show. Each finished action reports the achievements it concerns to
// ListChanges, once; the list window showing the list runs it again with its search and order
// (ListSearch::refresh). The list's current row is read with ListSearch::currentId.
//
// Adding and editing open the common-data form between a begin and a finish step:
//   auto add = AchievementActions::beginAdd(dm);      // a new Common row, pending
//   ... TJ_CommonForm with the caption "添加科技成果--" + its own, shown modally ...
//   AchievementActions::finishAdd(dm, add);           // reported: the list runs again, the right row current
namespace AchievementActions {

// The list of the recycle bin and of the unappraised window for a working year.
QString recycleListSql(const QString &year);
QString unappraisedListSql(const QString &year);

struct AddStart
{
    QString newId;
    QString rememberedId; // the list's current row when adding began; empty for an empty list
    int number = 0;       // the 流水号 given to the new row
};
// Remembers the list's current row, takes the next 流水号 of the working year and appends a Common row
// (not posted) with a new ID, the working year and that number.
AddStart beginAdd(TJ_dm1 &dm);
// After the form closed: reports the new achievement, then the remembered one, so the list shows the
// new achievement when it was saved and its search lists it, else the remembered one, else the row at
// the same position.
void finishAdd(TJ_dm1 &dm, const AddStart &start);

// The checks before the common-data form opens on the list's current row: a beep and
// "修改操作失败，原因可能是表中无数据记录。" for an empty list or an ID no longer in Common. On success
// Common stands on the achievement and its ID is returned; otherwise empty text.
QString beginEdit(TJ_dm1 &dm);
// After the form closed: reports the achievement, so the list shows it current when its search still
// lists it, else the row at the same position.
void finishEdit(TJ_dm1 &dm, const QString &id);

// Moves the list's current achievement into the recycle bin after asking; its rows stay untouched. It
// is reported, so the list runs again with the row at the same position current. Returns whether it
// was deleted.
bool deleteCurrent(TJ_dm1 &dm);
// Takes the list's current achievement out of the recycle bin after asking.
bool restoreCurrent(TJ_dm1 &dm);
// Deletes the list's current achievement from all twelve tables after asking; nothing of it can be
// restored afterwards.
bool purgeCurrent(TJ_dm1 &dm);
// The purge itself: the achievement's rows go from the twelve tables, lists before their documents and
// Common last, in one transaction, so a failure leaves every row in place.
void purgeAchievement(TJ_dm1 &dm, const QString &id);
// The twelve delete statements of a purge, in their order.
QStringList purgeStatements(const QString &id);

} // namespace AchievementActions
