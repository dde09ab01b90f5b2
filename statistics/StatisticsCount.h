#pragma once

#include "register/ListSearch.h"

#include <QString>
#include <QStringList>
#include <QVector>

class RunDisplay;
class TJ_dm1;

// Counting the achievements of the main list by one field of Common into the result table tongji
// (统计内容, 统计结果, 百分比), and the titles the statistics window, its chart and its report carry.
// No window: the statistics window, cjt stats and the tests all run these.
namespace StatisticsCount {

// The fields that can be counted, in the order of the window's list (hzcb1).
const QStringList &fieldNames();
// The field as fieldNames() writes it, letter case ignored; empty when it is not one of them.
QString fieldNamed(const QString &name);

// The search of a list window as its three boxes show it (register/ListSearch).
using SearchTexts = ListSearch::SearchTexts;

// The boxes' search when it is the one the open list applies; otherwise empty texts. The boxes keep
// what was typed after a reload or while nothing was searched yet, and a title must not claim a
// narrowed count over the whole year.
SearchTexts appliedSearch(const TJ_dm1 &dm, const SearchTexts &boxes);

struct Titles
{
    QString table; // the window's title bar Panel5, also the report's title
    QString chart;
};
// The titles when the window opens: the year and the search put before the captions it starts with.
Titles openingTitles(const QString &year, const SearchTexts &search,
                     const Titles &current = {QStringLiteral("统计结果表"), QStringLiteral("统计结果图")});
// The titles of a count by a field.
Titles countTitles(const QString &year, const SearchTexts &search, const QString &field);

// Leading and trailing characters up to the blank (U+0020) removed, control characters included.
QString trimmed(const QString &value);
// The grouping key of a value: trimmed values compare as tongji's 统计内容 column does (COLLATE
// NOCASE), which folds the ASCII letters only.
QString groupKey(const QString &trimmedValue);
// The share of a count in per cent as stored in 百分比: the count over the total rounded to four
// decimals with halves to the even neighbour, times 100, in the shortest decimal form ("33.33",
// "12.5", "100", "0"). Computed in integers, so 1 of 20,000 (an exact half) gives "0".
QString shareText(qint64 count, qint64 total);

struct Row
{
    QString value; // 统计内容
    qint64 count = 0;
    QString share; // 百分比, without "%"
};
struct Result
{
    QVector<Row> rows; // in the order of the result table (统计内容 ascending, letter case ignored)
    qint64 total = 0;  // the counted achievements (the sum of the counts)
};

// Counts every row of the main list aq1 by the field: each value trimmed and grouped without regard to
// letter case under the form met first. tongji is emptied and refilled with one row per value, its
// count and its share, in one transaction; a failure leaves the previous result and the list as they
// were. attj is closed before and opened again afterwards (on its first row). The list's cells are read
// without moving it; afterwards it stands on its last row. Throws AppError for a field that is not
// one of fieldNames(), or with the engine's message.
Result count(TJ_dm1 &dm, const QString &field, RunDisplay *display = nullptr);

// The result table as it stands, in its order.
Result read(TJ_dm1 &dm);

} // namespace StatisticsCount
