#pragma once

#include <QIcon>

class QPainter;

// The program's icons, painted in code so they look the same on every desktop and need no icon theme.
namespace Icons {

enum class Glyph {
    Add,
    Edit,
    Delete,
    Recycle,
    Restore,
    Import,
    Export,
    Statistics,
    Word,
    Quit,
    Calendar,
    Compact,
    Help,
    About,
    Unappraised,
    First,
    Prior,
    Next,
    Last,
    Search,
    ShowAll,
    Sort,
    Spreadsheet,
    Pdf,
};

QIcon icon(Glyph glyph);
// The program's own icon: a blue seal with 鉴.
QIcon application();
// The same drawn on the 32 × 32 grid (scale the painter for other sizes), and as an SVG file of that
// grid: the desktop's icon files are made from these.
void paintApplication(QPainter &p);
QByteArray applicationSvg();

} // namespace Icons
