// The chart and the report as painted without a window: the pie's geometry, where the labels go, the
// PNG, and the report's pages read back from the PDF.

#include "statistics/PieChart.h"
#include "statistics/StatisticsReport.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <numeric>

using StatisticsCount::Result;
using StatisticsCount::Row;

class TestStatisticsPainting : public QObject
{
    Q_OBJECT
private slots:
    void sliceAnglesAreProportional_data();
    void sliceAnglesAreProportional();
    void labelsKeepClearOfEachOtherAndThePie_data();
    void labelsKeepClearOfEachOtherAndThePie();
    void chartIsWrittenAsPng();
    void reportPagesTwoColumns();
};

namespace {

// A result of n rows whose counts follow a pattern; long names when asked.
Result result(const QVector<qint64> &counts, bool longNames = false)
{
    Result r;
    for (int i = 0; i < counts.size(); ++i) {
        const QString name =
            longNames ? QStringLiteral("澄岭省第%1高新技术产业开发区管理委员会科技发展局").arg(i + 1)
                      : QStringLiteral("地区%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        r.rows.append(Row{name, counts.at(i), QString()});
        r.total += counts.at(i);
    }
    for (Row &row : r.rows)
        row.share = StatisticsCount::shareText(row.count, r.total);
    return r;
}

QVector<qint64> pattern(int n, int seed)
{
    QVector<qint64> counts;
    for (int i = 0; i < n; ++i)
        counts << 1 + (i * 37 + seed) % 50 + (i % 7 == 0 ? 400 : 0);
    return counts;
}

} // namespace

void TestStatisticsPainting::sliceAnglesAreProportional_data()
{
    QTest::addColumn<QVector<qint64>>("counts");
    QTest::newRow("one") << QVector<qint64>{5};
    QTest::newRow("thirds") << QVector<qint64>{1, 1, 1};
    QTest::newRow("one and two") << QVector<qint64>{1, 2};
    QTest::newRow("a sliver beside a giant") << QVector<qint64>{1, 99999, 3, 7};
    QTest::newRow("thirty") << pattern(30, 3);
    QTest::newRow("four hundred and fifty") << pattern(450, 11);
}

void TestStatisticsPainting::sliceAnglesAreProportional()
{
    QFETCH(QVector<qint64>, counts);
    const QVector<PieChart::SliceAngle> angles = PieChart::sliceAngles(counts);
    QCOMPARE(angles.size(), counts.size());
    const double total = std::accumulate(counts.cbegin(), counts.cend(), 0.0);
    double sum = 0, next = 0;
    for (int i = 0; i < counts.size(); ++i) {
        QVERIFY(qAbs(angles.at(i).start - next) < 1e-9); // each slice begins where the last ended
        QVERIFY(qAbs(angles.at(i).span - 360.0 * counts.at(i) / total) < 1e-9);
        sum += angles.at(i).span;
        next = angles.at(i).start + angles.at(i).span;
    }
    QVERIFY(qAbs(sum - 360.0) < 1e-9);
    QVERIFY(qAbs(next - 360.0) < 1e-9);
}

void TestStatisticsPainting::labelsKeepClearOfEachOtherAndThePie_data()
{
    QTest::addColumn<QVector<qint64>>("counts");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<QSize>("size");
    QTest::newRow("three, PNG") << QVector<qint64>{625, 657, 651} << false << QSize(1600, 1000);
    QTest::newRow("thirty, PNG") << pattern(30, 5) << false << QSize(1600, 1000);
    QTest::newRow("thirty, window") << pattern(30, 9) << false << QSize(1100, 470);
    QTest::newRow("thirty long names, window") << pattern(30, 2) << true << QSize(1100, 470);
    QTest::newRow("thirty equal, small window") << QVector<qint64>(30, 4) << false << QSize(700, 420);
    QTest::newRow("one giant and twenty-nine slivers")
        << (QVector<qint64>{5000} + QVector<qint64>(29, 1)) << false << QSize(1100, 470);
    QTest::newRow("forty-five, PNG") << pattern(45, 1) << false << QSize(1600, 1000);
    QTest::newRow("four hundred and fifty, window") << pattern(450, 7) << false << QSize(1100, 470);
}

void TestStatisticsPainting::labelsKeepClearOfEachOtherAndThePie()
{
    QFETCH(QVector<qint64>, counts);
    QFETCH(bool, longNames);
    QFETCH(QSize, size);
    const Result r = result(counts, longNames);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    const PieChart::Layout layout =
        PieChart::layout(QStringLiteral("2025年澄岭省科技成果鉴定按[分类]统计结果图"), r, area);

    QVERIFY(QFontMetricsF(layout.titleFont).inFontUcs4(U'澄')); // a face with Chinese glyphs
    QCOMPARE(layout.angles.size(), counts.size());              // every slice is drawn
    QVERIFY(area.contains(layout.top));
    const int labelled = int(std::min<qsizetype>(counts.size(), PieChart::MaxLabels));
    QCOMPARE(layout.labels.size(), labelled);

    // The labelled slices are the largest ones, each once.
    QVector<int> slices;
    for (const PieChart::Label &label : layout.labels)
        slices << label.slice;
    std::sort(slices.begin(), slices.end());
    QVERIFY(std::adjacent_find(slices.cbegin(), slices.cend()) == slices.cend());
    qint64 smallestLabelled = std::numeric_limits<qint64>::max();
    for (int s : slices)
        smallestLabelled = std::min(smallestLabelled, counts.at(s));
    for (int i = 0; i < counts.size(); ++i)
        if (!slices.contains(i))
            QVERIFY(counts.at(i) <= smallestLabelled);

    for (qsizetype i = 0; i < layout.labels.size(); ++i) {
        const PieChart::Label &label = layout.labels.at(i);
        QVERIFY2(area.contains(label.box), qPrintable(label.text));
        QVERIFY(!label.box.intersects(layout.titleBox) && !label.box.intersects(layout.noteBox));
        for (qsizetype j = i + 1; j < layout.labels.size(); ++j)
            QVERIFY2(!label.box.intersects(layout.labels.at(j).box),
                     qPrintable(label.text + QStringLiteral(" / ") + layout.labels.at(j).text));
        // Neither the label nor its line, once off the rim, covers the pie.
        for (int k = 0; k <= 20; ++k)
            for (int m = 0; m <= 4; ++m) {
                const QPointF p(label.box.left() + label.box.width() * k / 20.0,
                                label.box.top() + label.box.height() * m / 4.0);
                QVERIFY2(!layout.covers(p), qPrintable(label.text));
            }
        QVERIFY(label.leader.size() >= 3);
        for (qsizetype s = 1; s + 1 < label.leader.size(); ++s)
            for (int k = 0; k <= 40; ++k) {
                const QPointF p =
                    label.leader.at(s) + (label.leader.at(s + 1) - label.leader.at(s)) * (k / 40.0);
                QVERIFY2(!layout.covers(p), qPrintable(label.text));
            }
    }
}

void TestStatisticsPainting::chartIsWrittenAsPng()
{
    QTemporaryDir dir;
    const Result r = result(pattern(12, 4));
    const QString path = dir.filePath(QStringLiteral("统计图.png"));
    QCOMPARE(PieChart::writePng(path, QStringLiteral("统计结果图"), r, QSize(800, 500)), QString());
    const QImage written(path);
    QCOMPARE(written.size(), QSize(800, 500));
    // The slices are painted in their colours: the first one shows just right of twelve o'clock.
    const PieChart::Layout layout = PieChart::layout(QStringLiteral("统计结果图"), r, QRectF(0, 0, 800, 500));
    const QPoint inFirst =
        (layout.centre() + QPointF(layout.top.width() * 0.05, -layout.top.height() * 0.3)).toPoint();
    const QColor seen = written.pixelColor(inFirst);
    QVERIFY2(qAbs(seen.hue() - PieChart::sliceColor(0).hue()) < 12, qPrintable(seen.name()));

    const QString nowhere = dir.filePath(QStringLiteral("没有的文件夹/统计图.png"));
    QVERIFY(!PieChart::writePng(nowhere, QStringLiteral("统计结果图"), r).isEmpty());
    QVERIFY(!QFileInfo::exists(nowhere));
}

namespace {

struct Word
{
    int page;
    double x0, y0, x1, y1;
    QString text;
};

// The words of a PDF with their boxes (pdftotext -bbox), and each page's size.
QVector<Word> pdfWords(const QString &pdf, QVector<QSizeF> *pages)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<Word> words;
    // Each page tag is followed by the words of that page.
    auto it = page.globalMatch(html);
    QVector<QRegularExpressionMatch> tags;
    while (it.hasNext())
        tags << it.next();
    for (qsizetype i = 0; i < tags.size(); ++i) {
        pages->append(QSizeF(tags.at(i).captured(1).toDouble(), tags.at(i).captured(2).toDouble()));
        const qsizetype from = tags.at(i).capturedEnd();
        const qsizetype to = i + 1 < tags.size() ? tags.at(i + 1).capturedStart() : html.size();
        auto w = word.globalMatch(html.mid(from, to - from));
        while (w.hasNext()) {
            const QRegularExpressionMatch m = w.next();
            words.append({int(i), m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
        }
    }
    return words;
}

} // namespace

void TestStatisticsPainting::reportPagesTwoColumns()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils (pdftotext) is not installed; scripts/setup installs it");
    Result r;
    for (int i = 1; i <= 200; ++i) {
        r.rows.append(Row{QStringLiteral("值%1").arg(i, 3, 10, QLatin1Char('0')), 1000 + i, QString()});
        r.total += 1000 + i;
    }
    for (Row &row : r.rows)
        row.share = StatisticsCount::shareText(row.count, r.total);
    const QString title = QStringLiteral("2025年澄岭省科技成果鉴定按[分类]统计结果表");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(StatisticsReport(title, r).writePdf(pdf), QString());

