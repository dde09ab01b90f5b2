#pragma once

#include <QString>

class Prompts;

// The user manual, help.html beside the program, opened with the desktop's default browser.
namespace Help {

QString fileName(); // help.html
// Opens the manual of the program folder (an installed copy's from its share folder); does nothing
// when it is missing. The browser's answer is
// not looked at.
void open(const QString &programFolder, Prompts &prompts);

} // namespace Help
