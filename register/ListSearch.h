#pragma once

#include "app/Dataset.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TJ_dm1;

// The list behaviour shared by the main window, the recycle bin and the unappraised window: which
// columns the grid and the field lists show, the SQL a search, show-all and sort produce, the reloads
// with their error reporting, and the texts of the status bar. The windows only read their boxes and
// call these.
//
// Every reload goes through the data module's list query aq1 (OpenListQuery). An engine error is shown
// through the prompts (a beep, then an error box) and leaves the list closed until the next list query
// succeeds.
namespace ListSearch {

// A column of the descriptive run of Common (流水号 … 经济效益_其中创收外汇_本年度).
struct Column
{
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int position = -1; // in the list query
};

// The search of a list window as its three boxes (cb1 field, cb2 operator, Edit1 value) show it.
struct SearchTexts
{
    QString column;
    QString op;
    QString value;
    bool isFilled() const { return !column.isEmpty() && !op.isEmpty() && !value.isEmpty(); }
};

// The descriptive run of an open list, names trimmed, in table order. Empty when the list is closed.
QVector<Column> descriptiveRun(const Dataset &list);
QStringList names(const QVector<Column> &columns);

// The items of the operator box (cb2) and of the order box (cb4), in their order.
QStringList operatorNames(); // 等于 包含 大于 大于等于 小于 小于等于
QStringList orderNames();    // 升序 降序

// The value as it goes into the condition. For a date column a value that reads as a date in any
// accepted form is written in the stored form ("2005/3/1" → "2005-03-01"), so searching for what the
// grid shows finds it; with 包含 a year and month ("2005/3") become "2005-03". Anything else stays as
// typed.
QString searchValue(FieldKind kind, const QString &operatorName, const QString &value);

// The condition of a search, e.g. 成果名称 like '%信息%' escape '\'. Empty when the column, the operator
// or the value is empty or the operator is not one of the six. The value stands between single quotes
// with its own quotes doubled, whatever the column's type. 包含 matches the typed text literally (% and
// _ included) and an amount as the grid shows it ("331.3100").
QString condition(const Column &column, const QString &operatorName, const QString &value);

// The order clause of a sort: column, " DESC" for 降序, and ",ID" unless the column is the first of the
// run (流水号), which is unique within a year. A text column is ordered by its pinyin sort key,
// "pinyin_key(column)" (Chinese by its pinyin). Empty when the column or the order is empty.
QString orderClause(const QString &column, const QString &orderName, bool firstColumn,
                    FieldKind kind = FieldKind::Unknown);

// Runs a list SQL in aq1. False when the engine refused it (the error has been shown).
bool run(TJ_dm1 &dm, const QString &sql);

// The operations of the search and sort rows. search and sort return false and change nothing when
// their input is incomplete.
bool search(TJ_dm1 &dm, const Column &column, const QString &operatorName, const QString &value);
void showAll(TJ_dm1 &dm);
bool sort(TJ_dm1 &dm, const QString &column, const QString &orderName, bool firstColumn);

// Runs BaseSql again and makes the first of the given IDs that is listed current (letter case
// ignored, empty IDs skipped); the first row when none is. SearchSql keeps its condition. For the runs
// that show the whole list on purpose (after an export or an import).
bool reload(TJ_dm1 &dm, const QStringList &preferredIds = {});

// After a change (ListChanges): runs the list's own SQL again — the search with its order, as the list
// shows it — and makes the first of the given IDs that is still listed current, else the row at the
// position the list stood on (the last row when the list got shorter). A list the engine refused
// before runs BaseSql.
bool refresh(TJ_dm1 &dm, const QStringList &preferredIds = {});

// The ID of the list's current row, trimmed; empty when the list is closed or empty.
QString currentId(const Dataset &list);

// What a list window remembers when it takes the list over (the recycle bin, the unappraised window)
// and gives back when it closes: the current ID and position, both SQL texts and the SQL the list ran
// (the search with its order).
struct SavedList
{
    QString id;
    QString baseSql;
    QString searchSql;
    QString listSql;
    int position = 0;
};
// Saves, sets BaseSql = SearchSql := new and runs it.
SavedList take(TJ_dm1 &dm, const QString &newBaseSql);
// Restores both texts, runs the saved list SQL again and selects the saved ID, else the row at the saved
// position.
void giveBack(TJ_dm1 &dm, const SavedList &saved);

// The texts of the status bar's variable panels and the grid's hint.
struct Status
{
    QString rowCount; // panel 4
    QString position; // panel 6
    QString hint;     // the current row's 成果名称
};
// A closed list counts as empty: 0 rows at position 0, so the panels never show the figures of a list
// that is gone.
Status status(const Dataset &list);

} // namespace ListSearch
