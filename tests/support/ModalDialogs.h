#pragma once

// For window tests: answering a modal dialog that the next step opens.

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <functional>

// Answers the next modal dialog of the given class by calling work on it.
template <class Dialog> void whenShown(const std::function<void(Dialog *)> &work)
{
    QTimer::singleShot(0, [work] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        work(dialog);
    });
}
