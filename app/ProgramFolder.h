#pragma once

#include <QString>

class Prompts;

// Where the program and cjt keep their files: the databases, temp, InOut, documents, the unpacked
// templates with their marker templates.res, and the settings file.
//
// A built or unpacked copy keeps them in the folder of the program file, as it always has. An installed
// copy (the Debian package: the program in <prefix>/bin, its read-only files in
// <prefix>/share/chengjiantong) cannot write beside itself, so its program folder is
// $XDG_DATA_HOME/chengjiantong (by default ~/.local/share/chengjiantong), made on first start as
// cjt init makes it. The read-only files (help.html) are then found in the share folder.
namespace ProgramFolder {

// The folder name under the data home, and the share folder's name under <prefix>/share.
QString name(); // chengjiantong

struct Location
{
    QString folder;          // the program folder, with a trailing '/'
    bool inDataHome = false; // true: the program file's folder could not be used
};

// The rule. programDir is the folder of the program file; dataHome the user's data folder (by default
// $XDG_DATA_HOME, else ~/.local/share). The program's own folder is used when it is writable and is not
// an installed layout (a folder "bin" whose ../share/chengjiantong holds help.html while help.html is not
// beside the program), so that even root, who may write to /usr/bin, never fills it with data.
Location locate(const QString &programDir, const QString &dataHome = QString());

// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
QString defaultDataHome();

// The installed share folder for a program file's folder: <programDir>/../share/chengjiantong/.
QString shareFolder(const QString &programDir);
bool isInstalledLayout(const QString &programDir);

// A read-only file the program carries (help.html): the one in the program folder when it is there,
// otherwise the installed one beside the running program's share folder; the program folder's path
// when neither exists.
QString carriedFile(const QString &programFolder, const QString &fileName);

// True when the folder has no live database yet.
bool needsSetUp(const QString &folder);

// Makes a program folder as cjt init makes it, by running `cjt init --program-folder FOLDER` with the
// given cjt (the one beside the program), and then documents/. Returns why it failed; empty on success.
QString setUp(const QString &folder, const QString &cjtProgram);

// For the program's start-up: locates the folder for programDir and, when it lies in the data home and
// has no database yet, sets it up with the cjt beside the program. A failure is shown through the
// prompts (the program then starts on an empty list, as with any database it cannot open). Returns the
// program folder (trailing '/').
QString openForProgram(const QString &programDir, Prompts &prompts);

} // namespace ProgramFolder
