#pragma once

#include "Prompts.h"

#include <QStringList>
#include <cstdio>

// Prompts for runs without a window (the command-line companion, the benchmarks, the screenshot tool):
// nothing is asked. Every confirmation is answered no and every choice cancelled; what would be shown is
// kept in `said`, and also written to stderr when echoing.
class QuietPrompts : public Prompts
{
public:
    explicit QuietPrompts(bool echo = false) : m_echo(echo) {}
    QStringList said;

    void message(const QString &text) override
    {
        said << text;
        if (m_echo)
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
    void information(const QString &text) override { message(text); }
    void error(const QString &text) override { message(text); }
    bool confirmYesNo(const QString &) override { return false; }
    bool confirmYesCancel(const QString &) override { return false; }
    bool informationOkCancel(const QString &) override { return false; }
    void beep() override {}
    std::optional<QDate> pickDate(const QDate &) override { return std::nullopt; }
    std::optional<QString> pickCode(const QString &, const QString &) override { return std::nullopt; }
    bool selectReviewExpert(Dataset &) override { return false; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return std::nullopt; }
    bool openDocument(const QString &) override { return false; }
    void progress(const QString &) override {}

private:
    bool m_echo;
};
