#pragma once

// Reads back what a test needs of an .xlsx file: the sheet's name, its cells (text, number and the
// number format shown), the frozen rows and the autofilter. Enough to check a workbook without a
// spreadsheet program.

#include <QFile>
#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <zip.h>

struct XlsxCell
{
    bool isText = false;
    QString text; // inline or shared string, or the number as written
    double number = 0;
    QString format; // the number format's code ("yyyy/m/d", "0.0000"); empty for General
};

struct XlsxSheet
{
    bool read = false;
    QString sheetName;
    QString title;                  // the workbook's title property
    QHash<QString, XlsxCell> cells; // by reference, "B3"
    int frozenRows = 0;
    QString autofilter; // "A2:C10"
    int lastRow = 0;    // 1-based

    const XlsxCell cell(const QString &ref) const { return cells.value(ref); }
    bool has(const QString &ref) const { return cells.contains(ref); }
};

inline QString xlsxColumnName(int column) // 0 → A
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

inline QByteArray xlsxPart(zip_t *zip, const char *name)
{
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0)
        return {};
    zip_file_t *f = zip_fopen(zip, name, 0);
    if (!f)
        return {};
    QByteArray bytes(qsizetype(st.size), '\0');
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    return bytes;
}

inline XlsxSheet readXlsx(const QString &path)
{
    XlsxSheet sheet;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return sheet;
    pugi::xml_document workbook, styles, worksheet, core, shared;
    const QByteArray wb = xlsxPart(zip, "xl/workbook.xml"), st = xlsxPart(zip, "xl/styles.xml"),
                     ws = xlsxPart(zip, "xl/worksheets/sheet1.xml"), cp = xlsxPart(zip, "docProps/core.xml"),
                     ss = xlsxPart(zip, "xl/sharedStrings.xml");
    zip_close(zip);
    if (!workbook.load_buffer(wb.constData(), wb.size()) || !styles.load_buffer(st.constData(), st.size()) ||
        !worksheet.load_buffer(ws.constData(), ws.size()))
        return sheet;
    core.load_buffer(cp.constData(), cp.size());
    shared.load_buffer(ss.constData(), ss.size());
    sheet.sheetName = QString::fromUtf8(
        workbook.child("workbook").child("sheets").child("sheet").attribute("name").value());
    sheet.title = QString::fromUtf8(core.first_element_by_path("cp:coreProperties/dc:title").child_value());

    QHash<int, QString> formats{{14, QStringLiteral("m/d/yyyy")}};
    for (pugi::xml_node f : styles.child("styleSheet").child("numFmts").children("numFmt"))
        formats.insert(f.attribute("numFmtId").as_int(),
                       QString::fromUtf8(f.attribute("formatCode").value()));
    QList<QString> xfFormats;
    for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf"))
        xfFormats << formats.value(xf.attribute("numFmtId").as_int());
    QStringList strings;
    for (pugi::xml_node si : shared.child("sst").children("si"))
        strings << QString::fromUtf8(si.child("t").child_value());

    const pugi::xml_node root = worksheet.child("worksheet");
    sheet.frozenRows = root.child("sheetViews").child("sheetView").child("pane").attribute("ySplit").as_int();
    sheet.autofilter = QString::fromUtf8(root.child("autoFilter").attribute("ref").value());
    for (pugi::xml_node row : root.child("sheetData").children("row")) {
        sheet.lastRow = qMax(sheet.lastRow, row.attribute("r").as_int());
        for (pugi::xml_node c : row.children("c")) {
            XlsxCell cell;
            const QString type = QString::fromUtf8(c.attribute("t").value());
            if (type == QLatin1String("inlineStr")) {
                cell.isText = true;
                cell.text = QString::fromUtf8(c.child("is").child("t").child_value());
            } else if (type == QLatin1String("s")) {
                cell.isText = true;
                cell.text = strings.value(QString::fromUtf8(c.child("v").child_value()).toInt());
            } else if (type == QLatin1String("str")) {
                cell.isText = true;
                cell.text = QString::fromUtf8(c.child("v").child_value());
            } else if (c.child("v")) {
                cell.text = QString::fromUtf8(c.child("v").child_value());
                cell.number = cell.text.toDouble();
            } else {
                continue; // a formatted blank
            }
            cell.format = xfFormats.value(c.attribute("s").as_int());
            sheet.cells.insert(QString::fromUtf8(c.attribute("r").value()), cell);
        }
    }
    sheet.read = true;
    return sheet;
}
