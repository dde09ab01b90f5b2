#include "PieChart.h"

#include "app/WholeFile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace PieChart {

namespace {

constexpr double Tilt = 0.52;  // height of the top face over its width
constexpr double Depth = 0.12; // height of the rim over the width

QFont chartFont(double pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"),
                   QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Qt measures arcs counter-clockwise from three o'clock; the chart clockwise from twelve.
double qtAngle(double clockDegrees)
{
    return 90.0 - clockDegrees;
}

struct Geometry
{
    double cx = 0, cy = 0, rx = 0, ry = 0, depth = 0;

    // A point of the top face's rim at a clock angle, pushed out by `out` and, on the near half, down
    // onto the rim band by `down` of the depth.
    QPointF rim(double clock, double out = 0, double down = 0) const
    {
        const double t = qtAngle(clock) * M_PI / 180.0;
        const double s = std::sin(t);
        return {cx + (rx + out) * std::cos(t), cy - (ry + out) * s + (s < 0 ? depth * down : 0.0)};
    }
    bool covers(const QPointF &p, double margin) const
    {
        const double a = rx + margin, b = ry + margin, dx = (p.x() - cx) / a;
        const double top = (p.y() - cy) / b, bottom = (p.y() - cy - depth) / b;
        return dx * dx + top * top <= 1.0 || dx * dx + bottom * bottom <= 1.0 ||
               (std::abs(p.x() - cx) <= a && p.y() >= cy && p.y() <= cy + depth);
    }
    bool crosses(const QPointF &from, const QPointF &to, double margin) const
    {
        constexpr int Steps = 48;
        for (int i = 1; i <= Steps; ++i) {
            const double f = double(i) / Steps;
            if (covers(from + (to - from) * f, margin))
                return true;
        }
        return false;
    }
};

// One label on its way to a place: where it leads from and the heights it may take.
struct Pending
{
    int slice;
    double clock; // the middle of the slice
    bool right;
    QString text;
    double width = 0;
    QPointF anchor, elbow;
    bool overPie = false; // the elbow lies above or below the whole pie
    double desired = 0, lo = 0, hi = 0, y = 0;
};

// Heights for the labels of one side, in the order of their elbows, at least `pitch` apart and each
// within its own range; false when they do not fit.
bool spread(QVector<Pending *> &side, double pitch)
{
    const qsizetype n = side.size();
    if (n == 0)
        return true;
    std::stable_sort(side.begin(), side.end(),
                     [](const Pending *a, const Pending *b) { return a->desired < b->desired; });
    for (Pending *p : side)
        p->y = std::clamp(p->desired, p->lo, p->hi);
    for (int round = 0; round < 200; ++round) {
        for (qsizetype i = 1; i < n; ++i)
            side[i]->y = std::max(side[i]->y, side[i - 1]->y + pitch);
        for (Pending *p : side)
            p->y = std::min(p->y, p->hi);
        for (qsizetype i = n - 2; i >= 0; --i)
            side[i]->y = std::min(side[i]->y, side[i + 1]->y - pitch);
        for (Pending *p : side)
            p->y = std::max(p->y, p->lo);
        bool fits = true;
        for (qsizetype i = 0; i < n && fits; ++i)
            fits =
                side[i]->y <= side[i]->hi + 1e-6 && (i == 0 || side[i]->y - side[i - 1]->y >= pitch - 1e-6);
        if (fits)
            return true;
    }
    return false;
}

} // namespace

QVector<SliceAngle> sliceAngles(const QVector<qint64> &counts)
{
    QVector<SliceAngle> angles;
    const qint64 total = std::accumulate(counts.cbegin(), counts.cend(), qint64(0));
    if (total <= 0)
        return angles;
    qint64 before = 0;
    for (qint64 c : counts) {
        const double start = 360.0 * double(before) / double(total);
        before += c;
        angles.append({start, 360.0 * double(before) / double(total) - start});
    }
    return angles;
}

QColor sliceColor(int index)
{
    // Distinct hues that stay readable in print and beside dark text.
    static const QColor palette[] = {
        QColor(0x4E, 0x79, 0xA7), QColor(0xF2, 0x8E, 0x2B), QColor(0x59, 0xA1, 0x4F),
        QColor(0xE1, 0x57, 0x59), QColor(0x76, 0xB7, 0xB2), QColor(0xED, 0xC9, 0x48),
        QColor(0xB0, 0x7A, 0xA1), QColor(0xFF, 0x9D, 0xA7), QColor(0x9C, 0x75, 0x5F),
        QColor(0x86, 0xBC, 0xDA), QColor(0x8C, 0xD1, 0x7D), QColor(0xD3, 0x72, 0x95),
    };
    constexpr int size = int(std::size(palette));
    const QColor base = palette[index % size];
    // Further rounds change the lightness, never so far that a slice turns white or black.
    static const double factors[] = {1.0, 1.22, 0.78, 1.4};
    const double factor = factors[(index / size) % 4];
    if (factor == 1.0)
        return base;
    float h, s, l, a;
    base.getHslF(&h, &s, &l, &a);
    return QColor::fromHslF(h, s, std::clamp(float(l * factor), 0.28f, 0.8f), a);
}

QString labelText(const StatisticsCount::Row &row, qint64 total)
{
    const QString value = row.value.isEmpty() ? QStringLiteral("（空白）") : row.value;
    return value + QStringLiteral("  ") + row.share + QStringLiteral("%（") + QString::number(row.count) +
           QLatin1Char('/') + QString::number(total) + QStringLiteral("）");
}

bool Layout::covers(const QPointF &point, double margin) const
{
    const Geometry g{top.center().x(), top.center().y(), top.width() / 2, top.height() / 2, depth};
    return g.covers(point, margin);
}

Layout layout(const QString &title, const StatisticsCount::Result &result, const QRectF &area)
{
    Layout out;
    out.title = title;
    const double u = std::min(area.width() / 100.0, area.height() / 62.5);
    const double margin = std::max(6.0, 2.0 * u);
    const QRectF inner = area.adjusted(margin, margin, -margin, -margin);

    out.titleFont = chartFont(std::clamp(2.5 * u, 12.0, 40.0), true);
    const QFontMetricsF titleMetrics(out.titleFont);
    const QRectF titleNeed = titleMetrics.boundingRect(QRectF(0, 0, inner.width(), 1e6),
                                                       Qt::AlignHCenter | Qt::TextWordWrap, title);
    out.titleBox = QRectF(inner.left(), inner.top(), inner.width(), titleNeed.height());

    QVector<qint64> counts;
    for (const StatisticsCount::Row &row : result.rows)
        counts << row.count;
    out.angles = sliceAngles(counts);

    // The largest slices are labelled, at most MaxLabels. Among slices of equal size the labelled ones
    // are spread round the pie (golden-ratio steps), so that the labels do not crowd on one side.
    QVector<int> order(result.rows.size());
    std::iota(order.begin(), order.end(), 0);
    auto spreadKey = [](int i) {
        const double step = (i + 1) * 0.6180339887498949;
        return step - std::floor(step);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const qint64 ca = result.rows.at(a).count, cb = result.rows.at(b).count;
        return ca != cb ? ca > cb : spreadKey(a) < spreadKey(b);
    });
    QVector<int> labelled = order.mid(0, std::min<qsizetype>(order.size(), MaxLabels));

