#pragma once

#include "statistics/StatisticsCount.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// The chart of a count: a pie with one slice per result row sized by its count, tilted back so that the
// disc shows as an ellipse with its near rim painted as a band of depth; no walls, no axes. The title
// and a line with the total stand above it. Each slice of the thirty largest is labelled with its
// value, its share and its count of the total, on a line that leads from the slice to the label; the
// labels stand in a column left and right of the pie and never cover it or each other. Every slice is
// drawn, labelled or not.
//
// Painted on any QPainter (the window, a PNG image), with no widgets.
namespace PieChart {

constexpr int MaxLabels = 30;

// A slice's place on the untilted disc in degrees, clockwise from twelve o'clock. The spans are
// proportional to the counts and add up to 360.
struct SliceAngle
{
    double start = 0;
    double span = 0;
};
QVector<SliceAngle> sliceAngles(const QVector<qint64> &counts);

// The colour of the slice at an index: a palette of distinct hues, lighter and darker rounds of it
// beyond its length.
QColor sliceColor(int index);

// The text of a slice's label: its value (an empty value shown as （空白）), its share and its count of
// the total.
QString labelText(const StatisticsCount::Row &row, qint64 total);

struct Label
{
    int slice = -1;
    QString text;     // elided to fit when long
    QRectF box;       // where the text stands
    QPolygonF leader; // from the slice's rim to the box
};

// Where everything of a chart goes in an area.
struct Layout
{
    QString title;
    QFont titleFont;
    QRectF titleBox;
    QString note; // the total and, with many slices, which are labelled
    QFont noteFont;
    QRectF noteBox;
    QRectF top;       // the ellipse of the top face
    double depth = 0; // the height of the rim band
    QVector<SliceAngle> angles;
    QFont labelFont;
    QVector<Label> labels;

    QPointF centre() const { return top.center(); }
    // True when a point lies on the painted pie (top face or rim), the pie widened by a margin.
    bool covers(const QPointF &point, double margin = 0) const;
};

Layout layout(const QString &title, const StatisticsCount::Result &result, const QRectF &area);
void paint(QPainter &painter, const Layout &layout, const StatisticsCount::Result &result);
void paint(QPainter &painter, const QRectF &area, const QString &title,
           const StatisticsCount::Result &result);

// The chart on a white image of the given size.
QImage image(const QString &title, const StatisticsCount::Result &result, const QSize &size);
// Writes the chart as a PNG file, whole or not at all. Returns why it could not, or empty text.
QString writePng(const QString &path, const QString &title, const StatisticsCount::Result &result,
                 const QSize &size = QSize(1600, 1000));

} // namespace PieChart
