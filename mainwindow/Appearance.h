#pragma once

class QApplication;

// The look of every window, set once before the first window opens (by the program and by the
// screenshot tool alike): the Fusion style with the menu bar reachable by the Alt key, Qt's own
// dialogs and context menus in Chinese, Chinese dates, the program's icon and a CJK font.
namespace Appearance {

void apply(QApplication &app);

} // namespace Appearance
