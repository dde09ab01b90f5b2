#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// What the user does to a form's controls, for the window tests.

// Types into a control as the user does: the focus, everything selected (a line edit), then the keys,
// Chinese ones too. Empty text deletes what was there.
inline void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
    }
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The user chooses a line of a drop-down list.
inline void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
