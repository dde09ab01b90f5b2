#pragma once

#include "statistics/StatisticsCount.h"

#include <QByteArray>
#include <QDateTime>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

// The printed report of a count (hzqr1): A4 portrait with 10 mm margins, two columns side by side
// without a gap. The title (QRLabel1, the caption of the window's title bar) stands once across the
// top of the first page; each column starts with its column header 序号 / 统计内容 / 统计结果 / 百分比,
// ruled above and below; then one line per result row (running number, value, count, share + "%");
// after the last row the summary 合计 with the number of rows (QRLabel2, QRLabel3); at the foot of
// every page 打印时间： with the time of printing at the left and 页码： with the page number at the
// right.
//
// Painted on any paged device (a printer of the print preview, a PDF writer), with no widgets.
class StatisticsReport
{
public:
    StatisticsReport(const QString &title, const StatisticsCount::Result &result,
                     const QDateTime &printedAt = QDateTime::currentDateTime());

    // A4 portrait, 10 mm on every side.
    static QPageLayout pageLayout();

    // Paints every page on a device whose page layout is set (pageLayout(), or what the user chose in
    // the preview); returns the number of pages.
    int paint(QPagedPaintDevice &device) const;

    QByteArray pdf() const;
    // Writes the report as a PDF file, whole or not at all. Returns why it could not, or empty text.
    QString writePdf(const QString &path) const;

private:
    QString m_title;
    StatisticsCount::Result m_result;
    QDateTime m_printedAt;
};
