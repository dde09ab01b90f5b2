#pragma once

#include "app/QuietPrompts.h"

#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

// Prompts for cjt commands that ask (the exchange): every question is written to stderr and answered on
// the terminal, or answered OK/Yes at once with --yes. What would be shown in a box is kept and written
// when the command ends (flush), to stdout when it succeeded and to stderr when it failed, so a script
// reads the outcome from the exit status and the reason from stderr.
class TerminalPrompts : public QuietPrompts
{
public:
    explicit TerminalPrompts(bool answerYes) : m_answerYes(answerYes) {}

    bool confirmYesNo(const QString &text) override { return ask(text, "是", "否"); }
    bool confirmYesCancel(const QString &text) override { return ask(text, "是", "取消"); }
    bool informationOkCancel(const QString &text) override { return ask(text, "确定", "取消"); }

    // Writes what was said, one message a line.
    void flush(bool succeeded)
    {
        std::FILE *to = succeeded ? stdout : stderr;
        for (const QString &text : std::as_const(said))
            std::fprintf(to, "%s\n", text.toUtf8().constData());
        said.clear();
    }

private:
    bool ask(const QString &text, const char *yes, const char *no)
    {
        // The same question over and over (a disk that is not the right one) cannot change by itself
        // when nobody is there to change the disk: the third time it is cancelled.
        m_repeats = text == m_lastQuestion ? m_repeats + 1 : 1;
        m_lastQuestion = text;
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        if (m_answerYes) {
            const bool ok = m_repeats < 3;
            std::fprintf(stderr, "  → %s（--yes）\n", ok ? yes : no);
            return ok;
        }
        std::fprintf(stderr, "  [回车或 y = %s，n = %s] ", yes, no);
        std::fflush(stderr);
        std::string line;
        if (!std::getline(std::cin, line))
            return false; // nobody to answer
        const QString answer = QString::fromStdString(line).trimmed().toLower();
        return !(answer.startsWith(QLatin1Char('n')) || answer == QString::fromUtf8(no) ||
                 answer == QStringLiteral("否"));
    }

    bool m_answerYes;
    QString m_lastQuestion;
    int m_repeats = 0;
};
