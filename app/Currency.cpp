#include "Currency.h"

#include <QStringList>

#include <cmath>

Currency Currency::fromDouble(double value)
{
    return fromUnits(std::llround(value * 10000.0));
}

std::optional<Currency> Currency::fromStored(double value)
{
    // Compared before the rounding, which is undefined for what an int64 cannot hold.
    if (!std::isfinite(value) || std::fabs(value) * 10000.0 > double(MaxUnits) + 0.5)
        return std::nullopt;
    const Currency c = fromDouble(value);
    return c.isInRange() ? std::optional<Currency>(c) : std::nullopt;
}

QString Currency::maxText()
{
    return fromUnits(MaxUnits).toFixedString();
}

std::optional<Currency> Currency::parse(const QString &input, Fault *fault)
{
    Fault ignored;
    Fault &why = fault ? *fault : ignored;
    why = Fault::NotAnAmount;
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1);
    }
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? text : text.left(dot);
    QString frac = dot < 0 ? QString() : text.mid(dot + 1);
    if (whole.contains(QLatin1Char(','))) {
        // Thousands separators stand between groups of three digits, the first group one to three.
        const QStringList groups = whole.split(QLatin1Char(','));
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups.at(i).isEmpty() || groups.at(i).size() > 3 || (i > 0 && groups.at(i).size() != 3))
                return std::nullopt;
        whole = groups.join(QString());
    }
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    for (QChar c : whole + frac)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Zeros beyond the fourth decimal change nothing; any other digit there would be lost.
    while (frac.size() > Decimals && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (frac.size() > Decimals) {
        why = Fault::TooManyDecimals;
        return std::nullopt;
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Fifteen digits of ten-thousandths at most: eleven before the point.
    if (whole.size() > 11) {
        why = Fault::TooLarge;
        return std::nullopt;
    }
    qint64 units = whole.isEmpty() ? 0 : whole.toLongLong() * 10000;
    units += frac.isEmpty() ? 0 : frac.leftJustified(4, QLatin1Char('0')).toLongLong();
    why = Fault::None;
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
