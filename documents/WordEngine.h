#pragma once

#include "WordDocument.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Dataset;
class TJ_dm1;

// The shared steps of the six document actions: the template store, the document made from a template,
// the bookmark walk, child-row tables and the finishing steps.
//
// Made for the main window, a finished document is saved under documents/ of the program folder, the
// notice is shown and the document handed to the desktop's default application. Made with an output
// path (cjt doc), the document is written there and nothing is shown.
class WordEngine
{
public:
    explicit WordEngine(TJ_dm1 &dm);
    // Made for the main window's "…（PDF）" entries: the document is saved under documents/ as before
    // and also as a PDF beside it (LibreOffice), and the PDF is opened instead; no Word notice.
    struct AsPdf
    {
    };
    WordEngine(TJ_dm1 &dm, AsPdf);
    WordEngine(TJ_dm1 &dm, const QString &outputPath);

    // The marker file that must lie in the program folder, and the user name given to documents.
    static QString markerFileName() { return QStringLiteral("templates.res"); }
    static QString makerName() { return QStringLiteral("成鉴通"); }
    // The notice shown before a finished document is opened.
    static QString noticeText()
    {
        return QStringLiteral("在Word中只能排版，不得改变文字内容，不得更改表格项，否则无效！");
    }

    // Unpacks the named template beside the program and makes a new document from it. False, after an
    // error box saying why, when the marker file is missing or the template cannot be used.
    bool OpenWordTemplate(const QString &name);
    WordDocument &document() { return *m_document; }

    // Selects each bookmark in turn (the count is read once) and lets `fill` fill it by its name.
    void walkBookmarks(const std::function<void(const QString &name)> &fill);
    // Inserts a value at the selected bookmark, underlined when asked.
    void insert(const QString &text, bool underline = false);

    // One table row per record of the child table from the selected bookmark on, the fields in order,
    // then empty rows up to the minimum: max(n, minimum) data rows.
    void FillChildTable(Dataset &child, const QStringList &fields, int minimum);

    // Title and author, then the file: saved under documents/ (named from the title and `subject`),
    // the notice, and the document opened; or written to the output path. Returns the file's path. As
    // PDF: the .docx and then the .pdf beside it (a failed conversion throws AppError saying why, the
    // .docx staying), the PDF opened; returns the PDF's path.
    QString FinishWordDocument(const QString &title, const QString &subject);

    // A field as the documents print it: dates in the short form yyyy/M/d, anything else as stored;
    // nothing for a null value or a set without a current row.
    static QString fieldText(const Dataset &table, const QString &field);
    static QString fieldText(const Dataset &table, int position);
    // The field of every record of a child table, each followed by CR LF.
    static QString linesOf(Dataset &child, const QString &field);

private:
    TJ_dm1 &m_dm;
    std::optional<QString> m_outputPath;
    bool m_pdf = false;
    std::optional<WordDocument> m_document;
};

// The template files beside the program.
namespace TemplateStore {

// Writes the carried template `name` (lower case) to folder + name + ".dotx" and returns that path. An
// existing file that differs is removed first; when it cannot be removed (a word processor may still
// hold it), it is used as it is. Throws AppError when there is no such template or the file cannot be
// written.
QString unpack(
    const QString &folder, const QString &name,
    const std::function<bool(const QString &)> &remove = [](const QString &path) {
        return QFile::remove(path);
    });

} // namespace TemplateStore