    out.noteFont = chartFont(std::clamp(1.5 * u, 10.0, 24.0));
    out.note = QStringLiteral("合计：%1 项，%2 个统计值").arg(result.total).arg(result.rows.size());
    if (labelled.size() < result.rows.size())
        out.note += QStringLiteral("；扇区较多，图中标注数量最多的 %1 个").arg(labelled.size());
    if (result.rows.isEmpty())
        out.note = QStringLiteral("没有统计数据");
    const double noteHeight = QFontMetricsF(out.noteFont).height();
    out.noteBox = QRectF(inner.left(), out.titleBox.bottom() + 0.4 * u, inner.width(), noteHeight);
    const QRectF plot(inner.left(), out.noteBox.bottom() + 1.5 * u, inner.width(),
                      inner.bottom() - out.noteBox.bottom() - 1.5 * u);
    if (result.rows.isEmpty() || plot.height() <= 0)
        return out;

    // Try the label size the area suggests, then smaller ones; when even the smallest does not fit,
    // the smallest labelled slice goes without a label and the sizes are tried again.
    const double largest = std::clamp(1.7 * u, 10.0, 26.0);
    while (true) {
        for (double pixels = largest; pixels >= 8.0; pixels *= 0.9) {
            const QFont font = chartFont(pixels);
            const QFontMetricsF fm(font);
            const double pitch = fm.height() * 1.2;
            const double widest = 0.27 * area.width();

            QVector<Pending> pending;
            for (int slice : std::as_const(labelled)) {
                const SliceAngle &a = out.angles.at(slice);
                const double mid = a.span >= 359.999 ? 90.0 : a.start + a.span / 2;
                Pending p;
                p.slice = slice;
                p.clock = mid;
                p.right = mid < 180.0;
                pending.append(p);
            }
            // Slices near twelve or six o'clock may have their labels on either side: the fuller side
            // gives those nearest to the upright axis to the other, until both hold about as many.
            auto offAxis = [](const Pending &p) {
                return std::min({p.clock, std::abs(180.0 - p.clock), 360.0 - p.clock});
            };
            while (true) {
                const auto rights =
                    std::count_if(pending.cbegin(), pending.cend(), [](const Pending &p) { return p.right; });
                const auto lefts = pending.size() - rights;
                if (std::abs(rights - lefts) <= 1)
                    break;
                const bool fromRight = rights > lefts;
                Pending *move = nullptr;
                for (Pending &p : pending)
                    if (p.right == fromRight && offAxis(p) <= 20.0 && (!move || offAxis(p) < offAxis(*move)))
                        move = &p;
                if (!move)
                    break;
                move->right = !move->right;
            }
            double leftWidth = 0, rightWidth = 0;
            for (Pending &p : pending) {
                const StatisticsCount::Row &row = result.rows.at(p.slice);
                p.text = labelText(row, result.total);
                if (fm.horizontalAdvance(p.text) > widest) {
                    // The value gives way; its share and count stay whole.
                    const QString suffix = p.text.mid(p.text.lastIndexOf(QStringLiteral("  ")));
                    const QString name = p.text.left(p.text.size() - suffix.size());
                    p.text =
                        fm.elidedText(name, Qt::ElideRight, widest - fm.horizontalAdvance(suffix)) + suffix;
                }
                p.width = fm.horizontalAdvance(p.text) + 1;
                double &sideWidth = p.right ? rightWidth : leftWidth;
                sideWidth = std::max(sideWidth, p.width);
            }

            // Between the pie and a label column: the elbows just off the rim, and the lines from them to
            // the labels' heights.
            const double gap = std::max(3.5 * u, 1.8 * pitch);
            const double leftSpace = leftWidth > 0 ? leftWidth + gap : u;
            const double rightSpace = rightWidth > 0 ? rightWidth + gap : u;
            const double tallest = 0.8 * plot.height() / (2.0 * Tilt + Depth);
            const double rx = std::min((plot.width() - leftSpace - rightSpace) / 2.0, tallest);
            // Smaller labels rather than a small pie.
            if (rx < std::max(4.0 * u, std::min(0.19 * area.width(), tallest)) && pixels * 0.9 >= 8.0)
                continue;
            if (rx < 4.0 * u)
                continue;
            Geometry g;
            g.rx = rx;
            g.ry = rx * Tilt;
            g.depth = rx * Depth;
            const double whole = leftSpace + 2 * rx + rightSpace;
            g.cx = plot.center().x() - whole / 2 + leftSpace + rx;
            g.cy = plot.center().y() - g.depth / 2;

            // A label may stand at the heights from which a straight line to its elbow passes the pie.
            // An elbow above or below the whole pie can also lead level to the spine beside the pie
            // and from there to any height.
            const double top = plot.top() + pitch / 2, bottom = plot.bottom() - pitch / 2;
            const double clearance = std::max(2.0, 0.3 * u);
            const double step = pitch / 4;
            auto spineOf = [&](const Pending &p) {
                return g.cx + (p.right ? 1.0 : -1.0) * (g.rx + 0.5 * gap);
            };
            auto kneeOf = [&](const Pending &p) {
                return g.cx + (p.right ? 1.0 : -1.0) * (g.rx + 0.75 * gap);
            };
            auto direct = [&](const Pending &p, double y) {
                return !g.crosses(p.elbow, QPointF(kneeOf(p), y), clearance);
            };
            bool placed = true;
            QVector<Pending *> left, right;
            for (Pending &p : pending) {
                p.anchor = g.rim(p.clock, 0, 0.5);
                p.elbow = g.rim(p.clock, 0.35 * gap, 1.0);
                p.overPie = p.elbow.y() < g.cy - g.ry - 2 * clearance ||
                            p.elbow.y() > g.cy + g.depth + g.ry + 2 * clearance;
                double want = std::clamp(p.elbow.y(), top, bottom);
                if (p.overPie) {
                    p.desired = want;
                    p.lo = top;
                    p.hi = bottom;
                } else {
                    for (double d = step; !direct(p, want) && d <= bottom - top; d += step) {
                        if (want - d >= top && direct(p, want - d))
                            want -= d;
                        else if (want + d <= bottom && direct(p, want + d))
                            want += d;
                    }
                    if (!direct(p, want)) {
                        placed = false;
                        break;
                    }
                    p.desired = p.lo = p.hi = want;
                    while (p.lo - step >= top && direct(p, p.lo - step))
                        p.lo -= step;
                    while (p.hi + step <= bottom && direct(p, p.hi + step))
                        p.hi += step;
                }
                (p.right ? right : left).append(&p);
            }
            if (!placed || !spread(left, pitch) || !spread(right, pitch))
                continue;

            out.top = QRectF(g.cx - g.rx, g.cy - g.ry, 2 * g.rx, 2 * g.ry);
            out.depth = g.depth;
            out.labelFont = font;
            const double textHeight = fm.height();
            for (const Pending &p : std::as_const(pending)) {
                const double edge = g.cx + (p.right ? 1.0 : -1.0) * (g.rx + gap);
                Label label;
                label.slice = p.slice;
                label.text = p.text;
                label.box = p.right
                                ? QRectF(edge + 0.2 * u, p.y - textHeight / 2, p.width, textHeight)
                                : QRectF(edge - 0.2 * u - p.width, p.y - textHeight / 2, p.width, textHeight);
                label.leader << p.anchor << p.elbow;
                if (!direct(p, p.y))
                    label.leader << QPointF(spineOf(p), p.elbow.y());
                label.leader << QPointF(kneeOf(p), p.y) << QPointF(edge, p.y);
                out.labels.append(label);
            }
            return out;
        }
        if (labelled.isEmpty())
            break;
        labelled.removeLast();
    }
    // Too small an area for any label: the pie alone, as large as fits.
    const double rx = std::min(plot.width() / 2, 0.9 * plot.height() / (2.0 * Tilt + Depth));
    out.top =
        QRectF(plot.center().x() - rx, plot.center().y() - rx * (Tilt + Depth / 2), 2 * rx, 2 * rx * Tilt);
    out.depth = rx * Depth;
    out.labelFont = chartFont(8);
    return out;
}

