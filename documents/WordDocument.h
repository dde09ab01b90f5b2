#pragma once

#include "DocxPackage.h"
#include "RowDeflater.h"

#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

// A Word document being filled in: what the program needs of a word processor, done directly on the
// WordprocessingML of a .docx package.
//
// It is made from a template (.dotx), offers the template's bookmarks by index and name, and a
// selection that can be put on a bookmark and then insert text after itself, type text, move right from
// table cell to table cell and insert table rows below its row. Saved, it is an ordinary .docx.
//
// Inserted text keeps the look of the paragraph it goes into (the properties of the paragraph mark),
// always names the East Asian font, turns line breaks (CR, LF, CR LF) into line breaks and tabs into
// tabs, and loses characters that XML cannot carry. Before the document is handed over its structure is
// checked: every table cell ends with a paragraph, bookmark ids are unique and each start has its end,
// every row's cells span exactly the table's grid, and a cell that continues a vertical merge stands
// below a merged cell. A document that fails is refused with the reason.
//
// The element names are those of the program's own templates (prefix "w").
class WordDocument
{
public:
    // A new, unsaved document with the template's content. Throws AppError when the file cannot be read
    // or holds no Word document.
    static WordDocument fromTemplate(const QString &path);
    static WordDocument fromPackage(DocxPackage package);

    WordDocument(WordDocument &&) noexcept;
    WordDocument &operator=(WordDocument &&) noexcept;
    ~WordDocument();

    // Bookmarks, numbered from 1 in the order they stand in the document. The list is read once when
    // the document is made; inserting text and rows adds none.
    int bookmarkCount() const { return int(m_bookmarks.size()); }
    QString bookmarkName(int index) const;
    // Puts the selection on the (empty) bookmark: text inserted now goes inside it.
    void selectBookmark(int index);

    // Inserts the text after the selection and widens the selection over it.
    void insertAfter(const QString &text);
    // Underlines the selected text (single line) or removes its underline.
    void setUnderline(bool single);
    // Writes the text at the insertion point, which stays after it; the selection becomes empty.
    void typeText(const QString &text);
    // From a table cell to the start of the next cell of its row; from the row's last cell to the row's
    // end; from a row's end to the first cell of the next row.
    void moveRight();
    // From anywhere in a table row (or its end) to the start of the first cell of the row below.
    void moveToNextRow();
    // Adds rows of the same cell layout below the selection's row, empty, and puts the insertion point
    // in the first cell of the first new row. Cells of a vertical merge continue it.
    void insertRowsBelow(int count);
    // For tables of any length (a register of a whole year): the selection's row takes the first row's
    // texts from the selection's cell on, and every further row, made as insertRowsBelow makes a new row and
    // filled as typeText fills a cell, is written to a file beside the document instead of into it, as
    // deflated XML made by a thread of its own while `next` reads on (RowDeflater); the rows join the
    // document when it is finished, so the memory a table costs does not grow with its rows. An AppError
    // from `next` or from writing the rows (a full disk) ends it, and the document is then refused when
    // saved. `next` sets
    // the texts of the next row, cell by cell from the first (fewer texts leave the last cells empty), and
    // returns false when no row is left. Afterwards there is no insertion point.
    void appendRows(const std::function<bool(QStringList &cells)> &next);

    void setTitle(const QString &title) { m_title = title; }
    void setAuthor(const QString &author) { m_author = author; }

    // What is wrong with the document's structure; empty when nothing is.
    QStringList invariantProblems() const;
    // The finished .docx. Throws AppError when the structure is broken.
    QByteArray toBytes() const;
    // Writes the finished .docx through a temporary file. Throws AppError as toBytes, or when the file
    // cannot be written.
    void saveAs(const QString &path) const;

private:
    WordDocument();
    // The finished package; rows written by appendRows are joined into the main part in `joined`.
    DocxPackage finishedPackage(QTemporaryFile &joined) const;
    void requireInsertionPoint() const;
    // The table row of the selection (the row it ends, or the row around its paragraph); throws AppError
    // with the refusal when the selection is not in a table.
    pugi::xml_node selectedRow(const QString &refusal) const;
    std::vector<pugi::xml_node> insertRuns(const QString &text);
    void moveToCellStart(pugi::xml_node cell);

    DocxPackage m_package;
    std::unique_ptr<pugi::xml_document> m_xml;
    std::vector<pugi::xml_node> m_bookmarks;
    QString m_title;
    QString m_author;

    // The selection: an insertion point inside a paragraph (before the child m_before, or at the end
    // when that is empty) or at the end of a table row, and the runs it covers.
    pugi::xml_node m_paragraph;
    pugi::xml_node m_before;
    pugi::xml_node m_rowEnd;
    std::vector<pugi::xml_node> m_selected;

    // The rows appendRows wrote, deflated in files of their own; a processing instruction "cjt-rows n"
    // marks where the rows of part n stand in the body.
    struct RowPart
    {
        std::unique_ptr<RowDeflater> rows; // keeps the file
        DeflatedFile deflated;
    };
    std::vector<RowPart> m_rowParts;
    bool m_rowsUnfinished = false; // appendRows ended with an error: the table lacks rows
};
