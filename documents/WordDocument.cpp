#include "WordDocument.h"

#include "app/AppError.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

const char *const documentPart = "word/document.xml";
const char *const eastAsianFont = "宋体";

const QString templateMainType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
const QString documentMainType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");

bool is(pugi::xml_node n, const char *name)
{
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

pugi::xml_node ancestor(pugi::xml_node n, const char *name)
{
    for (n = n.parent(); n; n = n.parent())
        if (is(n, name))
            return n;
    return {};
}

pugi::xml_node insertChild(pugi::xml_node parent, const char *name, pugi::xml_node before)
{
    return before ? parent.insert_child_before(name, before) : parent.append_child(name);
}

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// Drops what XML 1.0 cannot carry: control characters other than tab and line breaks, lone surrogates,
// U+FFFE and U+FFFF.
QString xmlSafe(const QString &text)
{
    const auto unsafe = [](QChar c) {
        const ushort u = c.unicode();
        return (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || c.isSurrogate() || u >= 0xFFFE;
    };
    if (std::none_of(text.cbegin(), text.cend(), unsafe))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF ||
            (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD))
            continue;
        out += c;
    }
    return out;
}

// The run properties of the elements CT_RPr allows, in schema order, for placing w:u where Word expects.
int runPropertyOrder(const char *name)
{
    // clang-format off
    static const char *const order[] = {
        "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike",
        "w:dstrike", "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid",
        "w:vanish", "w:webHidden", "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz", "w:szCs",
        "w:highlight", "w:u", "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs",
        "w:em", "w:lang", "w:eastAsianLayout", "w:specVanish", "w:oMath"};
    // clang-format on
    for (int i = 0; i < int(std::size(order)); ++i)
        if (std::strcmp(order[i], name) == 0)
            return i;
    return int(std::size(order));
}

void insertInOrder(pugi::xml_node rPr, pugi::xml_node element)
{
    const int rank = runPropertyOrder(element.name());
    for (pugi::xml_node c = rPr.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && c != element && runPropertyOrder(c.name()) > rank) {
            rPr.insert_move_before(element, c);
            return;
        }
    rPr.append_move(element);
}

// Run properties for text inserted into a paragraph: those of its paragraph mark (the look the template
// gave the place), else those of the run before the insertion point; always with the East Asian font.
void fillRunProperties(pugi::xml_node rPr, pugi::xml_node paragraph, pugi::xml_node before)
{
    pugi::xml_node source = paragraph.child("w:pPr").child("w:rPr");
    if (!source) {
        for (pugi::xml_node n = before ? before.previous_sibling() : paragraph.last_child(); n;
             n = n.previous_sibling())
            if (is(n, "w:r")) {
                source = n.child("w:rPr");
                break;
            }
    }
    for (pugi::xml_node c = source.first_child(); c; c = c.next_sibling()) {
        // Revision marks of the paragraph mark are not properties of the text.
        if (is(c, "w:ins") || is(c, "w:del") || is(c, "w:moveFrom") || is(c, "w:moveTo") ||
            is(c, "w:rPrChange"))
            continue;
        rPr.append_copy(c);
    }
    pugi::xml_node fonts = rPr.child("w:rFonts");
    if (!fonts) {
        // The fonts follow only the character style in the properties' order.
        const pugi::xml_node style = rPr.child("w:rStyle");
        fonts = style ? rPr.insert_child_after("w:rFonts", style) : rPr.prepend_child("w:rFonts");
    }
    fonts.remove_attribute("w:eastAsiaTheme"); // a theme font would take the place of the named one
    if (!fonts.attribute("w:eastAsia"))
        fonts.append_attribute("w:eastAsia");
    fonts.attribute("w:eastAsia") = eastAsianFont;
    if (!fonts.attribute("w:hint"))
        fonts.append_attribute("w:hint") = "eastAsia";
}

struct ByteWriter : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

QByteArray serialized(pugi::xml_node n)
{
    ByteWriter w;
    if (n)
        n.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.bytes;
}

