#pragma once

#include "register/ListWorkbook.h"
#include "statistics/StatisticsCount.h"

class QAction;
class QObject;
class QWidget;
class TJ_dm1;

// 导出到Excel… of the list windows: the list as it stands (its search and order) saved as an Excel
// workbook where the user chooses, by default in documents/ of the program folder under the list's
// title; afterwards the user is told where it went and may open it.
namespace ExcelExport {

QString caption(); // 导出到Excel…
QString hint();

// The action of a window's menus and pop-up menus; the window connects it to saveList.
QAction *makeAction(QObject *parent);

// The titles of the open list: the year, and the search of the window's boxes when the list applies it.
ListWorkbook::Titles titlesOf(const TJ_dm1 &dm, ListWorkbook::List list,
                              const StatisticsCount::SearchTexts &boxes);

// Asks for the file and saves. An empty list is refused with a message, as the other list functions do.
void saveList(TJ_dm1 &dm, ListWorkbook::List list, const StatisticsCount::SearchTexts &boxes,
              QWidget *parent);
// The save itself, to a chosen file: a failure is shown as an error box, success as a question whether
// to open the file. True when the file was written.
bool saveListTo(TJ_dm1 &dm, const ListWorkbook::Titles &titles, const QString &path);

// The folder the save dialogs start in: documents/ of the program folder (made when missing).
QString startFolder(const TJ_dm1 &dm);
// The chosen name with ".xlsx" added when it has none.
QString withSuffix(const QString &path);

} // namespace ExcelExport
