#include "PdfConversion.h"

#include "app/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace PdfConversion {

QString converter()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString missingText()
{
    return QStringLiteral("保存为PDF需要 LibreOffice，本机没有安装。请安装软件包 libreoffice-writer-nogui"
                          "（sudo apt install libreoffice-writer-nogui）后再试。");
}

QString convert(const QString &docxPath, const QString &pdfPath)
{
    const QString program = converter();
    if (program.isEmpty())
        return missingText();
    if (!QFileInfo(docxPath).isFile())
        return QStringLiteral("找不到要转换的文档：") + QDir::toNativeSeparators(docxPath);
    QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("无法建立临时文件夹：") + work.errorString();
    // The document under a plain name: LibreOffice names its output after the input.
    const QString input = work.filePath(QStringLiteral("document.docx"));
    if (!QFile::copy(docxPath, input))
        return QStringLiteral("无法读取文档：") + QDir::toNativeSeparators(docxPath);
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(program,
                 {QStringLiteral("-env:UserInstallation=") +
                      QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("pdf"), QStringLiteral("--outdir"), work.path(), input});
    const bool finished = office.waitForFinished(300000);
    if (!finished)
        office.kill();
    const QString output = work.filePath(QStringLiteral("document.pdf"));
    QFile pdf(output);
    if (!finished || office.exitStatus() != QProcess::NormalExit || !pdf.open(QIODevice::ReadOnly) ||
        pdf.size() == 0) {
        const QString said = QString::fromLocal8Bit(office.readAll()).simplified();
        return QStringLiteral("LibreOffice 没能把文档转换为PDF") +
               (said.isEmpty() ? QString() : QStringLiteral("：") + said.left(300));
    }
    const QString failure = WholeFile::write(pdfPath, pdf.readAll());
    if (!failure.isEmpty())
        return QStringLiteral("PDF文件没有写成：") + QDir::toNativeSeparators(pdfPath) +
               QStringLiteral("（") + failure + QStringLiteral("）");
    return {};
}

} // namespace PdfConversion
