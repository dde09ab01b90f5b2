#pragma once

#include <QApplication>

class ProgramLock;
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

    // One running program per program folder: takes the folder's lock, or says that 成鉴通 is running
    // already and returns false, and the program then ends without a window.
    static bool claimProgramFolder(ProgramLock &lock, Prompts &prompts);

private:
    Prompts *m_prompts = nullptr;
};
