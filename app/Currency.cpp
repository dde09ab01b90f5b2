#include "Currency.h"

#include <cmath>

Currency Currency::fromDouble(double value)
{
    return fromUnits(std::llround(value * 10000.0));
}

std::optional<Currency> Currency::parse(const QString &input)
{
    QString text = input.trimmed();
    text.remove(QLatin1Char(','));
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1);
    }
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    if ((whole.isEmpty() && frac.isEmpty()) || frac.size() > 4 || whole.size() > 14)
        return std::nullopt;
    for (QChar c : whole + frac)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    qint64 units = whole.isEmpty() ? 0 : whole.toLongLong() * 10000;
    units += frac.isEmpty() ? 0 : frac.leftJustified(4, QLatin1Char('0')).toLongLong();
    return fromUnits(negative ? -units : units);
}

namespace {

// Writes the amount with four decimals into a buffer, right to left; returns the start.
char *formatUnits(qint64 units, char *end)
{
    // The magnitude as unsigned, so the most negative amount does not overflow.
    quint64 a = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    char *p = end;
    for (int i = 0; i < 4; ++i) {
        *--p = char('0' + a % 10);
        a /= 10;
    }
    *--p = '.';
    do {
        *--p = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (units < 0)
        *--p = '-';
    return p;
}

} // namespace

QString Currency::toFixedString() const
{
    char buffer[32];
    char *end = buffer + sizeof buffer;
    const char *begin = formatUnits(m_units, end);
    return QString::fromLatin1(begin, end - begin);
}

QString Currency::toString() const
{
    char buffer[32];
    char *end = buffer + sizeof buffer;
    const char *begin = formatUnits(m_units, end);
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    return QString::fromLatin1(begin, end - begin);
}
