#pragma once

#include <QIcon>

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

} // namespace Icons
