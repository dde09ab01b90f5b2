#include "TemplateWriter.h"

#include "DocxPackage.h"
#include "app/AppError.h"

#include <QXmlStreamWriter>
#include <set>

namespace wml {

namespace {

const QString wNs = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString rNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString songTi = QStringLiteral("宋体");
const QString listCellStyle = QStringLiteral("ListCell");

QString num(int v)
{
    return QString::number(v);
}

class BodyWriter
{
public:
    explicit BodyWriter(QXmlStreamWriter &x, int defaultSize) : x(x), m_defaultSize(defaultSize) {}

    void fonts()
    {
        x.writeEmptyElement(QStringLiteral("w:rFonts"));
        x.writeAttribute(QStringLiteral("w:ascii"), songTi);
        x.writeAttribute(QStringLiteral("w:hAnsi"), songTi);
        x.writeAttribute(QStringLiteral("w:eastAsia"), songTi);
        x.writeAttribute(QStringLiteral("w:hint"), QStringLiteral("eastAsia"));
    }

    void val(const QString &element, const QString &value)
    {
        x.writeEmptyElement(element);
        x.writeAttribute(QStringLiteral("w:val"), value);
    }

    // Run properties. Every run names the East Asian font; the other fonts come from the defaults. A
    // paragraph mark (markOnly) takes the defaults' fonts and carries the size alone.
    void runProperties(int size, bool bold, bool markOnly = false)
    {
        x.writeStartElement(QStringLiteral("w:rPr"));
        if (!markOnly) {
            x.writeEmptyElement(QStringLiteral("w:rFonts"));
            x.writeAttribute(QStringLiteral("w:eastAsia"), songTi);
            x.writeAttribute(QStringLiteral("w:hint"), QStringLiteral("eastAsia"));
        }
        if (bold) {
            x.writeEmptyElement(QStringLiteral("w:b"));
            x.writeEmptyElement(QStringLiteral("w:bCs"));
        }
        if (size) // the text is not complex-script: no w:szCs
            val(QStringLiteral("w:sz"), num(size));
        x.writeEndElement();
    }

    void paragraph(const Para &p, int inheritedSize, const std::optional<Section> &sectionEnd, bool pageBreak)
    {
        const int size = p.fontSize ? p.fontSize : (inheritedSize ? inheritedSize : m_defaultSize);
        x.writeStartElement(QStringLiteral("w:p"));
        x.writeStartElement(QStringLiteral("w:pPr"));
        if (p.styled)
            val(QStringLiteral("w:pStyle"), listCellStyle);
        if (p.keepNext)
            x.writeEmptyElement(QStringLiteral("w:keepNext"));
        // Spacing only where it differs from the defaults (none before or after, single lines).
        if (p.spaceBefore || p.spaceAfter || p.lineExact || p.lineAuto || pageBreak) {
            x.writeEmptyElement(QStringLiteral("w:spacing"));
            x.writeAttribute(QStringLiteral("w:before"), num(p.spaceBefore));
            x.writeAttribute(QStringLiteral("w:after"), num(p.spaceAfter));
            if (pageBreak || p.lineExact) {
                x.writeAttribute(QStringLiteral("w:line"), num(pageBreak ? 20 : p.lineExact));
                x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("exact"));
            } else {
                x.writeAttribute(QStringLiteral("w:line"), num(p.lineAuto ? p.lineAuto : 240));
                x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
            }
        }
        if (p.indentLeft || p.indentFirstLine || p.indentRight) {
            x.writeEmptyElement(QStringLiteral("w:ind"));
            x.writeAttribute(QStringLiteral("w:left"), num(p.indentLeft));
            if (p.indentRight)
                x.writeAttribute(QStringLiteral("w:right"), num(p.indentRight));
            if (p.indentFirstLine > 0)
                x.writeAttribute(QStringLiteral("w:firstLine"), num(p.indentFirstLine));
            else if (p.indentFirstLine < 0)
                x.writeAttribute(QStringLiteral("w:hanging"), num(-p.indentFirstLine));
        }
        static const char *const aligns[] = {"left", "center", "right", "both"};
        if (!p.styled) {
            val(QStringLiteral("w:jc"), QString::fromLatin1(aligns[int(p.alignment)]));
            runProperties(pageBreak ? 2 : size, false, true);
        }
        if (sectionEnd)
            sectionProperties(*sectionEnd);
        x.writeEndElement(); // pPr