// Text as element content.
void appendEscaped(QByteArray &out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
}

// The processing instruction that marks where the rows of a row file join the body.
const char *const rowsMark = "cjt-rows";

bool rowKeepsWithNext(pugi::xml_node tr)
{
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
        for (pugi::xml_node p = tc.child("w:p"); p; p = p.next_sibling("w:p"))
            if (p.child("w:pPr").child("w:keepNext"))
                return true;
    return false;
}

void dropKeepWithNext(pugi::xml_node tr)
{
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
        for (pugi::xml_node p = tc.child("w:p"); p; p = p.next_sibling("w:p"))
            p.child("w:pPr").remove_child("w:keepNext");
}

QString bookmarkLabel(pugi::xml_node start)
{
    return QString::fromUtf8(start.attribute("w:name").value());
}

} // namespace

WordDocument::WordDocument() : m_xml(std::make_unique<pugi::xml_document>()) {}
WordDocument::WordDocument(WordDocument &&) noexcept = default;
WordDocument &WordDocument::operator=(WordDocument &&) noexcept = default;
WordDocument::~WordDocument() = default;

WordDocument WordDocument::fromTemplate(const QString &path)
{
    try {
        return fromPackage(DocxPackage::fromFile(path));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("无法用模板文件建立文档：") + e.message());
    }
}

WordDocument WordDocument::fromPackage(DocxPackage package)
{
    WordDocument d;
    const QByteArray main = package.part(QString::fromLatin1(documentPart));
    if (main.isEmpty())
        throw AppError(QStringLiteral("其中没有Word文档的正文（word/document.xml）。"));
    const pugi::xml_parse_result parsed = d.m_xml->load_buffer(
        main.constData(), size_t(main.size()),
        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed)
        throw AppError(QStringLiteral("文档正文不是有效的XML（%1，位置 %2）。")
                           .arg(QString::fromUtf8(parsed.description()))
                           .arg(parsed.offset));
    if (!d.m_xml->child("w:document").child("w:body"))
        throw AppError(QStringLiteral("文档正文中没有 w:body。"));
    d.m_package = std::move(package);
    struct Collect : pugi::xml_tree_walker
    {
        std::vector<pugi::xml_node> *out;
        bool for_each(pugi::xml_node &n) override
        {
            if (is(n, "w:bookmarkStart"))
                out->push_back(n);
            return true;
        }
    } collect;
    collect.out = &d.m_bookmarks;
    d.m_xml->traverse(collect);
    return d;
}

QString WordDocument::bookmarkName(int index) const
{
    if (index < 1 || index > bookmarkCount())
        throw AppError(QStringLiteral("文档中没有第%1个书签。").arg(index));
    return bookmarkLabel(m_bookmarks.at(size_t(index - 1)));
}

void WordDocument::selectBookmark(int index)
{
    const QString name = bookmarkName(index);
    const pugi::xml_node start = m_bookmarks.at(size_t(index - 1));
    if (!is(start.parent(), "w:p"))
        throw AppError(QStringLiteral("书签“%1”不在段落中，无法在那里填写。").arg(name));
    m_paragraph = start.parent();
    m_rowEnd = {};
    m_selected.clear();
    // Inside the bookmark when its end follows in the same paragraph, else right after its start.
    const pugi::char_t *id = start.attribute("w:id").value();
    m_before = start.next_sibling();
    for (pugi::xml_node n = start.next_sibling(); n; n = n.next_sibling())
        if (is(n, "w:bookmarkEnd") && std::strcmp(n.attribute("w:id").value(), id) == 0) {
            m_before = n;
            break;
        }
}

void WordDocument::requireInsertionPoint() const
{
    if (!m_paragraph)
        throw AppError(m_rowEnd ? QStringLiteral("插入点在表格行的末尾，那里不能写入文字。")
                                : QStringLiteral("还没有选定插入位置。"));
}

