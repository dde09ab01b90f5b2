#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

// A money amount with exactly four decimal places, held as a whole number of ten-thousandths, so sums
// are exact. The database stores it as REAL; fromDouble() rounds to the nearest ten-thousandth.
//
// A REAL holds every amount of up to fifteen digits exactly enough to come back as the same
// ten-thousandths, so the program keeps amounts within ±99,999,999,999.9999 (MaxUnits): a larger one
// would come back as another amount (99999999999999.9999 as 100000000000000). Typed amounts beyond it
// are refused, and a stored value beyond it (or no number at all) is reported instead of read.
class Currency
{
public:
    static constexpr qint64 MaxUnits = 999'999'999'999'999;

    Currency() = default;
    static Currency fromUnits(qint64 tenThousandths)
    {
        Currency c;
        c.m_units = tenThousandths;
        return c;
    }
    static Currency fromDouble(double value); // the value must be within range (fromStored checks)
    // A stored REAL as an amount; nullopt for what no amount of the range comes back as (NaN, infinity,
    // 1e308, 100000000000000).
    static std::optional<Currency> fromStored(double value);
    // Why a text is no amount.
    enum class Fault { None, NotAnAmount, TooLarge, TooManyDecimals };
    // Accepts "12", "-3.5", "1,234.5678", "0.0001": at most four decimals (zeros after the fourth add
    // nothing and are taken: "1.50000"), thousands separators only between groups of three digits
    // ("1,2,3" is no amount). Empty text, anything else, an amount beyond the range and a fifth decimal
    // that is not zero give nullopt; *fault then tells which (TooLarge, TooManyDecimals, else
    // NotAnAmount).
    static std::optional<Currency> parse(const QString &text, Fault *fault = nullptr);
    // The most decimals an amount keeps.
    static constexpr int Decimals = 4;
    // The largest amount, as the messages name it: "99999999999.9999".
    static QString maxText();

    bool isInRange() const { return m_units >= -MaxUnits && m_units <= MaxUnits; }

    qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / 10000.0; }
    // "12.5" (no trailing zeros) and "12.5000" (always four decimals).
    QString toString() const;
    QString toFixedString() const;

    Currency operator+(Currency other) const { return fromUnits(m_units + other.m_units); }
    Currency &operator+=(Currency other)
    {
        m_units += other.m_units;
        return *this;
    }
    bool operator==(const Currency &other) const = default;

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Currency)
