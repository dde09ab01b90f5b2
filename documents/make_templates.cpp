// Writes the program's six document templates as .dotx files into a folder. Run by the build, which
// then carries the files inside the program as resources.

#include "Templates.h"
#include "app/AppError.h"
#include "app/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: make_templates OUTPUT-FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(args.at(1));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    try {
        for (const QString &name : Templates::names()) {
            const QString path = folder.filePath(name + QStringLiteral(".dotx"));
            const QString failure = WholeFile::write(path, Templates::dotx(name));
            if (!failure.isEmpty()) {
                std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(failure));
                return 1;
            }
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
