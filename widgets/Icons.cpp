#include "Icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>
#include <functional>

namespace Icons {

namespace {

// Every glyph is drawn on a 32 × 32 grid and scaled to the pixmap's size.
const QColor ink(0x45, 0x55, 0x6e);
const QColor paper(0xfd, 0xfd, 0xfb);
const QColor blue(0x2a, 0x5d, 0xb0);
const QColor green(0x2e, 0x9a, 0x4f);
const QColor red(0xc8, 0x3a, 0x2e);
const QColor orange(0xe6, 0x8a, 0x1e);

QPen pen(const QColor &c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void page(QPainter &p)
{
    QPainterPath path;
    path.moveTo(6, 3);
    path.lineTo(19, 3);
    path.lineTo(25, 9);
    path.lineTo(25, 29);
    path.lineTo(6, 29);
    path.closeSubpath();
    p.setPen(pen(ink, 1.4));
    p.setBrush(paper);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({{19, 3}, {19, 9}, {25, 9}}));
    p.setPen(pen(QColor(0xa8, 0xb4, 0xc6), 1.4));
    for (int y : {13, 17, 21})
        p.drawLine(QPointF(10, y), QPointF(20, y));
}

void badge(QPainter &p, const QColor &c)
{
    p.setPen(pen(Qt::white, 1.5));
    p.setBrush(c);
    p.drawEllipse(QPointF(23, 23), 7.5, 7.5);
    p.setPen(pen(Qt::white, 2.4));
}

void tray(QPainter &p)
{
    p.setPen(pen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{4, 19}, {4, 28}, {28, 28}, {28, 19}}));
}

void arrow(QPainter &p, const QColor &c, bool down)
{
    QPolygonF shape = down ? QPolygonF({{13, 3}, {19, 3}, {19, 13}, {24, 13}, {16, 22}, {8, 13}, {13, 13}})
                           : QPolygonF({{13, 22}, {19, 22}, {19, 12}, {24, 12}, {16, 3}, {8, 12}, {13, 12}});
    p.setPen(pen(c.darker(120), 1.2));
    p.setBrush(c);
    p.drawPolygon(shape);
}

void triangle(QPainter &p, bool left, qreal x)
{
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPolygon(left ? QPolygonF({{x + 9, 7}, {x + 9, 25}, {x, 16}})
                       : QPolygonF({{x, 7}, {x, 25}, {x + 9, 16}}));
}