        if (pageBreak) {
            x.writeStartElement(QStringLiteral("w:r"));
            runProperties(2, false);
            x.writeEmptyElement(QStringLiteral("w:br"));
            x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
            x.writeEndElement();
        }
        for (const Run &r : p.runs) {
            if (r.kind == Run::Bookmark) {
                const int id = m_nextBookmark++;
                x.writeEmptyElement(QStringLiteral("w:bookmarkStart"));
                x.writeAttribute(QStringLiteral("w:id"), num(id));
                x.writeAttribute(QStringLiteral("w:name"), r.text);
                x.writeEmptyElement(QStringLiteral("w:bookmarkEnd"));
                x.writeAttribute(QStringLiteral("w:id"), num(id));
                continue;
            }
            x.writeStartElement(QStringLiteral("w:r"));
            runProperties(p.styled ? 0 : size, p.isBold);
            if (r.kind == Run::Tab) {
                x.writeEmptyElement(QStringLiteral("w:tab"));
            } else {
                const QStringList lines = r.text.split(QLatin1Char('\n'));
                for (int i = 0; i < lines.size(); ++i) {
                    if (i > 0)
                        x.writeEmptyElement(QStringLiteral("w:br"));
                    if (lines.at(i).isEmpty())
                        continue;
                    x.writeStartElement(QStringLiteral("w:t"));
                    x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    x.writeCharacters(lines.at(i));
                    x.writeEndElement();
                }
            }
            x.writeEndElement(); // r
        }
        x.writeEndElement(); // p
    }

