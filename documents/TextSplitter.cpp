#include "TextSplitter.h"

#include <QStringView>
#include <vector>

namespace TextSplitter {

int units(char32_t c)
{
    // East Asian Wide and Fullwidth ranges, and the punctuation a Song face draws full width.
    const bool wide =
        (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD) ||
        c == 0x2014 || c == 0x2015 || c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D ||
        c == 0x2026 || c == 0x2030 || c == 0x2103 || c == 0x2116 || (c >= 0x2160 && c <= 0x217F) ||
        (c >= 0x2190 && c <= 0x2199) || (c >= 0x2460 && c <= 0x24FF) || (c >= 0x2500 && c <= 0x257F) ||
        (c >= 0x25A0 && c <= 0x25FF) || (c >= 0x2605 && c <= 0x2606) || c == 0x00D7 || c == 0x00F7;
    return wide ? 2 : 1;
}

namespace {

// Wraps one line without line breaks into display lines.
void wrap(QStringView line, QStringList &out)
{
    // Code points with their position in the line, so surrogate pairs stay whole.
    std::vector<char32_t> cps;
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < line.size();) {
        char32_t c = line.at(i).unicode();
        qsizetype len = 1;
        if (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
            len = 2;
        }
        cps.push_back(c);
        at.push_back(i);
        i += len;
    }
    at.push_back(line.size());
    const size_t n = cps.size();
    size_t start = 0;
    while (start < n) {
        int width = 0;
        size_t breakAt = 0; // the last place the line may end (0: none yet)
        size_t k = start;
        for (; k < n; ++k) {
            const char32_t c = cps[k];
            if (k > start && c != U' ') {
                const char32_t prev = cps[k - 1];
                if (prev == U' ' || units(c) == 2 || units(prev) == 2)
                    breakAt = k;
            }
            if (c == U' ') { // spaces never wrap: they hang at the end of the line
                ++width;
                continue;
            }
            const int w = units(c);
            if (width + w > lineUnits && k > start)
                break;
            width += w;
        }
        if (k == n) {
            out << line.mid(at[start], at[n] - at[start]).toString();
            return;
        }
        const size_t end = breakAt > start ? breakAt : k;
        out << line.mid(at[start], at[end] - at[start]).toString();
        start = end;
    }
}

} // namespace

QStringList displayLines(const QString &text)
{
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text.at(i) != QLatin1Char('\r') && text.at(i) != QLatin1Char('\n'))
            continue;
        if (i == n && begin == n)
            break; // the text ended with a line break (or is empty): no further line
        const QStringView line = QStringView(text).mid(begin, i - begin);
        if (line.isEmpty())
            lines << QString();
        else
            wrap(line, lines);
        if (i < n && text.at(i) == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        begin = i + 1;
    }
    return lines;
}

std::pair<QString, QString> SplitLongText(const QString &text)
{
    const QStringList lines = displayLines(text);
    QString first, second;
    for (int i = 0; i < lines.size(); ++i)
        (i < firstPartLines ? first : second) += lines.at(i) + QStringLiteral("\r\n");
    return {first, second};
}

} // namespace TextSplitter