void draw(QPainter &p, Glyph g)
{
    switch (g) {
    case Glyph::Add:
        page(p);
        badge(p, green);
        p.drawLine(QPointF(23, 19), QPointF(23, 27));
        p.drawLine(QPointF(19, 23), QPointF(27, 23));
        break;
    case Glyph::Edit:
        page(p);
        p.setPen(pen(ink.darker(130), 1.2));
        p.setBrush(orange);
        p.drawPolygon(QPolygonF({{27, 11}, {30, 14}, {18, 26}, {14, 27}, {15, 23}}));
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({{15, 23}, {18, 26}, {14, 27}}));
        break;
    case Glyph::Delete:
        page(p);
        badge(p, red);
        p.drawLine(QPointF(20, 20), QPointF(26, 26));
        p.drawLine(QPointF(26, 20), QPointF(20, 26));
        break;
    case Glyph::Recycle: {
        p.setPen(pen(ink, 1.5));
        p.setBrush(QColor(0x8c, 0x9c, 0xb4));
        p.drawPolygon(QPolygonF({{8, 10}, {24, 10}, {22, 29}, {10, 29}}));
        p.drawRoundedRect(QRectF(5, 6, 22, 4), 1.5, 1.5);
        p.drawRect(QRectF(13, 3, 6, 3));
        p.setPen(pen(Qt::white, 1.5));
        for (qreal x : {12.5, 16.0, 19.5})
            p.drawLine(QPointF(x, 13), QPointF(x, 26));
        break;
    }
    case Glyph::Restore: // a page coming back: a green badge with a turning arrow
        page(p);
        badge(p, green);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(19.5, 19.5, 7, 7), 200 * 16, -250 * 16);
        p.drawPolyline(QPolygonF({{18.6, 20.2}, {19.9, 23.5}, {23, 22}}));
        break;
    case Glyph::Import:
        tray(p);
        arrow(p, blue, true);
        break;
    case Glyph::Export:
        tray(p);
        arrow(p, green, false);
        break;
    case Glyph::Statistics:
        p.setPen(pen(ink, 1.2));
        p.setBrush(blue);
        p.drawRect(QRectF(6, 15, 5, 13));
        p.setBrush(green);
        p.drawRect(QRectF(13.5, 7, 5, 21));
        p.setBrush(orange);
        p.drawRect(QRectF(21, 11, 5, 17));
        p.setPen(pen(ink, 2));
        p.drawLine(QPointF(3, 28.5), QPointF(29, 28.5));
        break;
    case Glyph::Word:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2b, 0x57, 0x9a));
        p.drawRoundedRect(QRectF(3, 4, 26, 24), 3, 3);
        p.setPen(pen(Qt::white, 2.6));
        p.drawPolyline(QPolygonF({{8, 10}, {11.5, 23}, {16, 13}, {20.5, 23}, {24, 10}}));
        break;
    case Glyph::Quit:
        p.setPen(pen(red, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 7, 20, 20), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 4), QPointF(16, 16));
        break;
    case Glyph::Calendar:
        p.setPen(pen(ink, 1.4));
        p.setBrush(paper);
        p.drawRoundedRect(QRectF(4, 6, 24, 22), 2, 2);
        p.setBrush(red);
        p.drawRect(QRectF(4, 6, 24, 6));
        p.setPen(pen(ink, 2));
        p.drawLine(QPointF(10, 3), QPointF(10, 8));
        p.drawLine(QPointF(22, 3), QPointF(22, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(7.5 + c * 4.5, 14.5 + r * 4.2, 2.6, 2.6));
        break;
    case Glyph::Compact:
        p.setPen(pen(ink, 1.4));
        p.setBrush(QColor(0xd8, 0xe2, 0xf2));
        p.drawEllipse(QRectF(7, 4, 18, 6));
        p.drawRect(QRectF(7, 7, 18, 17));
        p.drawEllipse(QRectF(7, 21, 18, 6));
        p.setPen(pen(blue, 2.4));
        p.drawLine(QPointF(16, 10), QPointF(16, 20));
        p.drawPolyline(QPolygonF({{12, 16}, {16, 20}, {20, 16}}));
        break;
    case Glyph::Help:
    case Glyph::About: {
        p.setPen(Qt::NoPen);
        p.setBrush(g == Glyph::Help ? blue : green);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(19);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter,
                   g == Glyph::Help ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    case Glyph::Unappraised:
        page(p);
        badge(p, orange);
        p.drawLine(QPointF(23, 19), QPointF(23, 23.5));
        p.drawLine(QPointF(23, 23.5), QPointF(26, 25.5));
        break;
    case Glyph::First:
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(QRectF(8, 7, 3, 18));
        triangle(p, true, 13);
        break;
    case Glyph::Prior:
        triangle(p, true, 11);
        break;
    case Glyph::Next:
        triangle(p, false, 12);
        break;
    case Glyph::Last:
        triangle(p, false, 10);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(21, 7, 3, 18));
        break;
    case Glyph::Search:
        p.setPen(pen(ink, 3));
        p.setBrush(QColor(0xe3, 0xee, 0xfb));
        p.drawEllipse(QRectF(4, 4, 17, 17));
        p.setPen(pen(ink, 4.5));
        p.drawLine(QPointF(19, 19), QPointF(27, 27));
        break;
    case Glyph::ShowAll:
        p.setPen(pen(ink, 2.6));
        for (int y : {8, 16, 24}) {
            p.drawPoint(QPointF(6, y));
            p.drawLine(QPointF(11, y), QPointF(27, y));
        }
        break;
    case Glyph::Sort:
        p.setPen(pen(blue, 2.6));
        p.drawLine(QPointF(10, 5), QPointF(10, 27));
        p.drawPolyline(QPolygonF({{5, 10}, {10, 5}, {15, 10}}));
        p.setPen(pen(green, 2.6));
        p.drawLine(QPointF(22, 5), QPointF(22, 27));
        p.drawPolyline(QPolygonF({{17, 22}, {22, 27}, {27, 22}}));
        break;
    case Glyph::Spreadsheet: // a sheet of cells with a green header row
        p.setPen(pen(ink, 1.4));
        p.setBrush(paper);
        p.drawRect(QRectF(4, 5, 24, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawRect(QRectF(4.7, 5.7, 22.6, 5.3));
        p.setPen(pen(QColor(0xa8, 0xb4, 0xc6), 1.2));
        for (qreal y : {16.3, 21.6})
            p.drawLine(QPointF(5, y), QPointF(27, y));
        for (qreal x : {12.0, 20.0})
            p.drawLine(QPointF(x, 11), QPointF(x, 26.5));
        break;
    case Glyph::Pdf: // a page with a red band
        page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRoundedRect(QRectF(3, 17, 19, 9), 1.5, 1.5);
        p.setPen(pen(Qt::white, 1.6));
        p.drawLine(QPointF(6.5, 21.5), QPointF(18.5, 21.5));
        break;
    }
}

QPixmap paint(int size, const std::function<void(QPainter &)> &work)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 32.0, size / 32.0);
    work(p);
    return pixmap;
}

} // namespace