std::vector<pugi::xml_node> WordDocument::insertRuns(const QString &raw)
{
    requireInsertionPoint();
    const QString text = xmlSafe(raw);
    if (text.isEmpty())
        return {};
    pugi::xml_node run = insertChild(m_paragraph, "w:r", m_before);
    fillRunProperties(run.append_child("w:rPr"), m_paragraph, m_before);
    // Text between line breaks and tabs goes into w:t elements, the breaks and tabs between them.
    const auto addText = [&](QStringView piece) {
        if (piece.isEmpty())
            return;
        pugi::xml_node t = run.append_child("w:t");
        if (piece.front().isSpace() || piece.back().isSpace())
            t.append_attribute("xml:space") = "preserve";
        t.text().set(piece.toUtf8().constData());
    };
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
            continue;
        addText(QStringView(text).mid(begin, i - begin));
        run.append_child(c == QLatin1Char('\t') ? "w:tab" : "w:br");
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        begin = i + 1;
    }
    addText(QStringView(text).mid(begin));
    return {run};
}

void WordDocument::insertAfter(const QString &text)
{
    const std::vector<pugi::xml_node> runs = insertRuns(text);
    m_selected.insert(m_selected.end(), runs.begin(), runs.end());
}

void WordDocument::setUnderline(bool single)
{
    for (pugi::xml_node run : m_selected) {
        pugi::xml_node rPr = run.child("w:rPr");
        rPr.remove_child("w:u");
        if (!single)
            continue;
        pugi::xml_node u = rPr.append_child("w:u");
        u.append_attribute("w:val") = "single";
        insertInOrder(rPr, u);
    }
}

void WordDocument::typeText(const QString &text)
{
    insertRuns(text);
    m_selected.clear();
}

void WordDocument::moveToCellStart(pugi::xml_node cell)
{
    pugi::xml_node p = cell.child("w:p");
    if (!p)
        throw AppError(QStringLiteral("表格单元格中没有段落。"));
    m_paragraph = p;
    m_before = p.first_child();
    while (m_before && (is(m_before, "w:pPr") || m_before.type() != pugi::node_element))
        m_before = m_before.next_sibling();
    m_rowEnd = {};
    m_selected.clear();
}

pugi::xml_node WordDocument::selectedRow(const QString &refusal) const
{
    pugi::xml_node row = m_rowEnd;
    if (!row) {
        requireInsertionPoint();
        row = ancestor(m_paragraph, "w:tr");
    }
    if (!row)
        throw AppError(refusal);
    return row;
}

void WordDocument::moveToNextRow()
{
    const pugi::xml_node row = selectedRow(QStringLiteral("插入点不在表格中，不能移到下一行。"));
    const pugi::xml_node next = row.next_sibling("w:tr");
    if (!next || !next.child("w:tc"))
        throw AppError(QStringLiteral("表格已到最后一行，不能再向下移动。"));
    moveToCellStart(next.child("w:tc"));
}

void WordDocument::moveRight()
{
    if (m_rowEnd) {
        moveToNextRow();
        return;
    }
    requireInsertionPoint();
    const pugi::xml_node cell = ancestor(m_paragraph, "w:tc");
    if (!cell)
        throw AppError(QStringLiteral("插入点不在表格中，不能移到下一个单元格。"));
    const pugi::xml_node next = cell.next_sibling("w:tc");
    if (next) {
        moveToCellStart(next);
    } else {
        m_rowEnd = cell.parent();
        m_paragraph = {};
        m_before = {};
        m_selected.clear();
    }
}

