#pragma once

#include <QString>

class Prompts;

// The user manual, help.html beside the program, opened with the desktop's default browser.
namespace Help {

QString fileName(); // help.html
// Opens the manual of the program folder (an installed copy's from its share folder). When the file is
// missing, or nothing on this computer can open it, an information box says where it is (or should be),
// so the user can open it with a browser of their own or ask for it.
void open(const QString &programFolder, Prompts &prompts);
QString missingMessage(const QString &path);
QString noViewerMessage(const QString &path);

} // namespace Help
