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

QString missingMessage(const QString &path)
{
    return QStringLiteral("找不到使用说明文件：") + path +
           QStringLiteral("\n请把 help.html 放回程序文件夹，或重新安装本程序。");
}

QString noViewerMessage(const QString &path)
{
    return QStringLiteral("本机没有能打开使用说明的程序（浏览器）。使用说明文件在：") + path +
           QStringLiteral("\n请用浏览器打开这个文件。");
}

void open(const QString &programFolder, Prompts &prompts)
{
    const QString path = QDir::cleanPath(ProgramFolder::carriedFile(programFolder, fileName()));
    if (!QFileInfo(path).isFile()) {
        prompts.information(missingMessage(path));
        return;
    }
    if (!prompts.openDocument(path))
        prompts.information(noViewerMessage(path));
}

} // namespace Help