void WordDocument::insertRowsBelow(int count)
{
    const pugi::xml_node row = selectedRow(QStringLiteral("插入点不在表格中，不能插入行。"));
    if (count < 1)
        return;
    // A table's last row that keeps with the paragraph after the table hands that over to the new last
    // row, so the end of the table, not its start, stays with what follows (a list's note).
    const bool keepsTableEnd = !row.next_sibling("w:tr") && rowKeepsWithNext(row);
    // The first new row is made from the selection's row; the others are copies of it.
    pugi::xml_node table = row.parent();
    pugi::xml_node first = table.insert_child_after("w:tr", row);
    if (pugi::xml_node ex = row.child("w:tblPrEx"))
        first.append_copy(ex);
    if (pugi::xml_node trPr = row.child("w:trPr")) {
        pugi::xml_node copy = first.append_copy(trPr);
        for (const char *drop : {"w:tblHeader", "w:ins", "w:del", "w:trPrChange"})
            copy.remove_child(drop);
    }
    for (pugi::xml_node tc = row.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
        pugi::xml_node cell = first.append_child("w:tc");
        if (pugi::xml_node tcPr = tc.child("w:tcPr")) {
            pugi::xml_node copy = cell.append_copy(tcPr);
            for (const char *drop : {"w:tcPrChange", "w:cellIns", "w:cellDel", "w:cellMerge"})
                copy.remove_child(drop);
            // A new row below a merged cell continues the merge.
            if (pugi::xml_node v = copy.child("w:vMerge"))
                v.remove_attribute("w:val");
        }
        pugi::xml_node p = cell.append_child("w:p");
        if (pugi::xml_node pPr = tc.child("w:p").child("w:pPr")) {
            pugi::xml_node copy = p.append_copy(pPr);
            for (const char *drop : {"w:sectPr", "w:pPrChange"})
                copy.remove_child(drop);
            for (const char *drop : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
                copy.child("w:rPr").remove_child(drop);
        }
    }
    for (int i = 1; i < count; ++i)
        table.insert_copy_after(first, first);
    if (keepsTableEnd) {
        for (pugi::xml_node r = row; r.next_sibling("w:tr"); r = r.next_sibling("w:tr"))
            dropKeepWithNext(r); // every row but the new last one
    }
    moveToCellStart(first.child("w:tc"));
}

namespace {

// A streamed row as text: the row's own parts and, per cell, what comes before and after its run.
struct RowText
{
    QByteArray open, close;
    QList<QByteArray> cellOpen, runProperties;

    explicit RowText(pugi::xml_node model)
    {
        open = "<w:tr>";
        for (pugi::xml_node c = model.first_child(); c; c = c.next_sibling())
            if (!is(c, "w:tc"))
                open += serialized(c); // tblPrEx, trPr
        for (pugi::xml_node tc = model.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
            const pugi::xml_node p = tc.child("w:p");
            cellOpen << "<w:tc>" + serialized(tc.child("w:tcPr")) + "<w:p>" + serialized(p.child("w:pPr"));
            // The run properties typeText gives text at the end of the cell's empty paragraph.
            pugi::xml_document scratch;
            pugi::xml_node rPr = scratch.append_child("w:rPr");
            fillRunProperties(rPr, p, {});
            runProperties << serialized(rPr);
        }
        close = "</w:tr>";
    }

    // The row with the texts, as insertRuns writes them: line breaks and tabs between the text pieces.
    void write(QByteArray &out, const QStringList &texts) const
    {
        out += open;
        for (int i = 0; i < cellOpen.size(); ++i) {
            out += cellOpen.at(i);
            const QString text = i < texts.size() ? xmlSafe(texts.at(i)) : QString();
            if (!text.isEmpty()) {
                out += "<w:r>";
                out += runProperties.at(i);
                const auto addText = [&](QStringView piece) {
                    if (piece.isEmpty())
                        return;
                    out += piece.front().isSpace() || piece.back().isSpace() ? "<w:t xml:space=\"preserve\">"
                                                                             : "<w:t>";
                    appendEscaped(out, piece);
                    out += "</w:t>";
                };
                qsizetype begin = 0;
                for (qsizetype k = 0; k < text.size(); ++k) {
                    const QChar c = text.at(k);
                    if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char('\t'))
                        continue;
                    addText(QStringView(text).mid(begin, k - begin));
                    out += c == QLatin1Char('\t') ? "<w:tab/>" : "<w:br/>";
                    if (c == QLatin1Char('\r') && k + 1 < text.size() && text.at(k + 1) == QLatin1Char('\n'))
                        ++k;
                    begin = k + 1;
                }
                addText(QStringView(text).mid(begin));
                out += "</w:r>";
            }
            out += "</w:p></w:tc>";
        }
        out += close;
    }
};

} // namespace

