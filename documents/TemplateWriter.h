#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// A small vocabulary for authoring the program's Word templates in code: paragraphs of runs and
// bookmarks, tables laid out by cell widths, sections with their paper, and the .dotx package around
// them. Sizes are in twips (1/20 pt) and font sizes in half-points, as in WordprocessingML.
namespace wml {

// Chinese font sizes in half-points.
namespace size {
constexpr int xiaochu = 72; // 小初 36 pt
constexpr int yihao = 52;   // 一号 26 pt
constexpr int erhao = 44;   // 二号 22 pt
constexpr int xiaoer = 36;  // 小二 18 pt
constexpr int sanhao = 32;  // 三号 16 pt
constexpr int xiaosan = 30; // 小三 15 pt
constexpr int sihao = 28;   // 四号 14 pt
constexpr int xiaosi = 24;  // 小四 12 pt
constexpr int wuhao = 21;   // 五号 10.5 pt
constexpr int xiaowu = 18;  // 小五 9 pt
} // namespace size

// Millimetres to twips, rounded.
constexpr int mm(double millimetres)
{
    return int(millimetres * 1440.0 / 25.4 + 0.5);
}

enum class Align { Left, Center, Right, Both };

struct Run
{
    enum Kind { Text, Bookmark, Tab };
    Kind kind = Text;
    QString text; // the text, or the bookmark's name
};

inline Run bookmark(const QString &name)
{
    return {Run::Bookmark, name};
}
inline Run tab()
{
    return {Run::Tab, {}};
}

// A paragraph. Its size and boldness apply to its own text; the paragraph mark carries the size without
// boldness, so that a value inserted at a bookmark later takes the size but not the label's weight.
class Para
{
public:
    Para() = default;
    Para(const QString &text) { runs.append({Run::Text, text}); }
    Para(const char *text) : Para(QString::fromUtf8(text)) {}

    Para &operator<<(const QString &text)
    {
        runs.append({Run::Text, text});
        return *this;
    }
    Para &operator<<(const char *text) { return *this << QString::fromUtf8(text); }
    Para &operator<<(const Run &run)
    {
        runs.append(run);
        return *this;
    }
    Para &align(Align a)
    {
        alignment = a;
        return *this;
    }
    Para &center() { return align(Align::Center); }
    Para &right() { return align(Align::Right); }
    Para &sz(int halfPoints)
    {
        fontSize = halfPoints;
        return *this;
    }
    Para &bold(bool b = true)
    {
        isBold = b;
        return *this;
    }
    Para &indent(int left, int firstLine = 0)
    {
        indentLeft = left;
        indentFirstLine = firstLine;
        return *this;
    }
    Para &rightIndent(int right)
    {
        indentRight = right;
        return *this;
    }
    Para &hanging(int left, int hang)
    {
        indentLeft = left;
        indentFirstLine = -hang;
        return *this;
    }
    Para &space(int before, int after = 0)
    {
        spaceBefore = before;
        spaceAfter = after;
        return *this;
    }
    Para &exactLine(int twips)
    {
        lineExact = twips;
        return *this;
    }
    Para &lineMultiple(double times)
    {
        lineAuto = int(times * 240 + 0.5);
        return *this;
    }
    // The paragraph of a child-list cell: centred 五号 text through the style "ListCell", so that the
    // many rows a list grows to carry no formatting of their own.
    Para &listCell()
    {
        styled = true;
        return *this;
    }
    // Keeps the paragraph on the page of the next one. In a table row the row keeps with what follows
    // it; rows added below such a row take the property over (WordDocument::insertRowsBelow), so a
    // list's last row, however long the list, stays with the note below the table.
    Para &keepWithNext(bool keep = true)
    {
        keepNext = keep;
        return *this;
    }

    QList<Run> runs;
    Align alignment = Align::Left;
    int fontSize = 0; // 0: the document's default
    bool isBold = false;
    int indentLeft = 0;
    int indentFirstLine = 0; // negative: hanging
    int indentRight = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineExact = 0;   // exact line height in twips; 0: single
    int lineAuto = 0;    // line spacing in 240ths; 0: single
    bool styled = false; // formatted by the style ListCell
    bool keepNext = false;
};

enum class VMerge { None, Restart, Continue };
enum class VAlign { Top, Center, Bottom };

struct Cell
{
    int width = 0;
    QList<Para> paras;
    VMerge vmerge = VMerge::None;
    VAlign valign = VAlign::Center;
    bool openTop = false;    // no border above (the cell continues the box of the one above)
    bool openBottom = false; // no border below

    Cell &top()
    {
        valign = VAlign::Top;
        return *this;
    }
    Cell &restart()
    {
        vmerge = VMerge::Restart;
        return *this;
    }
    Cell &openAbove()
    {
        openTop = true;
        return *this;
    }
    Cell &openBelow()
    {
        openBottom = true;
        return *this;
    }
};

inline Cell cell(int width, const Para &para)
{
    return Cell{width, {para}};
}
inline Cell cell(int width, const QList<Para> &paras)
{
    return Cell{width, paras};
}
inline Cell emptyCell(int width)
{
    return Cell{width, {Para()}};
}
// The continuation of a vertical merge: the same width as the cell it continues.
inline Cell merged(int width)
{
    Cell c{width, {Para()}};
    c.vmerge = VMerge::Continue;
    return c;
}

struct Row
{
    QList<Cell> cells;
    int height = 0;      // twips; 0: as the text needs
    bool exact = false;  // the height is exact rather than a minimum
    bool header = false; // repeated at the top of each page
};

struct Table
{
    QList<Row> rows;
    Align align = Align::Center;
    bool borders = true;
    int cellMargin = 85; // left and right, twips
    int cellPadding = 0; // top and bottom, twips: room around text that wraps in a cell
    int fontSize = 0;    // for the paragraphs of its cells that set none
};

struct Section
{
    int pageWidth = 11906;
    int pageHeight = 16838;
    bool landscape = false;
    int top = 1440, right = 1800, bottom = 1440, left = 1800;
    // Lines at the foot of the section's first page, below the text whatever its length (a cover's
    // "国家科学技术委员会 / 一九九四年制"); the other pages have no foot.
    QList<Para> firstPageFoot;

    int textWidth() const { return pageWidth - left - right; }
    int textHeight() const { return pageHeight - top - bottom; }

    static Section a4Portrait(int top, int right, int bottom, int left);
    static Section a4Landscape(int top, int right, int bottom, int left);
    static Section a3Landscape(int top, int right, int bottom, int left);
};

// The body of a template, block by block, and the package it becomes.
class TemplateDocument
{
public:
    explicit TemplateDocument(int defaultFontSize = size::xiaosi) : m_defaultSize(defaultFontSize) {}

    void add(const Para &para);
    void add(const Table &table);
    // A page break: a paragraph of almost no height holding the break.
    void pageBreak();
    // Ends the section that began after the previous one, with its paper and margins.
    void endSection(const Section &section);

    // The names of the bookmarks in the order they stand in the body.
    QStringList bookmarkNames() const;

    // The template package (.dotx). The last section must have been ended.
    QByteArray toDotx(const QString &title) const;

private:
    QByteArray documentXml() const;
    struct Block
    {
        std::variant<Para, Table> content;
        std::optional<Section> sectionEnd; // for paragraphs: the section they end
        bool pageBreak = false;
    };
    QList<Block> m_blocks;
    int m_defaultSize;
};

} // namespace wml
