#pragma once

#include "register/ListSearch.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TJ_dm1;

// What every command of cjt shares: the parsed command line and the one-line answers.
namespace cli {

struct Arguments
{
    QString command;
    QStringList positional; // the words after the command (e.g. "export DIR" of "cjt codelists")
    QString programFolder;  // --program-folder, by default as the program finds its own (ProgramFolder)
    QHash<QString, QString> options;
};

// Throws AppError on an option without its value.
Arguments parse(const QStringList &args);
// Throws AppError naming the first option the command does not know.
void refuseUnknownOptions(const Arguments &a, const QStringList &known);
// Throws AppError unless exactly this many words follow the command.
void expectPositional(const Arguments &a, int count, const QString &usage);

void say(const QString &line); // one line on stdout

// The search of the main window as three texts (field, operator, value), as --where gives it.
using SearchTexts = ListSearch::SearchTexts;

// The list a command works on, opened in the data module's list query aq1 as the main window would
// show it: the achievements of the working year (--year, by default the current year) outside the
// recycle bin, narrowed by --where 'COLUMN OP VALUE' (OP one of 等于 包含 大于 大于等于 小于 小于等于) as a
// search in the main window narrows it. Sets WorkingDate, BaseSql and SearchSql. Throws AppError for a
// year or condition it cannot read. Returns the search's texts (empty without --where).
SearchTexts openYearList(TJ_dm1 &dm, const Arguments &a);
// The same on another list of the year: listSql(year) gives its SQL (the recycle bin's, the
// unappraised list's), which --where narrows as a search in that list's window does.
SearchTexts openYearList(TJ_dm1 &dm, const Arguments &a,
                         const std::function<QString(const QString &)> &listSql);

} // namespace cli