void WordDocument::appendRows(const std::function<bool(QStringList &cells)> &next)
{
    const pugi::xml_node row = selectedRow(QStringLiteral("插入点不在表格中，不能插入行。"));
    QStringList texts;
    if (!next(texts))
        return;
    // The selection's row takes the first row, from the selection's cell on.
    if (!m_rowEnd)
        for (const QString &text : std::as_const(texts)) {
            typeText(text);
            moveRight();
            if (m_rowEnd)
                break;
        }
    m_paragraph = m_before = m_rowEnd = {};
    m_selected.clear();
    texts.clear();
    if (!next(texts))
        return;

    // The further rows are made like the new row insertRowsBelow adds (a last row that keeps with the
    // next hands that over to it), as text in two forms: the new last row's, and that of the rows
    // before it, which keep with nothing.
    m_rowEnd = row;
    insertRowsBelow(1);
    const pugi::xml_node model = row.next_sibling("w:tr");
    const RowText last(model);
    dropKeepWithNext(model);
    const RowText inner(model);
    pugi::xml_node table = row.parent();
    pugi::xml_node mark = table.insert_child_after(pugi::node_pi, model);
    mark.set_name(rowsMark);
    mark.set_value(std::to_string(m_rowParts.size()).c_str());
    table.remove_child(model);
    m_paragraph = m_before = m_rowEnd = {};

    m_rowsUnfinished = true; // until the rows are all written
    auto rows =
        std::make_unique<RowDeflater>([inner, last](QByteArray &out, const QStringList &cells, bool isLast) {
            (isLast ? last : inner).write(out, cells);
        });
    for (rows->add(texts), texts.clear(); next(texts); texts.clear())
        rows->add(texts);
    const DeflatedFile deflated = rows->finish();
    m_rowParts.push_back({std::move(rows), deflated});
    m_rowsUnfinished = false;
}

namespace {

// Walks the body once. Runs and property elements are not entered: neither bookmarks, tables nor cells
// stand inside them, and they are most of the document's elements.
class StructureCheck
{
public:
    QStringList problems;

    void visit(pugi::xml_node parent)
    {
        for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const std::string_view element(n.name());
            if (element.substr(0, 2) != "w:")
                continue; // not WordprocessingML (a drawing, a math zone): nothing checked stands there
            if (element == "w:bookmarkStart") {
                const std::string_view id = n.attribute("w:id").value();
                if (++m_starts[id] == 2)
                    problems << QStringLiteral("书签编号 %1 重复。")
                                    .arg(QString::fromUtf8(id.data(), qsizetype(id.size())));
                if (!m_names.insert(n.attribute("w:name").value()).second)
                    problems << QStringLiteral("书签名“%1”重复。").arg(bookmarkLabel(n));
                continue;
            }
            if (element == "w:bookmarkEnd") {
                const std::string_view id = n.attribute("w:id").value();
                if (++m_ends[id] == 2)
                    problems << QStringLiteral("书签结束编号 %1 重复。")
                                    .arg(QString::fromUtf8(id.data(), qsizetype(id.size())));
                continue;
            }
            if (element == "w:tc")
                checkCell(n);
            else if (element == "w:tbl")
                checkTable(n);
            else if (skipped(element))
                continue;
            visit(n);
        }
    }

