#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Dataset;

// Everything the core needs to ask or tell the user. The core never opens a window itself: the program
// passes an implementation with real dialogs, tests pass a scripted one.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // A plain box for results and refusals.
    virtual void message(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    // An error box; it follows a beep.
    virtual void error(const QString &text) = 0;
    // Confirmations: true for 是 (Yes).
    virtual bool confirmYesNo(const QString &text) = 0;
    virtual bool confirmYesCancel(const QString &text) = 0;
    // An information box with OK and Cancel (the exchange's disk prompts): true for OK.
    virtual bool informationOkCancel(const QString &text) = 0;
    virtual void beep() = 0;
    // The shared date picker, opened on a date; nullopt when the user cancels.
    virtual std::optional<QDate> pickDate(const QDate &initial) = 0;
    // The code tree picker on one of the tree lists ("13", "14", "21", "22") with its caption; the
    // chosen line 编码 + "-" + 内容, or nullopt when the user cancels or picks nothing.
    virtual std::optional<QString> pickCode(const QString &listNumber, const QString &caption) = 0;
    // The review-expert selection over the experts' table: true on OK, the picked expert then being the
    // table's current row.
    virtual bool selectReviewExpert(Dataset &experts) = 0;
    // A folder chosen by the user, starting at a given one; nullopt when cancelled.
    virtual std::optional<QString> chooseFolder(const QString &caption, const QString &start) = 0;
    // Hands a finished file to the desktop's default application; false when nothing could open it.
    virtual bool openDocument(const QString &path) = 0;
    // A line of progress during a long run (export, import, statistics); empty text ends it.
    virtual void progress(const QString &text) = 0;
};

// Runs work; an AppError it throws is shown as an error box (the engine's own text reaching the user)
// and false returned. The one way a window turns a refused action into a message.
bool showingErrors(Prompts &prompts, const std::function<void()> &work);
