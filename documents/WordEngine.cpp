#include "WordEngine.h"

#include "PdfConversion.h"
#include "app/AppError.h"
#include "app/Dataset.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "app/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace TemplateStore {

QString unpack(const QString &folder, const QString &name, const std::function<bool(const QString &)> &remove)
{
    QFile resource(QStringLiteral(":/templates/") + name.toLower() + QStringLiteral(".dotx"));
    if (!resource.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("程序中没有名为“%1”的文档模板。").arg(name));
    const QString path = QDir(folder).filePath(name.toLower() + QStringLiteral(".dotx"));
    const QByteArray bytes = resource.readAll();
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        if (existing.size() == bytes.size() && existing.open(QIODevice::ReadOnly) &&
            existing.readAll() == bytes)
            return path; // already the carried template
        existing.close();
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
        remove(path);
        if (QFileInfo::exists(path))
            return path; // still held by a word processor: used as it is
    }
    const QString failure = WholeFile::write(path, bytes);
    if (!failure.isEmpty())
        throw AppError(QStringLiteral("无法写入模板文件：") + QDir::toNativeSeparators(path) +
                       QStringLiteral("（") + failure + QStringLiteral("）"));
    return path;
}

} // namespace TemplateStore

namespace {

// A file name a person recognises: the title and the subject, without characters file systems refuse.
QString fileNameFor(const QString &title, const QString &subject)
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = title;
    const QString s = QString(subject).replace(unsafe, QStringLiteral("_")).simplified();
    if (s.isEmpty())
        return name;
    // At most 60 UTF-16 units, cut between characters: half a character outside the BMP would become a
    // replacement character in the file name.
    qsizetype cut = qMin(s.size(), qsizetype(60));
    if (cut < s.size() && s.at(cut - 1).isHighSurrogate())
        --cut;
    return name + QStringLiteral("-") + s.left(cut);
}

// A .docx path under which neither the document nor its PDF exists yet.
QString freePath(const QDir &folder, const QString &base)
{
    const auto taken = [](const QString &docx) {
        return QFileInfo::exists(docx) || QFileInfo::exists(docx.chopped(5) + QStringLiteral(".pdf"));
    };
    QString path = folder.filePath(base + QStringLiteral(".docx"));
    for (int n = 2; taken(path); ++n)
        path = folder.filePath(QStringLiteral("%1(%2).docx").arg(base).arg(n));
    return path;
}

} // namespace

WordEngine::WordEngine(TJ_dm1 &dm) : m_dm(dm) {}

WordEngine::WordEngine(TJ_dm1 &dm, AsPdf) : m_dm(dm), m_pdf(true) {}

WordEngine::WordEngine(TJ_dm1 &dm, const QString &outputPath) : m_dm(dm), m_outputPath(outputPath) {}

bool WordEngine::OpenWordTemplate(const QString &name)
{
    const QString folder = m_dm.programFolder();
    const QString marker = folder + markerFileName();
    if (!QFileInfo::exists(marker)) {
        m_dm.prompts()->error(QStringLiteral("错误：找不到模板资源文件：") +
                              QDir::toNativeSeparators(marker));
        return false;
    }
    try {
        m_document = WordDocument::fromTemplate(TemplateStore::unpack(folder, name));
    } catch (const AppError &e) {
        m_dm.prompts()->error(e.message());
        return false;
    }
    return true;
}

void WordEngine::walkBookmarks(const std::function<void(const QString &)> &fill)
{
    const int count = m_document->bookmarkCount();
    for (int i = 1; i <= count; ++i) {
        m_document->selectBookmark(i);
        fill(m_document->bookmarkName(i));
    }
}

void WordEngine::insert(const QString &text, bool underline)
{
    m_document->insertAfter(text);
    if (underline)
        m_document->setUnderline(true);
}

void WordEngine::FillChildTable(Dataset &child, const QStringList &fields, int minimum)
{
    // The template's row takes the first record (or is the first empty row); once it is filled, the
    // other rows are added at once, all made like it.
    const int rows = std::max(child.isEmpty() ? 0 : child.recordCount(), minimum);
    int written = 0;
    if (!child.isEmpty()) {
        QList<int> positions;
        for (const QString &field : fields)
            positions << child.fieldPosition(field);
        for (child.first(); !child.eof(); child.next()) {
            if (written == 1)
                m_document->insertRowsBelow(rows - 1);
            else if (written > 1)
                m_document->moveToNextRow();
            for (int i : positions) {
                m_document->typeText(fieldText(child, i));
                m_document->moveRight();
            }
            ++written;
        }
    }
    if (written <= 1 && rows > 1)
        m_document->insertRowsBelow(rows - 1);
}

QString WordEngine::FinishWordDocument(const QString &title, const QString &subject)
{
    m_document->setTitle(title);
    m_document->setAuthor(makerName());
    if (m_outputPath) {
        m_document->saveAs(*m_outputPath);
        return *m_outputPath;
    }
    const QDir folder(m_dm.programFolder() + QStringLiteral("documents"));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        throw AppError(QStringLiteral("无法建立文件夹：") + QDir::toNativeSeparators(folder.path()));
    const QString path = freePath(folder, fileNameFor(title, subject));
    m_document->saveAs(path);
    Prompts *prompts = m_dm.prompts();
    if (m_pdf) {
        const QString pdf = path.chopped(5) + QStringLiteral(".pdf");
        const QString failure = PdfConversion::convert(path, pdf);
        if (!failure.isEmpty())
            throw AppError(failure + QStringLiteral("\nWord文档已保存：") + QDir::toNativeSeparators(path));
        if (!prompts->openDocument(pdf))
            prompts->message(QStringLiteral("PDF文件已保存，但本机没有能打开PDF文件的程序：\n") +
                             QDir::toNativeSeparators(pdf));
        return pdf;
    }
    prompts->information(noticeText());
    if (!prompts->openDocument(path))
        prompts->message(
            QStringLiteral("文档已保存，但本机没有能打开Word文档的程序，请用Word、WPS或LibreOffice打开：\n") +
            QDir::toNativeSeparators(path));
    return path;
}

QString WordEngine::fieldText(const Dataset &table, const QString &field)
{
    return fieldText(table, table.fieldPosition(field));
}

QString WordEngine::fieldText(const Dataset &table, int i)
{
    return table.fieldKind(i) == FieldKind::Date ? table.displayText(i) : table.text(i);
}

QString WordEngine::linesOf(Dataset &child, const QString &field)
{
    QString out;
    if (!child.isEmpty())
        for (child.first(); !child.eof(); child.next())
            out += fieldText(child, field) + QStringLiteral("\r\n");
    return out;
}