    void checkBookmarkPairs()
    {
        for (const auto &[id, count] : m_starts)
            if (!m_ends.count(id))
                problems << QStringLiteral("书签 %1 没有结束标记。")
                                .arg(QString::fromUtf8(id.data(), qsizetype(id.size())));
        for (const auto &[id, count] : m_ends)
            if (!m_starts.count(id))
                problems << QStringLiteral("书签结束标记 %1 没有对应的开始。")
                                .arg(QString::fromUtf8(id.data(), qsizetype(id.size())));
    }

private:
    // Runs and properties: "w:r", the element names ending in "Pr", and the table grid.
    static bool skipped(std::string_view element)
    {
        return element == "w:r" || element == "w:tblGrid" ||
               (element.size() > 2 && element.substr(element.size() - 2) == "Pr");
    }

    void checkCell(pugi::xml_node tc)
    {
        pugi::xml_node lastBlock;
        for (pugi::xml_node c = tc.first_child(); c; c = c.next_sibling())
            if (is(c, "w:p") || is(c, "w:tbl") || is(c, "w:sdt") || is(c, "w:customXml"))
                lastBlock = c;
        if (!is(lastBlock, "w:p"))
            problems << QStringLiteral("有表格单元格不以段落结束。");
    }

    void checkTable(pugi::xml_node tbl)
    {
        int grid = 0;
        for (pugi::xml_node g = tbl.child("w:tblGrid").child("w:gridCol"); g; g = g.next_sibling("w:gridCol"))
            ++grid;
        // Vertically merged cells of the row above: (start column, span).
        std::vector<std::pair<int, int>> mergedAbove, merged;
        int rowNumber = 0;
        for (pugi::xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
            ++rowNumber;
            const pugi::xml_node trPr = tr.child("w:trPr");
            int column = trPr.child("w:gridBefore").attribute("w:val").as_int(0);
            merged.clear();
            for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc")) {
                const pugi::xml_node tcPr = tc.child("w:tcPr");
                const int span = std::max(1, tcPr.child("w:gridSpan").attribute("w:val").as_int(1));
                if (const pugi::xml_node v = tcPr.child("w:vMerge")) {
                    const bool restart = std::strcmp(v.attribute("w:val").value(), "restart") == 0;
                    if (!restart && std::find(mergedAbove.begin(), mergedAbove.end(),
                                              std::pair{column, span}) == mergedAbove.end())
                        problems << QStringLiteral("表格第%1行有单元格延续纵向合并，但上方没有合并的单元格。")
                                        .arg(rowNumber);
                    merged.emplace_back(column, span);
                }
                column += span;
            }
            column += trPr.child("w:gridAfter").attribute("w:val").as_int(0);
            if (column != grid)
                problems << QStringLiteral("表格第%1行的单元格占 %2 列，表格网格有 %3 列。")
                                .arg(rowNumber)
                                .arg(column)
                                .arg(grid);
            std::swap(mergedAbove, merged);
        }
    }

    std::unordered_map<std::string_view, int> m_starts, m_ends;
    std::unordered_set<std::string_view> m_names;
};

} // namespace

QStringList WordDocument::invariantProblems() const
{
    StructureCheck check;
    check.visit(m_xml->child("w:document"));
    check.checkBookmarkPairs();
    return check.problems;
}

