#pragma once

#include "app/Dataset.h"
#include "app/Prompts.h"

#include <QDate>
#include <QList>
#include <QStringList>

// Prompts for tests: answers come from queues, every message is recorded in order as "kind: text".
// An unanswered confirmation says no; an unanswered date pick, code pick, expert choice or folder choice
// is cancelled.
class ScriptedPrompts : public Prompts
{
public:
    QStringList log;
    QList<bool> confirmAnswers;
    QList<std::optional<QDate>> dateAnswers;
    QList<QDate> datesShown; // the dates the picker was opened on
    QList<std::optional<QString>> codeAnswers;
    QStringList codePickersShown; // "list number: caption" of each tree picker opened
    // Each expert choice moves the experts' table to this 1-based row and says OK; nullopt cancels.
    QList<std::optional<int>> expertAnswers;
    QList<std::optional<QString>> folderAnswers;
    QStringList folderStarts; // the folder each folder choice started at
    QStringList documentsOpened;
    bool documentsOpen = true; // what openDocument answers
    QStringList progressLines;

    void message(const QString &text) override { log << QStringLiteral("message: ") + text; }
    void information(const QString &text) override { log << QStringLiteral("information: ") + text; }
    void error(const QString &text) override { log << QStringLiteral("error: ") + text; }
    bool confirmYesNo(const QString &text) override
    {
        log << QStringLiteral("confirm: ") + text;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    bool confirmYesCancel(const QString &text) override
    {
        log << QStringLiteral("confirm: ") + text;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    bool informationOkCancel(const QString &text) override
    {
        log << QStringLiteral("okcancel: ") + text;
        return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
    }
    void beep() override { log << QStringLiteral("beep"); }
    std::optional<QDate> pickDate(const QDate &initial) override
    {
        datesShown << initial;
        return dateAnswers.isEmpty() ? std::nullopt : dateAnswers.takeFirst();
    }
    std::optional<QString> pickCode(const QString &listNumber, const QString &caption) override
    {
        codePickersShown << listNumber + QStringLiteral(": ") + caption;
        return codeAnswers.isEmpty() ? std::nullopt : codeAnswers.takeFirst();
    }
    bool selectReviewExpert(Dataset &experts) override
    {
        const std::optional<int> row = expertAnswers.isEmpty() ? std::nullopt : expertAnswers.takeFirst();
        if (!row)
            return false;
        experts.moveTo(*row);
        return true;
    }
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override
    {
        log << QStringLiteral("folder: ") + caption;
        folderStarts << start;
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.takeFirst();
    }
    bool openDocument(const QString &path) override
    {
        documentsOpened << path;
        return documentsOpen;
    }
    void progress(const QString &text) override { progressLines << text; }
};
