#pragma once

#include <QDate>
#include <QString>

class Dataset;
class Prompts;
class TJ_dm1;

// The rules every editing form shares that need no window: the title-series check, the date-order
// check, the tree picker's answer stored into one field or a code/name pair, and the child-list
// messages. The forms (EditorForm and its subclasses) call these and only show what they decide.
namespace EditRules {

// "添加" and "修改", the mode words an opener puts in front of an editor's caption.
QString addWord();
QString editWord();
// True when a caption carries one of the mode words: the date fields then put their table into edit
// state before picking.
bool captionHasModeWord(const QString &caption);

// Empty after removing leading and trailing spaces (the ideographic one too) and control characters.
bool isBlank(const QString &text);

// --- titles ---------------------------------------------------------------------------------------
// A title of code list 12 is a series when exactly one entry has it as its text and that entry's code
// has two characters. The title goes into the statement quoted, so an apostrophe in it is harmless.
bool isTitleSeries(TJ_dm1 &dm, const QString &title);
// "请选择职务系列中的系列等级！" for a series, else empty text.
QString titleSeriesComplaint(TJ_dm1 &dm, const QString &title);

// --- dates ----------------------------------------------------------------------------------------
// The date of a field, an empty (or unreadable) one counting as 30 December 1899, earlier than any date
// the forms meet.
QDate dateOrZero(const Dataset &table, const QString &field);
// False when the end date is earlier than the start date. Equal dates pass, an empty start always
// passes, an empty end after a filled start fails.
bool datesInOrder(const Dataset &table, const QString &startField, const QString &endField);
// A research date whose year lies before FirstLikelyYear or after LastLikelyYear is more often a slip
// ("1850" for "1985") than a date: the question asked before a Save stores it, when the field's pending
// date has such a year and differs from the stored one; empty text otherwise.
constexpr int FirstLikelyYear = 1900;
constexpr int LastLikelyYear = 2100;
QString unlikelyYearQuestion(const Dataset &table, const QString &field);
QString researchDateOrderMessage(); // 请注意：研究起始时间应该比研究终止时间早！
QString dateOrderMessage();         // 请注意：起始时间应该比终止时间早！

// --- code lines -----------------------------------------------------------------------------------
// A line "编码-内容" split at its first "-": the code before it, the name after it (a name holding "-"
// stays whole). A line without "-" has an empty code and the whole text as its name.
struct CodeLine
{
    QString code;
    QString name;
};
CodeLine splitCodeLine(const QString &line);

// The code tree picker on a tree list with its caption. On OK the chosen line is left in
// PickedCodeText, the table goes into edit state (insert when empty) and the line is stored: whole into
// one field, or split into a code field and a name field. Returns whether something was stored;
// cancelling changes nothing.
bool pickCodeIntoField(TJ_dm1 &dm, Dataset &table, const QString &listNumber, const QString &caption,
                       const QString &field);
bool pickCodeIntoPair(TJ_dm1 &dm, Dataset &table, const QString &listNumber, const QString &caption,
                      const QString &codeField, const QString &nameField);

// --- child lists ----------------------------------------------------------------------------------
// Whether a child editor may open in a mode: on an empty list only for adding; otherwise a beep and
// mode word + "操作失败，原因可能是表中无数据记录。".
bool childEditorMayOpen(TJ_dm1 &dm, const Dataset &child, const QString &modeWord);
// A list whose document has never been stored opens no editor: its rows would belong to no document
// and outlive it when the document is discarded. Said after the document's Save was refused.
QString unsavedParentMessage();
// Deletes the current row of a child list after asking, naming it by the name field; every message of
// the child lists. Returns whether a row was deleted.
bool DeleteChildRecord(TJ_dm1 &dm, Dataset &child, const QString &nameField);

} // namespace EditRules
