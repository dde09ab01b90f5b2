#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVector>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// One table as an Excel workbook (.xlsx) of one sheet, written by libxlsxwriter in its constant-memory
// mode, so a list of any length costs the same memory: row by row onto a temporary file, then packed.
//
// Layout: the title in A1 (bold, larger), the column names in row 2 (bold on a light shade, wrapped, with
// an autofilter over the table), the rows from row 3; the title and the names stay in view (frozen
// panes). Each column has a kind that decides how its cells are written:
//   Text     a string, whatever it looks like ("010010" stays 010010)
//   Integer  a number shown without decimals
//   Money    a number shown with four decimals (0.0000)
//   Share    a share in per cent shown with two decimals (12.5 → 12.50)
//   Date     a real date shown yyyy/m/d; a value that is not a date is written as text
//
// The file appears whole or not at all: the workbook is written under a temporary name in the target's
// folder, made durable and renamed over the target.
//
//   XlsxWorkbook book(path, sheetName, title, columns);
//   for (...) { book.text(0, name); book.number(1, amount); book.nextRow(); }
//   const QString failure = book.finish(); // empty when the file is in place
class XlsxWorkbook
{
public:
    enum class Kind { Text, Integer, Money, Share, Date };
    struct Column
    {
        QString title;
        Kind kind = Kind::Text;
        double width = 10; // in characters of the sheet's default font
    };

    XlsxWorkbook(const QString &path, const QString &sheetName, const QString &title,
                 const QVector<Column> &columns);
    ~XlsxWorkbook(); // without a successful finish() nothing is left behind
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Cells of the current row; a column left out stays empty.
    void text(int column, QByteArrayView utf8);
    void text(int column, const QString &text) { this->text(column, QByteArrayView(text.toUtf8())); }
    void number(int column, double value);
    void date(int column, const QDate &date);
    // A stored date "yyyy-MM-dd" as a date; anything else as text.
    void storedDate(int column, QByteArrayView utf8);
    void nextRow();
    int rowsWritten() const { return m_row - firstDataRow; }

    // Closes the workbook and puts the file in place. Returns why it could not be written; empty text
    // when the file is there.
    QString finish();

    // A sheet name Excel accepts: the characters []:*?/\ replaced, at most 31 characters, never empty.
    static QString sheetNameFor(const QString &wanted);
    // The width, in characters of the default font, that shows the text: full-width (CJK) characters
    // count about two.
    static double displayWidth(const QString &text);
    static double displayWidth(QByteArrayView utf8);

    static constexpr int titleRow = 0;
    static constexpr int headerRow = 1;
    static constexpr int firstDataRow = 2;

private:
    QString fail(const QString &reason);
    lxw_format *formatFor(Kind kind) const;

    QString m_path;
    QString m_temporary;
    QString m_refusal; // why no workbook was begun
    QVector<Column> m_columns;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_title = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_integer = nullptr;
    lxw_format *m_money = nullptr;
    lxw_format *m_share = nullptr;
    lxw_format *m_date = nullptr;
    int m_row = firstDataRow;
    int m_error = 0;    // the first libxlsxwriter error of a cell
    std::string m_cell; // a terminated copy of a cell's bytes
    QByteArray m_sheetName, m_titleText, m_author, m_tmpdir;
};