    void border(const QString &side, bool on)
    {
        x.writeEmptyElement(QStringLiteral("w:") + side);
        if (on) {
            x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
            x.writeAttribute(QStringLiteral("w:sz"), QStringLiteral("6"));
            x.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("w:color"), QStringLiteral("000000"));
        } else {
            x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("nil"));
        }
    }

    void table(const Table &t)
    {
        // The grid is the union of every row's cell boundaries.
        std::set<int> bounds{0};
        int width = -1;
        for (const Row &row : t.rows) {
            int at = 0;
            for (const Cell &c : row.cells) {
                at += c.width;
                bounds.insert(at);
            }
            if (width >= 0 && at != width)
                throw AppError(QStringLiteral("模板表格各行的宽度不一致（%1 与 %2）。").arg(width).arg(at));
            width = at;
        }
        const QList<int> edges(bounds.begin(), bounds.end());

        x.writeStartElement(QStringLiteral("w:tbl"));
        x.writeStartElement(QStringLiteral("w:tblPr"));
        x.writeEmptyElement(QStringLiteral("w:tblW"));
        x.writeAttribute(QStringLiteral("w:w"), num(width));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        val(QStringLiteral("w:jc"), t.align == Align::Left    ? QStringLiteral("left")
                                    : t.align == Align::Right ? QStringLiteral("right")
                                                              : QStringLiteral("center"));
        x.writeStartElement(QStringLiteral("w:tblBorders"));
        for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            border(QString::fromLatin1(side), t.borders);
        x.writeEndElement();
        x.writeEmptyElement(QStringLiteral("w:tblLayout"));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("fixed"));
        x.writeStartElement(QStringLiteral("w:tblCellMar"));
        for (const char *side : {"top", "left", "bottom", "right"}) {
            const bool vertical = side[0] == 't' || side[0] == 'b';
            if (vertical && !t.cellPadding)
                continue;
            x.writeEmptyElement(QStringLiteral("w:") + QString::fromLatin1(side));
            x.writeAttribute(QStringLiteral("w:w"), num(vertical ? t.cellPadding : t.cellMargin));
            x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        }
        x.writeEndElement();
        val(QStringLiteral("w:tblLook"), QStringLiteral("0000"));
        x.writeEndElement(); // tblPr

        x.writeStartElement(QStringLiteral("w:tblGrid"));
        for (int i = 1; i < edges.size(); ++i) {
            x.writeEmptyElement(QStringLiteral("w:gridCol"));
            x.writeAttribute(QStringLiteral("w:w"), num(edges.at(i) - edges.at(i - 1)));
        }
        x.writeEndElement();

        for (const Row &row : t.rows) {
            x.writeStartElement(QStringLiteral("w:tr"));
            x.writeStartElement(QStringLiteral("w:trPr"));
            x.writeEmptyElement(QStringLiteral("w:cantSplit"));
            if (row.height) {
                x.writeEmptyElement(QStringLiteral("w:trHeight"));
                x.writeAttribute(QStringLiteral("w:val"), num(row.height));
                x.writeAttribute(QStringLiteral("w:hRule"),
                                 row.exact ? QStringLiteral("exact") : QStringLiteral("atLeast"));
            }
            if (row.header)
                x.writeEmptyElement(QStringLiteral("w:tblHeader"));
            x.writeEndElement();
            int at = 0;
            for (const Cell &c : row.cells) {
                const int span = int(edges.indexOf(at + c.width) - edges.indexOf(at));
                at += c.width;
                x.writeStartElement(QStringLiteral("w:tc"));
                x.writeStartElement(QStringLiteral("w:tcPr"));
                x.writeEmptyElement(QStringLiteral("w:tcW"));
                x.writeAttribute(QStringLiteral("w:w"), num(c.width));
                x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
                if (span > 1)
                    val(QStringLiteral("w:gridSpan"), num(span));
                if (c.vmerge == VMerge::Restart)
                    val(QStringLiteral("w:vMerge"), QStringLiteral("restart"));
                else if (c.vmerge == VMerge::Continue)
                    x.writeEmptyElement(QStringLiteral("w:vMerge"));
                if (t.borders && (c.openTop || c.openBottom)) {
                    x.writeStartElement(QStringLiteral("w:tcBorders"));
                    if (c.openTop)
                        border(QStringLiteral("top"), false);
                    if (c.openBottom)
                        border(QStringLiteral("bottom"), false);
                    x.writeEndElement();
                }
                val(QStringLiteral("w:vAlign"), c.valign == VAlign::Top      ? QStringLiteral("top")
                                                : c.valign == VAlign::Bottom ? QStringLiteral("bottom")
                                                                             : QStringLiteral("center"));
                x.writeEndElement(); // tcPr
                const QList<Para> paras = c.paras.isEmpty() ? QList<Para>{Para()} : c.paras;
                for (const Para &p : paras)
                    paragraph(p, t.fontSize, std::nullopt, false);
                x.writeEndElement(); // tc
            }
            x.writeEndElement(); // tr
        }
        x.writeEndElement(); // tbl
    }

    void sectionProperties(const Section &s)
    {
        x.writeStartElement(QStringLiteral("w:sectPr"));
        if (!s.firstPageFoot.isEmpty()) {
            x.writeEmptyElement(QStringLiteral("w:footerReference"));
            x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("first"));
            x.writeAttribute(QStringLiteral("r:id"), footRelationship(++m_feet));
        }
        x.writeEmptyElement(QStringLiteral("w:pgSz"));
        x.writeAttribute(QStringLiteral("w:w"), num(s.pageWidth));
        x.writeAttribute(QStringLiteral("w:h"), num(s.pageHeight));
        if (s.landscape)
            x.writeAttribute(QStringLiteral("w:orient"), QStringLiteral("landscape"));
        x.writeEmptyElement(QStringLiteral("w:pgMar"));
        x.writeAttribute(QStringLiteral("w:top"), num(s.top));
        x.writeAttribute(QStringLiteral("w:right"), num(s.right));
        x.writeAttribute(QStringLiteral("w:bottom"), num(s.bottom));
        x.writeAttribute(QStringLiteral("w:left"), num(s.left));
        x.writeAttribute(QStringLiteral("w:header"), num(std::min(851, s.top / 2)));
        x.writeAttribute(QStringLiteral("w:footer"), num(std::min(992, s.bottom / 2)));
        x.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
        if (!s.firstPageFoot.isEmpty())
            x.writeEmptyElement(QStringLiteral("w:titlePg"));
        x.writeEndElement();
    }

    // The relationship and the part of the n-th section foot, counted from 1 in section order.
    static QString footRelationship(int n) { return QStringLiteral("rIdFoot%1").arg(n); }
    static QString footPart(int n) { return QStringLiteral("footer%1.xml").arg(n); }

private:
    QXmlStreamWriter &x;
    int m_defaultSize;
    int m_nextBookmark = 0;
    int m_feet = 0;
};

QByteArray xmlPart(const std::function<void(QXmlStreamWriter &)> &body)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    body(x);
    x.writeEndDocument();
    return out;
}

