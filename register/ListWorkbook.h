#pragma once

#include "ListSearch.h"

#include <QString>

class Query;

// A list window's list as an Excel workbook: the rows of the list query as they stand (its search and
// its order), the grid's columns (the descriptive run 流水号 … 经济效益_其中创收外汇_本年度) with their
// names as the header row, dates as dates, amounts as numbers with four decimals, codes and other text
// as text. The working year and the applied search are in the sheet's title.
namespace ListWorkbook {

enum class List { Main, Recycle, Unappraised };

struct Titles
{
    QString sheet; // the sheet's tab, e.g. 2026年度科技成果
    QString title; // the line above the table, e.g. 2026年度科技成果列表（检索：成果名称 包含 水稻）
};
Titles titles(List list, const QString &year, const ListSearch::SearchTexts &search);

// The file name a save dialog suggests: the title without characters file systems refuse, and .xlsx.
QString suggestedFileName(const QString &title);

// Writes the list's rows to path (written whole: a temporary name, then renamed). Returns why the file
// could not be written; empty text when it is there.
QString write(const Query &list, const Titles &titles, const QString &path);

} // namespace ListWorkbook
