#include "Help.h"

#include "app/ProgramFolder.h"
#include "app/Prompts.h"

#include <QDir>
#include <QFileInfo>

namespace Help {

QString fileName()
{
    return QStringLiteral("help.html");
}

void open(const QString &programFolder, Prompts &prompts)
{
    const QString path = ProgramFolder::carriedFile(programFolder, fileName());
    if (QFileInfo(path).isFile())
        prompts.openDocument(path);
}

} // namespace Help
