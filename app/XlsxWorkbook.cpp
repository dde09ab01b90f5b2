#include "XlsxWorkbook.h"

#include "DateText.h"
#include "FileSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

// Excel counts days from 1899-12-30 (its serial 60 is the 29 February 1900 that never was; every date
// from March 1900 on comes out right this way).
const qint64 excelEpoch = QDate(1899, 12, 30).toJulianDay();
constexpr int maxStringBytes = 32767; // Excel's limit for a cell, in characters; bytes are a safe bound

QString reasonOf(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法建立文件，请检查文件夹是否存在、能否写入");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("无法建立临时文件，请检查文件夹能否写入");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("文件没有写完，磁盘空间可能不足");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("行数超过 Excel 工作表的上限");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

// A stored date "yyyy-MM-dd" as Excel's serial number; 0 when the text is not such a date.
double serialOf(QByteArrayView s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return 0;
    int v[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part)
        for (int i = 0; i < lengths[part]; ++i) {
            const char c = s[starts[part] + i];
            if (c < '0' || c > '9')
                return 0;
            v[part] = v[part] * 10 + (c - '0');
        }
    const QDate date(v[0], v[1], v[2]);
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return 0;
    return double(date.toJulianDay() - excelEpoch);
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString &path, const QString &sheetName, const QString &title,
                           const QVector<Column> &columns)
    : m_path(QFileInfo(path).absoluteFilePath()), m_columns(columns)
{
    const QFileInfo target(m_path);
    m_temporary =
        target.dir().filePath(QStringLiteral(".") + target.completeBaseName() + QStringLiteral("-") +
                              QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".xlsx"));
    if (!target.dir().exists()) {
        m_refusal = QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(target.path());
        return;
    }
    // The rows wait in a file of the target's folder, not in a /tmp that may be memory.
    m_tmpdir = QFile::encodeName(target.dir().path());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tmpdir.data();
    m_book = workbook_new_opt(QFile::encodeName(m_temporary).constData(), &options);
    if (!m_book)
        return;
    m_sheetName = sheetNameFor(sheetName).toUtf8();
    m_sheet = workbook_add_worksheet(m_book, m_sheetName.constData());
    if (!m_sheet)
        return;

    m_titleText = title.toUtf8();
    m_author = QStringLiteral("成鉴通").toUtf8();
    lxw_doc_properties properties = {};
    properties.title = m_titleText.data();
    properties.author = m_author.data();
    workbook_set_properties(m_book, &properties);

    m_title = workbook_add_format(m_book);
    format_set_bold(m_title);
    format_set_font_size(m_title, 14);
    m_header = workbook_add_format(m_book);
    format_set_bold(m_header);
    format_set_text_wrap(m_header);
    format_set_align(m_header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_bg_color(m_header, 0xE8EEF8);
    format_set_border(m_header, LXW_BORDER_THIN);
    format_set_border_color(m_header, 0xB8C6DE);
    m_integer = workbook_add_format(m_book);
    format_set_num_format(m_integer, "0");
    m_money = workbook_add_format(m_book);
    format_set_num_format(m_money, "0.0000");
    m_share = workbook_add_format(m_book);
    format_set_num_format(m_share, "0.00");
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "yyyy/m/d");

    for (int c = 0; c < m_columns.size(); ++c)
        worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), m_columns.at(c).width, nullptr);
    worksheet_freeze_panes(m_sheet, firstDataRow, 0);
    if (!m_columns.isEmpty())
        worksheet_autofilter(m_sheet, headerRow, 0, headerRow, lxw_col_t(m_columns.size() - 1));

    worksheet_write_string(m_sheet, titleRow, 0, m_titleText.constData(), m_title);
    // Names of two parts (科研投入_国家投入) take two lines in a narrower column.
    double nameLines = 1;
    for (const Column &c : std::as_const(m_columns))
        if (displayWidth(c.title) + 3 > c.width)
            nameLines = 2;
    worksheet_set_row(m_sheet, headerRow, 15 * nameLines + 3, nullptr);
    for (int c = 0; c < m_columns.size(); ++c)
        worksheet_write_string(m_sheet, headerRow, lxw_col_t(c), m_columns.at(c).title.toUtf8().constData(),
                               m_header);
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (m_book) {
        workbook_close(m_book); // frees it; the file it makes is not wanted
        QFile::remove(m_temporary);
    }
}