QIcon icon(Glyph glyph)
{
    QIcon result;
    for (int size : {16, 24, 32, 48})
        result.addPixmap(paint(size, [glyph](QPainter &p) { draw(p, glyph); }));
    return result;
}

namespace {

const QColor sealTop(0x3a, 0x72, 0xc8);
const QColor sealBottom(0x1d, 0x46, 0x8c);

// 鉴 as an outline, placed where drawText would centre it in the seal: a picture that looks the same on
// every machine, and the path the SVG carries.
QPainterPath sealGlyph()
{
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    f.setPixelSize(20);
    f.setBold(true);
    const QString text = QStringLiteral("鉴");
    const QFontMetricsF metrics(f);
    const QRectF box(1, 0, 30, 31);
    QPainterPath path;
    path.addText(box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2,
                 box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent(), f, text);
    return path;
}

QString number(qreal v)
{
    return QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

void paintApplication(QPainter &p)
{
    QLinearGradient fill(0, 0, 0, 32);
    fill.setColorAt(0, sealTop);
    fill.setColorAt(1, sealBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 4, 4);
    p.fillPath(sealGlyph(), Qt::white);
}

QIcon application()
{
    QIcon result;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        result.addPixmap(paint(size, paintApplication));
    return result;
}

QByteArray applicationSvg()
{
    QString d;
    const QPainterPath glyph = sealGlyph();
    for (int i = 0; i < glyph.elementCount(); ++i) {
        const QPainterPath::Element e = glyph.elementAt(i);
        if (e.isMoveTo()) {
            d += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isLineTo()) {
            d += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isCurveTo() && i + 2 < glyph.elementCount()) {
            const QPainterPath::Element c2 = glyph.elementAt(i + 1), end = glyph.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            i += 2;
        }
    }
    const QString svg =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n"
            "  <defs>\n"
            "    <linearGradient id=\"seal\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"32\" "
            "gradientUnits=\"userSpaceOnUse\">\n"
            "      <stop offset=\"0\" stop-color=\"%1\"/>\n"
            "      <stop offset=\"1\" stop-color=\"%2\"/>\n"
            "    </linearGradient>\n"
            "  </defs>\n"
            "  <rect x=\"1\" y=\"1\" width=\"30\" height=\"30\" rx=\"6\" fill=\"url(#seal)\"/>\n"
            "  <rect x=\"3.5\" y=\"3.5\" width=\"25\" height=\"25\" rx=\"4\" fill=\"none\" stroke=\"#ffffff\""
            " stroke-opacity=\"0.667\" stroke-width=\"1\"/>\n"
            "  <path fill=\"#ffffff\" fill-rule=\"%3\" d=\"%4\"/>\n"
            "</svg>\n")
            .arg(sealTop.name(), sealBottom.name(),
                 glyph.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero") : QStringLiteral("evenodd"),
                 d);
    return svg.toUtf8();
}

} // namespace Icons