    QVector<QSizeF> sizes;
    const QVector<Word> words = pdfWords(pdf, &sizes);
    const int pages = int(sizes.size());
    QVERIFY2(pages >= 2, "200 rows take more than one page");
    for (const QSizeF &size : sizes) // A4 portrait
        QVERIFY(qAbs(size.width() - 595.3) < 1 && qAbs(size.height() - 841.9) < 1);
    auto onPage = [&](int page, const std::function<bool(const Word &)> &test) {
        return std::count_if(words.cbegin(), words.cend(),
                             [&](const Word &w) { return w.page == page && test(w); });
    };

    // The header at the top of each column: left and right on every page, and on the last page on the
    // right too when the lines go on there.
    QVector<QVector<double>> headers(pages); // per page, the x of each 序号
    for (const Word &w : words)
        if (w.text == QStringLiteral("序号"))
            headers[w.page] << w.x0;
    for (int pg = 0; pg < pages; ++pg) {
        const double half = sizes.at(pg).width() / 2;
        const QVector<double> &h = headers.at(pg);
        QVERIFY(h.size() == 2 || (pg == pages - 1 && h.size() == 1));
        QVERIFY(h.at(0) < half && (h.size() == 1 || h.at(1) >= half));
        QCOMPARE(onPage(pg, [&](const Word &w) { return w.text == QStringLiteral("页码：%1").arg(pg + 1); }),
                 1);
        QCOMPARE(onPage(pg, [](const Word &w) { return w.text.startsWith(QStringLiteral("打印时间：")); }),
                 1);
        QCOMPARE(onPage(pg, [](const Word &w) { return w.text.contains(QStringLiteral("统计结果表")); }),
                 pg == 0 ? 1 : 0); // the title once, on the first page
    }