QByteArray contentTypes(int feet)
{
    return xmlPart([feet](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("Types"));
        x.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        const auto def = [&](const char *ext, const char *type) {
            x.writeEmptyElement(QStringLiteral("Default"));
            x.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(ext));
            x.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
        };
        const auto over = [&](const char *part, const char *type) {
            x.writeEmptyElement(QStringLiteral("Override"));
            x.writeAttribute(QStringLiteral("PartName"), QString::fromLatin1(part));
            x.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
        };
        def("rels", "application/vnd.openxmlformats-package.relationships+xml");
        def("xml", "application/xml");
        over("/word/document.xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml");
        over("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
        over("/word/settings.xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
        over("/word/fontTable.xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml");
        over("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
        over("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
        for (int n = 1; n <= feet; ++n) {
            x.writeEmptyElement(QStringLiteral("Override"));
            x.writeAttribute(QStringLiteral("PartName"), QStringLiteral("/word/") + BodyWriter::footPart(n));
            x.writeAttribute(QStringLiteral("ContentType"),
                             QStringLiteral("application/vnd.openxmlformats-officedocument."
                                            "wordprocessingml.footer+xml"));
        }
        x.writeEndElement();
    });
}

// A section's foot: its paragraphs as a footer part.
QByteArray footXml(const QList<Para> &paras, int defaultSize)
{
    return xmlPart([&](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("w:ftr"));
        x.writeNamespace(wNs, QStringLiteral("w"));
        x.writeNamespace(rNs, QStringLiteral("r"));
        BodyWriter b(x, defaultSize);
        for (const Para &p : paras)
            b.paragraph(p, 0, std::nullopt, false);
        x.writeEndElement();
    });
}

QByteArray relationships(const QList<std::pair<const char *, const char *>> &targets, int feet = 0)
{
    return xmlPart([&](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
        int id = 1;
        for (const auto &[type, target] : targets) {
            x.writeEmptyElement(QStringLiteral("Relationship"));
            x.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id++));
            x.writeAttribute(QStringLiteral("Type"), QString::fromLatin1(type));
            x.writeAttribute(QStringLiteral("Target"), QString::fromLatin1(target));
        }
        for (int n = 1; n <= feet; ++n) {
            x.writeEmptyElement(QStringLiteral("Relationship"));
            x.writeAttribute(QStringLiteral("Id"), BodyWriter::footRelationship(n));
            x.writeAttribute(QStringLiteral("Type"),
                             QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/"
                                            "relationships/footer"));
            x.writeAttribute(QStringLiteral("Target"), BodyWriter::footPart(n));
        }
        x.writeEndElement();
    });
}

