#include "ListWorkbook.h"

#include "ListSearch.h"
#include "app/Currency.h"
#include "app/Query.h"
#include "app/XlsxWorkbook.h"

namespace ListWorkbook {

namespace {

XlsxWorkbook::Kind kindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
        return XlsxWorkbook::Kind::Integer;
    case FieldKind::Currency:
    case FieldKind::Real:
        return XlsxWorkbook::Kind::Money;
    case FieldKind::Date:
        return XlsxWorkbook::Kind::Date;
    default:
        return XlsxWorkbook::Kind::Text;
    }
}

// Wide enough for the longer half of the name (the header wraps at the name's parts) and for the values of
// the first rows, within bounds that keep many columns in view; 成果名称 may take more.
double widthOf(const Query &list, const ListSearch::Column &column)
{
    double width = 0;
    const qsizetype part = column.name.indexOf(QLatin1Char('_'));
    if (part > 0)
        width = qMax(XlsxWorkbook::displayWidth(column.name.left(part)),
                     XlsxWorkbook::displayWidth(column.name.mid(part + 1)));
    else
        width = XlsxWorkbook::displayWidth(column.name);
    width += 3; // the filter button
    switch (column.kind) {
    case FieldKind::Date:
        return qMax(width, 11.0);
    case FieldKind::Currency:
    case FieldKind::Real:
        return qMax(width, 14.0);
    case FieldKind::Integer:
        return qMax(width, 8.0);
    default:
        break;
    }
    const int sample = qMin(list.recordCount(), 200);
    double content = 0;
    for (int row = 0; row < sample; ++row)
        content = qMax(content, XlsxWorkbook::displayWidth(list.utf8At(row, column.position)));
    const double limit = column.name == QStringLiteral("成果名称") ? 60 : 40;
    return qBound(6.0, qMax(width, content + 2), limit);
}

} // namespace

Titles titles(List list, const QString &year, const ListSearch::SearchTexts &search)
{
    QString sheet, title;
    switch (list) {
    case List::Main:
        sheet = year + QStringLiteral("年度科技成果");
        title = year + QStringLiteral("年度科技成果列表");
        break;
    case List::Recycle:
        sheet = year + QStringLiteral("年度回收站");
        title = year + QStringLiteral("年度回收站中的科技成果");
        break;
    case List::Unappraised:
        sheet = year + QStringLiteral("年度未鉴定科技成果");
        title = year + QStringLiteral("年度未鉴定科技成果");
        break;
    }
    if (search.isFilled()) {
        sheet += QStringLiteral("（检索结果）");
        title += QStringLiteral("（检索：") + search.column + QLatin1Char(' ') + search.op +
                 QLatin1Char(' ') + search.value + QStringLiteral("）");
    }
    return {sheet, title};
}

QString suggestedFileName(const QString &title)
{
    QString name = title;
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    return name + QStringLiteral(".xlsx");
}

QString write(const Query &list, const Titles &titles, const QString &path)
{
    const QVector<ListSearch::Column> run = ListSearch::descriptiveRun(list);
    if (run.isEmpty())
        return QStringLiteral("列表没有打开，没有可导出的内容");
    QVector<XlsxWorkbook::Column> columns;
    for (const ListSearch::Column &c : run)
        columns.append({c.name, kindOf(c.kind), widthOf(list, c)});
    XlsxWorkbook book(path, titles.sheet, titles.title + QStringLiteral("，共 %1 项").arg(list.recordCount()),
                      columns);
    const int rows = list.recordCount();
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < run.size(); ++c) {
            const ListSearch::Column &column = run.at(c);
            switch (column.kind) {
            case FieldKind::Integer:
            case FieldKind::Currency:
            case FieldKind::Real:
                if (const std::optional<double> n = list.numberAt(row, column.position))
                    book.number(c,
                                column.kind == FieldKind::Integer ? *n : Currency::fromDouble(*n).toDouble());
                else
                    book.text(c, list.utf8At(row, column.position));
                break;
            case FieldKind::Date:
                if (const QByteArrayView stored = list.utf8At(row, column.position); !stored.isNull())
                    book.storedDate(c, stored);
                else
                    book.text(c, list.displayTextAt(row, column.position));
                break;
            default:
                if (const QByteArrayView stored = list.utf8At(row, column.position); !stored.isNull())
                    book.text(c, stored);
                else
                    book.text(c, list.textAt(row, column.position)); // a number in a text column
            }
        }
        book.nextRow();
    }
    return book.finish();
}

} // namespace ListWorkbook