    // Every line in reading order (page, column, height): its first field (the running number, or 合计
    // in the summary) and its count.
    struct Line
    {
        int page, column;
        double y;
        QString first, count;
    };
    QVector<Line> lines;
    for (const Word &w : words) {
        const double half = sizes.at(w.page).width() / 2;
        const int column = w.x0 < half ? 0 : 1;
        const double header = headers.at(w.page).value(column, -1000);
        const bool number = w.x0 > header - 10 && w.x0 < header + 24 && w.text != QStringLiteral("序号") &&
                            !w.text.startsWith(QStringLiteral("打印时间"));
        if (!number && w.text != QStringLiteral("合计"))
            continue;
        QString count;
        for (const Word &v : words)
            if (v.page == w.page && qAbs(v.y0 - w.y0) < 2 && (v.x0 < half) == (column == 0) &&
                v.x0 > w.x0 + 60 && !v.text.endsWith(QLatin1Char('%')))
                count = v.text;
        lines.append({w.page, column, w.y0, w.text, count});
    }
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return std::tie(a.page, a.column, a.y) < std::tie(b.page, b.column, b.y);
    });
    QCOMPARE(lines.size(), 201);
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(lines.at(i).first, QString::number(i + 1));
        QCOMPARE(lines.at(i).count, QString::number(1000 + i + 1));
    }
    // The summary follows the last row: 合计 and the number of rows.
    QCOMPARE(lines.last().first, QStringLiteral("合计"));
    QCOMPARE(lines.last().count, QStringLiteral("200"));
    QCOMPARE(lines.last().page, pages - 1);
    // Shares carry their sign.
    QVERIFY(std::any_of(words.cbegin(), words.cend(),
                        [&](const Word &w) { return w.text == r.rows.first().share + QLatin1Char('%'); }));
}

QTEST_MAIN(TestStatisticsPainting)
#include "tst_statisticspainting.moc"