lxw_format *XlsxWorkbook::formatFor(Kind kind) const
{
    switch (kind) {
    case Kind::Integer:
        return m_integer;
    case Kind::Money:
        return m_money;
    case Kind::Share:
        return m_share;
    case Kind::Date:
        return m_date;
    default:
        return nullptr;
    }
}

void XlsxWorkbook::text(int column, QByteArrayView utf8)
{
    if (!m_sheet || utf8.isEmpty())
        return;
    if (utf8.size() > maxStringBytes) {
        qsizetype cut = maxStringBytes;
        while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80) // not inside a character
            --cut;
        utf8 = utf8.first(cut);
    }
    m_cell.assign(utf8.data(), size_t(utf8.size()));
    const lxw_error e =
        worksheet_write_string(m_sheet, lxw_row_t(m_row), lxw_col_t(column), m_cell.c_str(), nullptr);
    if (e != LXW_NO_ERROR && m_error == 0)
        m_error = e;
}

void XlsxWorkbook::number(int column, double value)
{
    if (!m_sheet)
        return;
    const lxw_error e = worksheet_write_number(m_sheet, lxw_row_t(m_row), lxw_col_t(column), value,
                                               formatFor(m_columns.value(column).kind));
    if (e != LXW_NO_ERROR && m_error == 0)
        m_error = e;
}

void XlsxWorkbook::date(int column, const QDate &date)
{
    if (!date.isValid())
        return;
    if (date < QDate(1900, 3, 1)) {
        text(column, QByteArrayView(date.toString(QStringLiteral("yyyy/M/d")).toUtf8()));
        return;
    }
    const lxw_error e = worksheet_write_number(m_sheet, lxw_row_t(m_row), lxw_col_t(column),
                                               double(date.toJulianDay() - excelEpoch), m_date);
    if (e != LXW_NO_ERROR && m_error == 0)
        m_error = e;
}

void XlsxWorkbook::storedDate(int column, QByteArrayView utf8)
{
    if (!m_sheet || utf8.isEmpty())
        return;
    const double serial = serialOf(utf8);
    if (serial <= 0) { // as the grid shows it: an early date in the short form, anything else as stored
        text(column, DateText::storedToShown(QString::fromUtf8(utf8)));
        return;
    }
    const lxw_error e = worksheet_write_number(m_sheet, lxw_row_t(m_row), lxw_col_t(column), serial, m_date);
    if (e != LXW_NO_ERROR && m_error == 0)
        m_error = e;
}

void XlsxWorkbook::nextRow()
{
    ++m_row;
}

QString XlsxWorkbook::fail(const QString &reason)
{
    QFile::remove(m_temporary);
    return reason;
}

QString XlsxWorkbook::finish()
{
    if (!m_book)
        return m_refusal.isEmpty() ? QStringLiteral("无法建立工作簿") : m_refusal;
    if (!m_sheet) {
        workbook_close(m_book);
        m_book = nullptr;
        return fail(QStringLiteral("无法建立工作表"));
    }
    if (m_row > firstDataRow)
        worksheet_autofilter(m_sheet, headerRow, 0, lxw_row_t(m_row - 1), lxw_col_t(m_columns.size() - 1));
    const lxw_error closed = workbook_close(m_book);
    m_book = nullptr;
    if (m_error != 0)
        return fail(reasonOf(lxw_error(m_error)));
    if (closed != LXW_NO_ERROR)
        return fail(reasonOf(closed));
    if (!FileSync::syncFile(m_temporary))
        return fail(QStringLiteral("文件没有写完，磁盘空间可能不足"));
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(QStringLiteral("无法用新文件替换 ") + QDir::toNativeSeparators(m_path));
    FileSync::syncFolderOf(m_path);
    return {};
}

QString XlsxWorkbook::sheetNameFor(const QString &wanted)
{
    QString name = wanted;
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char('_'));
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    qsizetype cut = qMin(name.size(), qsizetype(31));
    if (cut < name.size() && name.at(cut - 1).isHighSurrogate())
        --cut;
    name.truncate(cut);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

double XlsxWorkbook::displayWidth(const QString &text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() < 0x1100 ? 1.1 : (c.isLowSurrogate() ? 0 : 2.1);
    return width;
}

double XlsxWorkbook::displayWidth(QByteArrayView utf8)
{
    // Lead bytes only: one to three bytes of U+0000–U+0FFF count as narrow, longer characters as wide.
    double width = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar b = uchar(utf8[i]);
        if ((b & 0xC0) == 0x80)
            continue;
        width += b < 0xE1 ? 1.1 : 2.1;
    }
    return width;
}