QByteArray styles(int defaultSize)
{
    return xmlPart([&](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("w:styles"));
        x.writeNamespace(wNs, QStringLiteral("w"));
        BodyWriter b(x, defaultSize);
        x.writeStartElement(QStringLiteral("w:docDefaults"));
        x.writeStartElement(QStringLiteral("w:rPrDefault"));
        x.writeStartElement(QStringLiteral("w:rPr"));
        b.fonts();
        b.val(QStringLiteral("w:kern"), QStringLiteral("2"));
        b.val(QStringLiteral("w:sz"), num(defaultSize));
        b.val(QStringLiteral("w:szCs"), num(defaultSize));
        x.writeEmptyElement(QStringLiteral("w:lang"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("en-US"));
        x.writeAttribute(QStringLiteral("w:eastAsia"), QStringLiteral("zh-CN"));
        x.writeAttribute(QStringLiteral("w:bidi"), QStringLiteral("ar-SA"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("w:pPrDefault"));
        x.writeStartElement(QStringLiteral("w:pPr"));
        x.writeEmptyElement(QStringLiteral("w:spacing"));
        x.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("w:line"), QStringLiteral("240"));
        x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement(); // docDefaults
        x.writeStartElement(QStringLiteral("w:style"));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
        x.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
        x.writeAttribute(QStringLiteral("w:styleId"), QStringLiteral("Normal"));
        b.val(QStringLiteral("w:name"), QStringLiteral("Normal"));
        x.writeEmptyElement(QStringLiteral("w:qFormat"));
        x.writeStartElement(QStringLiteral("w:pPr"));
        x.writeEmptyElement(QStringLiteral("w:widowControl"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("0"));
        b.val(QStringLiteral("w:jc"), QStringLiteral("both"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("w:style"));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("paragraph"));
        x.writeAttribute(QStringLiteral("w:customStyle"), QStringLiteral("1"));
        x.writeAttribute(QStringLiteral("w:styleId"), listCellStyle);
        b.val(QStringLiteral("w:name"), QStringLiteral("List Cell"));
        b.val(QStringLiteral("w:basedOn"), QStringLiteral("Normal"));
        x.writeStartElement(QStringLiteral("w:pPr"));
        b.val(QStringLiteral("w:jc"), QStringLiteral("center"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("w:rPr"));
        b.val(QStringLiteral("w:sz"), num(size::wuhao));
        x.writeEndElement();
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("w:style"));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("table"));
        x.writeAttribute(QStringLiteral("w:default"), QStringLiteral("1"));
        x.writeAttribute(QStringLiteral("w:styleId"), QStringLiteral("TableNormal"));
        b.val(QStringLiteral("w:name"), QStringLiteral("Normal Table"));
        x.writeStartElement(QStringLiteral("w:tblPr"));
        x.writeEmptyElement(QStringLiteral("w:tblInd"));
        x.writeAttribute(QStringLiteral("w:w"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        x.writeStartElement(QStringLiteral("w:tblCellMar"));
        for (const char *side : {"top", "left", "bottom", "right"}) {
            x.writeEmptyElement(QStringLiteral("w:") + QString::fromLatin1(side));
            x.writeAttribute(QStringLiteral("w:w"),
                             QString::fromLatin1(side[0] == 'l' || side[0] == 'r' ? "108" : "0"));
            x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
        }
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement(); // styles
    });
}

QByteArray settings()
{
    return xmlPart([](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("w:settings"));
        x.writeNamespace(wNs, QStringLiteral("w"));
        x.writeEmptyElement(QStringLiteral("w:zoom"));
        x.writeAttribute(QStringLiteral("w:percent"), QStringLiteral("100"));
        x.writeEmptyElement(QStringLiteral("w:defaultTabStop"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("420"));
        x.writeEmptyElement(QStringLiteral("w:characterSpacingControl"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("compressPunctuation"));
        x.writeStartElement(QStringLiteral("w:compat"));
        x.writeEmptyElement(QStringLiteral("w:compatSetting"));
        x.writeAttribute(QStringLiteral("w:name"), QStringLiteral("compatibilityMode"));
        x.writeAttribute(QStringLiteral("w:uri"), QStringLiteral("http://schemas.microsoft.com/office/word"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("15"));
        x.writeEndElement();
        x.writeEndElement();
    });
}

QByteArray fontTable()
{
    return xmlPart([](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("w:fonts"));
        x.writeNamespace(wNs, QStringLiteral("w"));
        x.writeStartElement(QStringLiteral("w:font"));
        x.writeAttribute(QStringLiteral("w:name"), songTi);
        const auto v = [&](const char *e, const char *value) {
            x.writeEmptyElement(QStringLiteral("w:") + QString::fromLatin1(e));
            x.writeAttribute(QStringLiteral("w:val"), QString::fromLatin1(value));
        };
        v("altName", "SimSun");
        v("panose1", "02010600030101010101");
        v("charset", "86");
        v("family", "auto");
        v("pitch", "variable");
        x.writeEndElement();
        x.writeEndElement();
    });
}

QByteArray coreProperties(const QString &title)
{
    return xmlPart([&](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("cp:coreProperties"));
        x.writeNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"),
            QStringLiteral("cp"));
        x.writeNamespace(QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("dc"));
        x.writeNamespace(QStringLiteral("http://purl.org/dc/terms/"), QStringLiteral("dcterms"));
        x.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
        x.writeTextElement(QStringLiteral("dc:title"), title);
        x.writeTextElement(QStringLiteral("dc:creator"), QStringLiteral("成鉴通"));
        for (const char *stamp : {"dcterms:created", "dcterms:modified"}) {
            x.writeStartElement(QString::fromLatin1(stamp));
            x.writeAttribute(QStringLiteral("xsi:type"), QStringLiteral("dcterms:W3CDTF"));
            x.writeCharacters(QStringLiteral("2024-01-01T00:00:00Z"));
            x.writeEndElement();
        }
        x.writeEndElement();
    });
}

QByteArray appProperties()
{
    return xmlPart([](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("Properties"));
        x.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"));
        x.writeTextElement(QStringLiteral("Application"), QStringLiteral("成鉴通"));
        x.writeEndElement();
    });
}

} // namespace

Section Section::a4Portrait(int top, int right, int bottom, int left)
{
    return {11906, 16838, false, top, right, bottom, left, {}};
}

Section Section::a4Landscape(int top, int right, int bottom, int left)
{
    return {16838, 11906, true, top, right, bottom, left, {}};
}

Section Section::a3Landscape(int top, int right, int bottom, int left)
{
    return {23811, 16838, true, top, right, bottom, left, {}};
}

