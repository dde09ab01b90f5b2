#pragma once

#include <QKeySequence>

class QAbstractButton;

namespace ButtonKeys {

// Gives a button its key and shows the key after the button's hint ("修改当前记录详细内容（F2）"), so
// that what the mouse reaches the keyboard reaches too, and the user can read how.
void give(QAbstractButton *button, const QKeySequence &keys);

} // namespace ButtonKeys
