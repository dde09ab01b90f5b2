#pragma once

#include "StatisticsCount.h"

#include <QString>

// The result of a count as an Excel workbook: the columns of the statistics window's grid (统计内容,
// 统计结果, 统计结果/总数*100) in the order of the result table, a 合计 row under them, and the window's
// title (the year, the search, the field) above.
namespace StatisticsWorkbook {

// The sheet's tab for a count of a year by a field, e.g. 2026年度按分类统计.
QString sheetName(const QString &year, const QString &field);

// Writes the result (whole: a temporary name, then renamed). Returns why the file could not be written;
// empty text when it is there.
QString write(const StatisticsCount::Result &result, const QString &title, const QString &sheet,
              const QString &path);

} // namespace StatisticsWorkbook
