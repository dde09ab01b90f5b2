#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What every command of cjt shares: the parsed command line and the one-line answers.
namespace cli {

struct Arguments
{
    QString command;
    QStringList positional; // the words after the command (e.g. "export DIR" of "cjt codelists")
    QString programFolder;  // --program-folder, by default the folder cjt lies in
    QHash<QString, QString> options;
};

// Throws AppError on an option without its value.
Arguments parse(const QStringList &args);
// Throws AppError naming the first option the command does not know.
void refuseUnknownOptions(const Arguments &a, const QStringList &known);
// Throws AppError unless exactly this many words follow the command.
void expectPositional(const Arguments &a, int count, const QString &usage);

void say(const QString &line); // one line on stdout

} // namespace cli