void TemplateDocument::add(const Para &para)
{
    m_blocks.append({para, std::nullopt, false});
}

void TemplateDocument::add(const Table &table)
{
    // Two tables in a row would be read as one: a paragraph of almost no height keeps them apart.
    if (!m_blocks.isEmpty() && std::holds_alternative<Table>(m_blocks.last().content))
        add(Para().exactLine(20).sz(2));
    m_blocks.append({table, std::nullopt, false});
}

void TemplateDocument::pageBreak()
{
    m_blocks.append({Para(), std::nullopt, true});
}

void TemplateDocument::endSection(const Section &section)
{
    // The section's properties go into its last paragraph; a table or a frame cannot carry them, so a
    // paragraph of almost no height does.
    const Para *last = m_blocks.isEmpty() ? nullptr : std::get_if<Para>(&m_blocks.last().content);
    if (!last || m_blocks.last().sectionEnd)
        add(Para().exactLine(20).sz(2));
    m_blocks.last().sectionEnd = section;
}

QStringList TemplateDocument::bookmarkNames() const
{
    QStringList names;
    const auto collect = [&](const Para &p) {
        for (const Run &r : p.runs)
            if (r.kind == Run::Bookmark)
                names << r.text;
    };
    for (const Block &b : m_blocks) {
        if (const Para *p = std::get_if<Para>(&b.content)) {
            collect(*p);
        } else {
            for (const Row &row : std::get<Table>(b.content).rows)
                for (const Cell &c : row.cells)
                    for (const Para &p : c.paras)
                        collect(p);
        }
    }
    return names;
}

QByteArray TemplateDocument::documentXml() const
{
    if (m_blocks.isEmpty() || !m_blocks.last().sectionEnd)
        throw AppError(QStringLiteral("模板的最后一节没有结束。"));
    return xmlPart([&](QXmlStreamWriter &x) {
        x.writeStartElement(QStringLiteral("w:document"));
        x.writeNamespace(wNs, QStringLiteral("w"));
        x.writeNamespace(rNs, QStringLiteral("r"));
        x.writeStartElement(QStringLiteral("w:body"));
        BodyWriter b(x, m_defaultSize);
        for (int i = 0; i < m_blocks.size(); ++i) {
            const Block &block = m_blocks.at(i);
            const bool last = i == m_blocks.size() - 1;
            if (const Para *p = std::get_if<Para>(&block.content))
                b.paragraph(*p, 0, last ? std::nullopt : block.sectionEnd, block.pageBreak);
            else
                b.table(std::get<Table>(block.content));
        }
        // The last section's properties close the body.
        b.sectionProperties(*m_blocks.last().sectionEnd);
        x.writeEndElement();
        x.writeEndElement();
    });
}

QByteArray TemplateDocument::toDotx(const QString &title) const
{
    const char *officeDocument =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
    // The feet of the sections, in section order, as BodyWriter numbers their references.
    QList<QList<Para>> feet;
    for (const Block &b : m_blocks)
        if (b.sectionEnd && !b.sectionEnd->firstPageFoot.isEmpty())
            feet << b.sectionEnd->firstPageFoot;
    DocxPackage package;
    package.setPart(QStringLiteral("[Content_Types].xml"), contentTypes(int(feet.size())));
    package.setPart(
        QStringLiteral("_rels/.rels"),
        relationships(
            {{officeDocument, "word/document.xml"},
             {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
              "docProps/core.xml"},
             {"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
              "docProps/app.xml"}}));
    package.setPart(QStringLiteral("word/document.xml"), documentXml());
    package.setPart(
        QStringLiteral("word/_rels/document.xml.rels"),
        relationships(
            {{"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles", "styles.xml"},
             {"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings", "settings.xml"},
             {"http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable",
              "fontTable.xml"}},
            int(feet.size())));
    for (int n = 1; n <= feet.size(); ++n)
        package.setPart(QStringLiteral("word/") + BodyWriter::footPart(n),
                        footXml(feet.at(n - 1), m_defaultSize));
    package.setPart(QStringLiteral("word/styles.xml"), styles(m_defaultSize));
    package.setPart(QStringLiteral("word/settings.xml"), settings());
    package.setPart(QStringLiteral("word/fontTable.xml"), fontTable());
    package.setPart(QStringLiteral("docProps/core.xml"), coreProperties(title));
    package.setPart(QStringLiteral("docProps/app.xml"), appProperties());
    // A fixed date keeps the build's templates the same from one build to the next.
    return package.toBytes(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
}

} // namespace wml