void paint(QPainter &painter, const Layout &layout, const StatisticsCount::Result &result)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    painter.setPen(QColor(0x1F, 0x2D, 0x3D));
    painter.setFont(layout.titleFont);
    painter.drawText(layout.titleBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, layout.title);
    painter.setPen(QColor(0x5F, 0x6B, 0x7A));
    painter.setFont(layout.noteFont);
    painter.drawText(layout.noteBox, Qt::AlignHCenter | Qt::AlignTop, layout.note);

    const int slices = int(std::min(layout.angles.size(), result.rows.size()));
    if (slices == 0 || layout.top.isEmpty()) {
        painter.restore();
        return;
    }
    const QRectF top = layout.top;
    const QRectF bottom = top.translated(0, layout.depth);
    const QPointF c = top.center();
    const double rx = top.width() / 2;
    // Hairlines between slices while they are wide enough to show them.
    const bool outlined = slices <= 60;
    const QPen seam(QColor(255, 255, 255, 220), std::max(1.0, rx / 220.0));

    // A soft shadow under the pie.
    {
        const QRectF shadow =
            bottom.adjusted(-rx * 0.04, top.height() * 0.06, rx * 0.04, top.height() * 0.12);
        QRadialGradient g(shadow.center(), shadow.width() / 2);
        g.setColorAt(0.0, QColor(0, 0, 0, 55));
        g.setColorAt(0.75, QColor(0, 0, 0, 25));
        g.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.save();
        painter.translate(shadow.center());
        painter.scale(1.0, shadow.height() / shadow.width());
        painter.translate(-shadow.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(g);
        painter.drawEllipse(
            QRectF(shadow.left(), shadow.center().y() - shadow.width() / 2, shadow.width(), shadow.width()));
        painter.restore();
    }

    // The near rim: the part of each slice between three and nine o'clock, as a band of depth.
    QPainterPath band;
    for (int i = 0; i < slices; ++i) {
        const SliceAngle &a = layout.angles.at(i);
        const double from = std::max(a.start, 90.0), to = std::min(a.start + a.span, 270.0);
        if (to <= from)
            continue;
        QPainterPath side;
        side.arcMoveTo(top, qtAngle(from));
        side.arcTo(top, qtAngle(from), -(to - from));
        QPainterPath back;
        back.arcMoveTo(bottom, qtAngle(to));
        side.lineTo(back.currentPosition());
        side.arcTo(bottom, qtAngle(to), to - from);
        side.closeSubpath();
        painter.setPen(outlined ? seam : QPen(sliceColor(i).darker(135), 0.6));
        painter.setBrush(sliceColor(i).darker(128));
        painter.drawPath(side);
        band = band.united(side);
    }
    {
        // Light from the upper left: the band darkens towards its ends.
        QLinearGradient shade(QPointF(c.x() - rx, 0), QPointF(c.x() + rx, 0));
        shade.setColorAt(0.0, QColor(0, 0, 0, 70));
        shade.setColorAt(0.4, QColor(255, 255, 255, 35));
        shade.setColorAt(1.0, QColor(0, 0, 0, 85));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawPath(band);
    }

    // The top faces.
    for (int i = 0; i < slices; ++i) {
        const SliceAngle &a = layout.angles.at(i);
        QPainterPath face;
        face.moveTo(c);
        face.arcTo(top, qtAngle(a.start), -a.span);
        face.closeSubpath();
        painter.setPen(outlined ? seam : QPen(sliceColor(i), 0.6));
        painter.setBrush(sliceColor(i));
        painter.drawPath(face);
    }
    {
        QRadialGradient gloss(QPointF(c.x() - rx * 0.35, top.top() + top.height() * 0.2), rx * 1.3);
        gloss.setColorAt(0.0, QColor(255, 255, 255, 70));
        gloss.setColorAt(0.55, QColor(255, 255, 255, 8));
        gloss.setColorAt(1.0, QColor(0, 0, 0, 30));
        painter.setPen(QPen(QColor(0, 0, 0, 45), 1.0));
        painter.setBrush(gloss);
        painter.drawEllipse(top);
    }

    // The labels and the lines that lead to them.
    const double dot = std::max(2.5, rx / 90.0);
    painter.setFont(layout.labelFont);
    for (const Label &label : layout.labels) {
        painter.setPen(QPen(QColor(0x8A, 0x93, 0x9E), std::max(1.0, rx / 260.0)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(label.leader);
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(sliceColor(label.slice).darker(115));
        painter.drawEllipse(label.leader.first(), dot, dot);
        painter.setPen(QColor(0x26, 0x2E, 0x38));
        const bool right = label.box.left() > c.x();
        painter.drawText(label.box, Qt::AlignVCenter | (right ? Qt::AlignLeft : Qt::AlignRight), label.text);
    }
    painter.restore();
}

void paint(QPainter &painter, const QRectF &area, const QString &title, const StatisticsCount::Result &result)
{
    paint(painter, layout(title, result, area), result);
}

QImage image(const QString &title, const StatisticsCount::Result &result, const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), title, result);
    painter.end();
    return picture;
}

QString writePng(const QString &path, const QString &title, const StatisticsCount::Result &result,
                 const QSize &size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image(title, result, size).save(&buffer, "PNG"))
        return QStringLiteral("无法生成统计图。");
    return WholeFile::write(path, bytes);
}

} // namespace PieChart
