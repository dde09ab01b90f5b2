#include "DateText.h"

#include <QRegularExpression>

namespace DateText {

QDate parse(const QString &input)
{
    const QString text = input.trimmed();
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})[/.\\-](\\d{1,2})[/.\\-](\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = separated.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString toStored(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString toShown(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/M/d")) : QString();
}

QString storedToShown(const QString &stored)
{
    // Read by hand: lists and documents convert every date they show, and QDate's format parser costs
    // more than the rest of a cell's work.
    if (stored.size() < 10)
        return stored;
    const auto digit = [&](int i) { return stored.at(i).unicode() - u'0'; };
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (digit(i) < 0 || digit(i) > 9)
            return stored;
    if (stored.at(4) != QLatin1Char('-') || stored.at(7) != QLatin1Char('-'))
        return stored;
    const int year = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const int month = digit(5) * 10 + digit(6);
    const int day = digit(8) * 10 + digit(9);
    if (!QDate::isValid(year, month, day))
        return stored;
    return QString::number(year) + QLatin1Char('/') + QString::number(month) + QLatin1Char('/') +
           QString::number(day);
}

} // namespace DateText
