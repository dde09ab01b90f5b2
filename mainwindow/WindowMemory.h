#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Window sizes, splitter positions and grid column widths kept between runs, in the small settings file
// chengjiantong.ini of the program folder (never in the system's settings, so a copied program folder
// takes them along and two folders keep their own).
//
// One filter on the application watches every window of the program (classes of its own, not Qt's
// message boxes and file dialogs): when a window is shown for the first time what was kept for its
// class is restored — the main window's place and size, a dialog's size (Qt centres it on its parent),
// its splitters, its grids' column widths (a list grid's by field name, so a reordered or narrowed
// list keeps them) — and when it hides everything is kept again.
class WindowMemory : public QObject
{
    Q_OBJECT
public:
    // Starts watching; the filter lives as long as `parent` (the application).
    static WindowMemory *install(const QString &programFolder, QObject *parent);
    static QString fileName(); // chengjiantong.ini

    QString settingsPath() const { return m_path; }
    // What the filter does on show and on hide, for one window.
    void restore(QWidget *window) const;
    void keep(QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowMemory(const QString &programFolder, QObject *parent);
    static bool isRemembered(const QWidget *window);

    QString m_path;
};
