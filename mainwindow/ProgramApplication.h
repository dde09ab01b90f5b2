#pragma once

#include <QApplication>

class Prompts;

// The program's application object. Every event passes through notify(); an error that a handler did
// not catch (an engine error while saving, a file that cannot be written) is shown to the user as an
// error box with its own text, and the program goes on, instead of ending.
class ProgramApplication : public QApplication
{
public:
    ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}

    // Where the error boxes go; until it is set, an uncaught error is written to stderr.
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    Prompts *m_prompts = nullptr;
};
