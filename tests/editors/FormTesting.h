#pragma once

#include "EditorFixture.h"
#include "editors/EditorForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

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

// Runs a step on the modal editor the next action opens, then closes it if the step left it open
// (answering the guard with Yes).
inline void onNextEditor(EditorFixture &f, const std::function<void(EditorForm *)> &step)
{
    QTimer::singleShot(0, [&f, step] {
        auto *editor = qobject_cast<EditorForm *>(QApplication::activeModalWidget());
        if (!editor) {
            qWarning("no editor opened");
            return;
        }
        QApplication::setActiveWindow(editor);
        step(editor);
        if (editor->isVisible()) {
            f.prompts.confirmAnswers.prepend(true);
            editor->close();
        }
    });
}

// Shows a form on the row its table stands on, with a mode caption, as the active window.
template <class Form> QPointer<Form> openForm(EditorFixture &f, const QString &prefix)
{
    QPointer<Form> form = new Form(f.dm.get());
    form->setModeCaption(prefix);
    form->show();
    QApplication::setActiveWindow(form);
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the form did not become active");
    return form;
}
