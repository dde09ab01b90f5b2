#include "ProgramFolder.h"

#include "DatabaseFile.h"
#include "Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace ProgramFolder {

namespace {

QString withSlash(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

const QString helpFile = QStringLiteral("help.html");

} // namespace

QString name()
{
    return QStringLiteral("chengjiantong");
}

QString defaultDataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString shareFolder(const QString &programDir)
{
    return withSlash(QDir(programDir).filePath(QStringLiteral("../share/") + name()));
}

bool isInstalledLayout(const QString &programDir)
{
    return QFileInfo(QDir::cleanPath(programDir)).fileName() == QLatin1String("bin") &&
           !QFileInfo::exists(QDir(programDir).filePath(helpFile)) &&
           QFileInfo::exists(shareFolder(programDir) + helpFile);
}

Location locate(const QString &programDir, const QString &dataHome)
{
    const QFileInfo dir(programDir);
    if (dir.isDir() && dir.isWritable() && !isInstalledLayout(programDir))
        return {withSlash(dir.absoluteFilePath()), false};
    const QString home = dataHome.isEmpty() ? defaultDataHome() : dataHome;
    return {withSlash(QDir(home).filePath(name())), true};
}

QString carriedFile(const QString &programFolder, const QString &fileName)
{
    const QString own = QDir(programFolder).filePath(fileName);
    if (QFileInfo::exists(own))
        return own;
    const QString installed = shareFolder(QCoreApplication::applicationDirPath()) + fileName;
    return QFileInfo::exists(installed) ? installed : own;
}

bool needsSetUp(const QString &folder)
{
    return !QFileInfo::exists(QDir(folder).filePath(DatabaseFile::livePath()));
}

QString setUp(const QString &folder, const QString &cjtProgram)
{
    if (!QFileInfo(cjtProgram).isExecutable())
        return QStringLiteral("找不到建立程序文件夹所用的 cjt：") + QDir::toNativeSeparators(cjtProgram);
    if (!QDir().mkpath(folder))
        return QStringLiteral("无法建立程序文件夹：") + QDir::toNativeSeparators(folder);
    QProcess cjt;
    cjt.setProcessChannelMode(QProcess::MergedChannels);
    cjt.start(cjtProgram, {QStringLiteral("init"), QStringLiteral("--program-folder"), folder});
    if (!cjt.waitForFinished(120000) || cjt.exitStatus() != QProcess::NormalExit || cjt.exitCode() != 0) {
        const QString said = QString::fromUtf8(cjt.readAll()).trimmed();
        return QStringLiteral("没能建立程序文件夹 %1：%2")
            .arg(QDir::toNativeSeparators(folder), said.isEmpty() ? cjt.errorString() : said);
    }
    if (!QDir().mkpath(QDir(folder).filePath(QStringLiteral("documents"))))
        return QStringLiteral("无法建立文件夹：") +
               QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("documents")));
    return {};
}

QString openForProgram(const QString &programDir, Prompts &prompts)
{
    const Location where = locate(programDir);
    if (where.inDataHome && needsSetUp(where.folder)) {
        const QString failure = setUp(where.folder, QDir(programDir).filePath(QStringLiteral("cjt")));
        if (!failure.isEmpty())
            prompts.error(failure);
    }
    return where.folder;
}

} // namespace ProgramFolder