DocxPackage WordDocument::finishedPackage(QTemporaryFile &joined) const
{
    if (m_rowsUnfinished)
        throw AppError(QStringLiteral("文档中的表格没有写完，没有保存。"));
    const QStringList problems = invariantProblems();
    if (!problems.isEmpty())
        throw AppError(QStringLiteral("生成的文档结构有误，没有保存：\n") +
                       problems.mid(0, 5).join(QLatin1Char('\n')));

    DocxPackage out = m_package;
    ByteWriter writer;
    writer.bytes.reserve(qsizetype(m_package.part(QString::fromLatin1(documentPart)).size() * 2));
    m_xml->save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    if (m_rowParts.empty()) {
        out.setPart(QString::fromLatin1(documentPart), writer.bytes);
    } else {
        // The body deflated piece by piece around the rows, which are deflated already, all in one file:
        // each piece a stream of its own ended on a byte boundary, the last one ended as the part's end.
        if (!joined.open())
            throw AppError(QStringLiteral("无法建立临时文件：") + joined.errorString());
        const QByteArray &body = writer.bytes;
        const QByteArray markStart = QByteArray("<?") + rowsMark + ' ';
        DeflatedFile part{joined.fileName()};
        bool written = true;
        const auto follow = [&](quint32 crc, quint64 size) {
            part.crc = DeflateStream::combinedCrc(part.crc, crc, size); // from 0, the CRC of nothing
            part.size += size;
        };
        const auto addBody = [&](QByteArrayView piece, bool end) {
            DeflateStream deflate(6);
            QByteArray deflated;
            deflate.add(piece, deflated);
            end ? deflate.finish(deflated) : deflate.sync(deflated);
            written = written && joined.write(deflated) == deflated.size();
            follow(deflate.crc(), deflate.size());
        };
        qsizetype at = 0;
        for (qsizetype m = body.indexOf(markStart); m >= 0; m = body.indexOf(markStart, at)) {
            const qsizetype end = body.indexOf("?>", m);
            const size_t n =
                size_t(body.mid(m + markStart.size(), end - m - markStart.size()).trimmed().toULong());
            addBody(QByteArrayView(body).sliced(at, m - at), false);
            const DeflatedFile &rows = m_rowParts.at(n).deflated;
            QFile rowFile(rows.path);
            written = written && rowFile.open(QIODevice::ReadOnly);
            for (QByteArray piece = rowFile.read(1 << 16); written && !piece.isEmpty();
                 piece = rowFile.read(1 << 16))
                written = joined.write(piece) == piece.size();
            follow(rows.crc, rows.size);
            at = end + 2;
        }
        addBody(QByteArrayView(body).sliced(at), true);
        if (!written || !joined.flush())
            throw AppError(QStringLiteral("无法写入临时文件：") + joined.errorString());
        part.compressedSize = quint64(joined.size());
        out.setDeflatedPart(QString::fromLatin1(documentPart), part);
    }

    // A document made from a template is a document, not a template.
    const QString typesName = QStringLiteral("[Content_Types].xml");
    QString types = QString::fromUtf8(out.part(typesName));
    types.replace(templateMainType, documentMainType);
    out.setPart(typesName, types.toUtf8());

    // Title, author and dates in the core properties.
    const QString coreName = QStringLiteral("docProps/core.xml");
    pugi::xml_document core;
    const QByteArray coreBytes = out.part(coreName);
    if (coreBytes.isEmpty() || !core.load_buffer(coreBytes.constData(), size_t(coreBytes.size()),
                                                 pugi::parse_default | pugi::parse_declaration))
        throw AppError(QStringLiteral("模板中没有文档属性（docProps/core.xml）。"));
    pugi::xml_node props = core.child("cp:coreProperties");
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const auto set = [&](const char *name, const QString &value, bool dated) {
        pugi::xml_node n = props.child(name);
        if (!n) {
            n = props.append_child(name);
            if (dated)
                n.append_attribute("xsi:type") = "dcterms:W3CDTF";
        }
        n.text().set(utf8(value).c_str());
    };
    if (!m_title.isNull())
        set("dc:title", m_title, false);
    if (!m_author.isNull()) {
        set("dc:creator", m_author, false);
        set("cp:lastModifiedBy", m_author, false);
    }
    set("dcterms:created", now, true);
    set("dcterms:modified", now, true);
    ByteWriter coreWriter;
    core.save(coreWriter, "", pugi::format_raw, pugi::encoding_utf8);
    out.setPart(coreName, coreWriter.bytes);
    return out;
}

QByteArray WordDocument::toBytes() const
{
    QTemporaryFile joined(QDir::temp().filePath(QStringLiteral("cjt-document-XXXXXX.xml")));
    return finishedPackage(joined).toBytes();
}

void WordDocument::saveAs(const QString &path) const
{
    QTemporaryFile joined(QDir::temp().filePath(QStringLiteral("cjt-document-XXXXXX.xml")));
    finishedPackage(joined).writeFile(path);
}
