// Splitting long free texts into the 31 lines of the first box and the rest.

#include "documents/TextSplitter.h"

#include <QtTest>

class TestTextSplitter : public QObject
{
    Q_OBJECT
private slots:
    void displayLines_data();
    void displayLines();
    void splitsAfterLine31_data();
    void splitsAfterLine31();
};

namespace {

QString repeat(const QString &s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

QString numberedLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void TestTextSplitter::displayLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    const QString cjk37 = repeat(QStringLiteral("鉴"), 37);
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("one line") << QStringLiteral("水稻育种") << QStringList{QStringLiteral("水稻育种")};
    QTest::newRow("trailing break adds no line")
        << QStringLiteral("甲\r\n") << QStringList{QStringLiteral("甲")};
    QTest::newRow("CR, LF and CR LF each end a line")
        << QStringLiteral("甲\r乙\n丙\r\n丁") << QStringList{"甲", "乙", "丙", "丁"};
    QTest::newRow("an empty line between breaks")
        << QStringLiteral("甲\n\n乙") << QStringList{"甲", "", "乙"};
    QTest::newRow("37 Chinese characters fill a line") << cjk37 << QStringList{cjk37};
    QTest::newRow("the 38th wraps") << cjk37 + QStringLiteral("定")
                                    << QStringList{cjk37, QStringLiteral("定")};
    QTest::newRow("74 letters fill a line")
        << repeat(QStringLiteral("a"), 74) << QStringList{repeat("a", 74)};
    QTest::newRow("a word longer than a line is cut")
        << repeat(QStringLiteral("a"), 80) << QStringList{repeat("a", 74), repeat("a", 6)};
    // 14 words of five letters and a space: 84 units; the line ends after the 12th word's space.
    QTest::newRow("wraps at a space, the space stays on the line")
        << repeat(QStringLiteral("abcde "), 14).trimmed()
        << QStringList{repeat(QStringLiteral("abcde "), 12), QStringLiteral("abcde abcde")};
    QTest::newRow("breaks between a Chinese character and a word")
        << repeat(QStringLiteral("鉴"), 36) + QStringLiteral("GPS")
        << QStringList{repeat(QStringLiteral("鉴"), 36), QStringLiteral("GPS")};
    QTest::newRow("full-width punctuation counts two")
        << repeat(QStringLiteral("，"), 38)
        << QStringList{repeat(QStringLiteral("，"), 37), QStringLiteral("，")};
    // Where Chinese text meets Latin letters or digits, word processors add a gap of up to a quarter
    // of a character; each such meeting costs half a unit, so the line still fits its box.
    QTest::newRow("digits after 70 units of Chinese wrap with their gap")
        << repeat(QStringLiteral("鉴"), 35) + QStringLiteral("1234")
        << QStringList{repeat(QStringLiteral("鉴"), 35), QStringLiteral("1234")};
    QTest::newRow("a mixed line within its gaps stays whole")
        << repeat(QStringLiteral("鉴"), 33) + QStringLiteral("2021年")
        << QStringList{repeat(QStringLiteral("鉴"), 33) + QStringLiteral("2021年")};
    // 72 units and nine meetings: a whole line without the gaps, 4.5 units too long with them.
    QTest::newRow("every meeting counts")
        << QStringLiteral("新增产值3.5亿元，新增利税4200万元，推广23.6万亩，亩产652.3公斤，增产8.7%")
        << QStringList{QStringLiteral("新增产值3.5亿元，新增利税4200万元，推广23.6万亩，亩产652.3公斤，增产"),
                       QStringLiteral("8.7%")};
    QTest::newRow("punctuation takes no gap")
        << repeat(QStringLiteral("，"), 35) + QStringLiteral("1234")
        << QStringList{repeat(QStringLiteral("，"), 35) + QStringLiteral("1234")};
    QTest::newRow("a space takes no gap")
        << repeat(QStringLiteral("鉴"), 34) + QStringLiteral(" GPS ")
        << QStringList{repeat(QStringLiteral("鉴"), 34) + QStringLiteral(" GPS ")};
    // Chinese line breaking: closing punctuation never begins a line, opening never ends one.
    QTest::newRow("a full stop takes the last character along")
        << repeat(QStringLiteral("鉴"), 37) + QStringLiteral("。")
        << QStringList{repeat(QStringLiteral("鉴"), 36), QStringLiteral("鉴。")};
    QTest::newRow("an opening bracket goes to the next line")
        << repeat(QStringLiteral("鉴"), 36) + QStringLiteral("（鉴）")
        << QStringList{repeat(QStringLiteral("鉴"), 36), QStringLiteral("（鉴）")};
    const QString extB = QString::fromUcs4(U"\U00020000");
    QTest::newRow("a character outside the basic plane stays whole")
        << repeat(QStringLiteral("鉴"), 36) + extB + extB
        << QStringList{repeat(QStringLiteral("鉴"), 36) + extB, extB};
}

void TestTextSplitter::displayLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextSplitter::displayLines(text), lines);
}

void TestTextSplitter::splitsAfterLine31_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("firstLines");
    QTest::addColumn<QString>("second");

    QTest::newRow("empty text, two empty parts") << QString() << 0 << QString();
    QTest::newRow("30 lines") << numberedLines(30) << 30 << QString();
    QTest::newRow("exactly 31 lines, the second part empty") << numberedLines(31) << 31 << QString();
    QTest::newRow("the 32nd line opens the second part")
        << numberedLines(32) << 31 << QStringLiteral("第32行\r\n");
    QTest::newRow("31 lines and a trailing break")
        << numberedLines(31) + QStringLiteral("\r\n") << 31 << QString();
    QTest::newRow("wrapped lines count too")
        << repeat(QStringLiteral("鉴"), 31 * 37 + 2) << 31 << QStringLiteral("鉴鉴\r\n");
}

void TestTextSplitter::splitsAfterLine31()
{
    QFETCH(QString, text);
    QFETCH(int, firstLines);
    QFETCH(QString, second);
    const auto [first, rest] = TextSplitter::SplitLongText(text);
    QCOMPARE(first.count(QStringLiteral("\r\n")), firstLines);
    QVERIFY(first.isEmpty() || first.endsWith(QStringLiteral("\r\n")));
    QCOMPARE(rest, second);
    // Nothing is lost or doubled: the parts hold the text's lines in order.
    QCOMPARE(QString(first + rest).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(QString()),
             TextSplitter::displayLines(text).join(QString()));
}

QTEST_APPLESS_MAIN(TestTextSplitter)
#include "tst_textsplitter.moc"
