#include "StatisticsWorkbook.h"

#include "app/XlsxWorkbook.h"

namespace StatisticsWorkbook {

QString sheetName(const QString &year, const QString &field)
{
    return year + QStringLiteral("年度按") + field + QStringLiteral("统计");
}

QString write(const StatisticsCount::Result &result, const QString &title, const QString &sheet,
              const QString &path)
{
    double valueWidth = XlsxWorkbook::displayWidth(QStringLiteral("统计内容")) + 3;
    for (const StatisticsCount::Row &row : result.rows)
        valueWidth = qMax(valueWidth, XlsxWorkbook::displayWidth(row.value) + 2);
    XlsxWorkbook book(path, sheet, title,
                      {{QStringLiteral("统计内容"), XlsxWorkbook::Kind::Text, qMin(valueWidth, 60.0)},
                       {QStringLiteral("统计结果"), XlsxWorkbook::Kind::Integer, 12},
                       {QStringLiteral("统计结果/总数*100"), XlsxWorkbook::Kind::Share, 20}});
    for (const StatisticsCount::Row &row : result.rows) {
        book.text(0, row.value.isEmpty() ? QStringLiteral("（空白）") : row.value);
        book.number(1, double(row.count));
        book.number(2, row.share.toDouble());
        book.nextRow();
    }
    book.text(0, QStringLiteral("合计"));
    book.number(1, double(result.total));
    book.number(2, result.total > 0 ? 100 : 0);
    book.nextRow();
    return book.finish();
}

} // namespace StatisticsWorkbook
