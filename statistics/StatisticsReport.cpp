#include "StatisticsReport.h"

#include "app/WholeFile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// The report is set in a Song (Ming) face, as printed documents of the office are. AR PL UMing also
// keeps the text of a PDF searchable: its radicals have glyphs of their own, so every character is
// read back as itself (with faces that share those glyphs, "页" would be copied out as the radical
// "⻚").
QFont reportFont(double points, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

const QColor ink(0x1A, 0x1A, 0x1A);
const QColor rule(0x33, 0x33, 0x33);
const QColor stripe(0xF3, 0xF5, 0xF9);
const QColor headerShade(0xE4, 0xEA, 0xF3);

} // namespace

StatisticsReport::StatisticsReport(const QString &title, const StatisticsCount::Result &result,
                                   const QDateTime &printedAt)
    : m_title(title), m_result(result), m_printedAt(printedAt)
{
}

QPageLayout StatisticsReport::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

int StatisticsReport::paint(QPagedPaintDevice &device) const
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Sizes in points, turned into the device's units.
    const double k = device.logicalDpiY() / 72.0;
    auto pt = [k](double points) { return points * k; };
    const double width = device.width(), height = device.height();
    const double columnWidth = width / 2;

    const QFont titleFont = reportFont(15, true);
    const QFont headerFont = reportFont(9.5, true);
    const QFont bodyFont = reportFont(9.5);
    const QFont summaryFont = reportFont(9.5, true);
    const QFont footerFont = reportFont(8);
    const QFontMetricsF bodyMetrics(bodyFont, &device);

    const QRectF titleNeed =
        QFontMetricsF(titleFont, &device)
            .boundingRect(QRectF(0, 0, width, 1e9), Qt::AlignHCenter | Qt::TextWordWrap, m_title);
    const double titleBand = titleNeed.height() + pt(16);
    const double headerHeight = pt(19), rowHeight = pt(15), summaryHeight = pt(19), footerHeight = pt(20);
    const double contentBottom = height - footerHeight;

    // The four fields of a line, left to right: running number, value, count, share.
    const double pad = pt(4);
    const double numberWidth = pt(32), countWidth = pt(54), shareWidth = pt(58);
    struct Cells
    {
        QRectF number, value, count, share;
    };
    auto cellsAt = [&](int column, double top, double h) {
        const double x = column * columnWidth;
        const double valueWidth = columnWidth - numberWidth - countWidth - shareWidth;
        return Cells{QRectF(x, top, numberWidth, h),
                     QRectF(x + numberWidth + pad, top, valueWidth - 2 * pad, h),
                     QRectF(x + numberWidth + valueWidth, top, countWidth - pad, h),
                     QRectF(x + numberWidth + valueWidth + countWidth, top, shareWidth - pad, h)};
    };
    const QPen rulePen(rule, pt(0.8));
    const QPen thinPen(QColor(0x99, 0x99, 0x99), pt(0.4));

    int page = 1, column = 0;
    double pageTop = titleBand; // where the columns begin on this page
    double y = 0;
    double columnBottom[2] = {0, 0};

    auto header = [&] {
        const Cells c = cellsAt(column, pageTop, headerHeight);
        const double x = column * columnWidth;
        p.fillRect(QRectF(x, pageTop, columnWidth, headerHeight), headerShade);
        p.setPen(rulePen);
        p.drawLine(QPointF(x, pageTop), QPointF(x + columnWidth, pageTop));
        p.drawLine(QPointF(x, pageTop + headerHeight), QPointF(x + columnWidth, pageTop + headerHeight));
        p.setFont(headerFont);
        p.setPen(ink);
        p.drawText(c.number, Qt::AlignCenter, QStringLiteral("序号"));
        p.drawText(c.value, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("统计内容"));
        p.drawText(c.count, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("统计结果"));
        p.drawText(c.share, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("百分比"));
        y = pageTop + headerHeight;
        columnBottom[column] = y;
    };
    auto finishPage = [&] {
        // A hairline between the two columns where the second one holds lines.
        if (columnBottom[1] > pageTop) {
            p.setPen(thinPen);
            p.drawLine(QPointF(columnWidth, pageTop),
                       QPointF(columnWidth, std::max(columnBottom[0], columnBottom[1])));
        }
        const QRectF foot(0, height - footerHeight, width, footerHeight);
        p.setPen(thinPen);
        p.drawLine(foot.topLeft() + QPointF(0, pt(4)), foot.topRight() + QPointF(0, pt(4)));
        p.setFont(footerFont);
        p.setPen(QColor(0x44, 0x44, 0x44));
        const QRectF text = foot.adjusted(0, pt(5), 0, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("打印时间：") + m_printedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        p.drawText(text, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("页码：") + QString::number(page));
    };
    // Makes room for a band of the given height: the next column, or the next page.
    auto room = [&](double needed) {
        if (y + needed <= contentBottom + 0.01)
            return;
        if (column == 0) {
            column = 1;
        } else {
            finishPage();
            device.newPage();
            ++page;
            column = 0;
            pageTop = 0;
            columnBottom[0] = columnBottom[1] = 0;
        }
        header();
    };

    p.setFont(titleFont);
    p.setPen(ink);
    p.drawText(QRectF(0, 0, width, titleBand), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
               m_title);
    header();

    for (qsizetype i = 0; i < m_result.rows.size(); ++i) {
        room(rowHeight);
        const StatisticsCount::Row &row = m_result.rows.at(i);
        const Cells c = cellsAt(column, y, rowHeight);
        if (i % 2 == 1)
            p.fillRect(QRectF(column * columnWidth, y, columnWidth, rowHeight), stripe);
        p.setFont(bodyFont);
        p.setPen(ink);
        p.drawText(c.number, Qt::AlignCenter, QString::number(i + 1));
        const QString value = row.value.isEmpty() ? QStringLiteral("（空白）") : row.value;
        p.drawText(c.value, Qt::AlignVCenter | Qt::AlignLeft,
                   bodyMetrics.elidedText(value, Qt::ElideRight, c.value.width()));
        p.drawText(c.count, Qt::AlignVCenter | Qt::AlignRight, QString::number(row.count));
        p.drawText(c.share, Qt::AlignVCenter | Qt::AlignRight, row.share + QLatin1Char('%'));
        y += rowHeight;
        columnBottom[column] = y;
    }

    // The summary: 合计 under the values, the number of result rows under the counts.
    room(summaryHeight);
    {
        const Cells c = cellsAt(column, y, summaryHeight);
        const double x = column * columnWidth;
        p.setPen(rulePen);
        p.drawLine(QPointF(x, y + pt(2)), QPointF(x + columnWidth, y + pt(2)));
        p.setFont(summaryFont);
        p.setPen(ink);
        const QRectF below = c.value.adjusted(0, pt(2), 0, 0);
        p.drawText(below, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("合计"));
        p.drawText(c.count.adjusted(0, pt(2), 0, 0), Qt::AlignVCenter | Qt::AlignRight,
                   QString::number(m_result.rows.size()));
        y += summaryHeight;
        columnBottom[column] = y;
    }
    finishPage();
    p.end();
    return page;
}

QByteArray StatisticsReport::pdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout());
        writer.setResolution(600);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("成鉴通"));
        paint(writer);
    }
    buffer.close();
    return bytes;
}

QString StatisticsReport::writePdf(const QString &path) const
{
    const QByteArray bytes = pdf();
    if (bytes.isEmpty())
        return QStringLiteral("无法生成统计报表。");
    return WholeFile::write(path, bytes);
}
