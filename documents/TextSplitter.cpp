#include "TextSplitter.h"

#include <QStringView>
#include <string_view>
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

// Widths in quarters of a full-width character: a full-width character 4, any other 2, and the gap a
// word processor puts between Chinese text and Latin letters or digits (autospace) 1. LibreOffice's gap
// is a fifth of a full-width character, Word's no wider than a quarter.
constexpr int wideWidth = 4, narrowWidth = 2, gapWidth = 1, lineWidth = lineUnits * 2;

// Chinese, Japanese and Korean letters: the text on one side of an autospace gap.
bool cjkLetter(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x3041 && c <= 0x30FA) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// Latin (and other half-width) letters and digits: the text on the other side of the gap. Punctuation
// and spaces take no gap.
bool narrowLetterOrDigit(char32_t c)
{
    return units(c) == 1 && QChar::isLetterOrNumber(c);
}

bool autospaced(char32_t a, char32_t b)
{
    return (cjkLetter(a) && narrowLetterOrDigit(b)) || (narrowLetterOrDigit(a) && cjkLetter(b));
}

// Closing punctuation never begins a line and opening punctuation never ends one, as word processors
// keep them (and a line cut there would print "，" at the start of the next line).
bool noLineStart(char32_t c)
{
    static const std::u32string_view closing =
        U"!%),.:;?]}¢°·’”›℃∶、。〃〆〉》」』】〕〗〙〛〞﹚﹜！＂％＇），．：；？］｝～｡｣､";
    return closing.find(c) != std::u32string_view::npos;
}

bool noLineEnd(char32_t c)
{
    static const std::u32string_view opening = U"$(£¥‘“‹〈《「『【〔〖〘〚〝﹙﹛＄（［｛￡￥｢";
    return opening.find(c) != std::u32string_view::npos;
}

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
                if ((prev == U' ' || units(c) == 2 || units(prev) == 2) && !noLineStart(c) &&
                    !noLineEnd(prev))
                    breakAt = k;
            }
            if (c == U' ') { // spaces never wrap: they hang at the end of the line
                width += narrowWidth;
                continue;
            }
            const int w = (units(c) == 2 ? wideWidth : narrowWidth) +
                          (k > start && autospaced(cps[k - 1], c) ? gapWidth : 0);
            if (width + w > lineWidth && k > start)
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
