#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
struct sqlite3;

// The code lists (table codeb) and their data files.
//
// A list is one UTF-8 CSV file named "NN-名称.csv" (NN the two-digit list number) with the header
// "编码,内容,上级编码" and one entry per line: code, text, and for the tree lists (13, 14, 21, 22) the
// code of the parent entry. The order of the lines is the order of the list (代码). The level, the
// ancestor columns and the "has children" mark of a tree entry are derived from the parent codes.
//
// The shipped files, the files an office imports with "cjt codelists import" and the tests all go
// through parse(), so every file meets the same rules:
// - a tree entry has a code, and its parent code names another entry of the same file (the parent
//   may stand anywhere in the file; loops and more than MaxDepth levels are refused);
// - codes that are not blank are unique within a list and hold no "-" (the drop-downs show
//   "编码-内容" and cut the code off at the first "-");
// - among entries that are listed together (a flat list; the children of one tree entry; the series of
//   list 12, and the titles of one series), codes made of digits only come in increasing numeric order,
//   so the line order shows them as a person expects;
// - in a flat list, codes made of digits only have the same number of digits (a spreadsheet that
//   turned "01" into "1" is caught before it changes a stored code's meaning);
// - list 12: a two-character code is a title series, the titles of a series follow it with longer codes
//   that begin with the series code, and no series shares its text with another entry (the editors
//   recognise a series by its text).
namespace CodeLists {

// Deepest level a tree list may use: the schema has one ancestor column (上级编码k) per level above it.
constexpr int MaxDepth = 5;

struct Entry
{
    QString code;
    QString text;
    QString parent;
    int line = 0;          // line number in its file
    int depth = 0;         // 1 at the top of a tree list; 0 in a flat list
    QStringList ancestors; // codes of the ancestors from level 1 down
    bool hasChildren = false;
};

struct List
{
    QString number;   // "01" ... "22"
    QString fileName; // as read, for messages
    QVector<Entry> entries;
};

bool isTreeList(const QString &number);
// The lists the program reads: 01, 02 and 04 to 22. parse() refuses a file numbered for any other, so a
// file numbered 00, 03 or 99 is not imported into a list nothing shows.
bool isKnownList(const QString &number);
// The file name of a list, "02-任务来源.csv"; lists the program does not name get "NN-代码表.csv".
QString fileNameFor(const QString &number);

// Parses and checks one file's content. Throws AppError "代码表文件“名”第 N 行：原因" for the first
// fault found.
List parse(const QString &fileName, const QByteArray &content);
// Every "*.csv" file of a folder, ordered by name; all must be code-list files.
QVector<List> readFolder(const QString &folder);
// The lists shipped with the program (carried as resources).
QVector<List> shipped();
// A list in the file format, as parse() reads it (UTF-8 with a byte order mark for spreadsheets).
QByteArray toCsv(const List &list);
// Writes each list as fileNameFor(number) into a folder, which is made when missing. Refuses a folder
// that already holds code-list files, so nothing an office edited is overwritten. All files or none:
// when one cannot be written, those written before it are removed again.
void writeFolder(const QString &folder, const QVector<List> &lists);

// Every list in codeb, in list number and 代码 order, as the files would hold it.
QVector<List> readFromDatabase(sqlite3 *db);
QVector<List> readFromDatabase(Connection *connection);
// Replaces the rows of these lists in codeb. The caller holds the transaction.
void writeToDatabase(sqlite3 *db, const QVector<List> &lists);
void writeToDatabase(Connection *connection, const QVector<List> &lists);

} // namespace CodeLists
