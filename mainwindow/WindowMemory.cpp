#include "WindowMemory.h"

#include "ListPanel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTableView>

namespace {

QString groupOf(const QWidget *window)
{
    return QString::fromLatin1(window->metaObject()->className());
}

// Splitters and grids of a window, each by its object name or else by its place among its kind.
template <typename T> QList<QPair<QString, T *>> named(QWidget *window, const char *kind)
{
    QList<QPair<QString, T *>> result;
    const QList<T *> all = window->findChildren<T *>();
    for (int i = 0; i < all.size(); ++i) {
        T *w = all.at(i);
        if (w->window() != window)
            continue; // a child window keeps its own
        result.append({QString::fromLatin1(kind) + QLatin1Char('/') +
                           (w->objectName().isEmpty() ? QString::number(i) : w->objectName()),
                       w});
    }
    return result;
}

} // namespace

WindowMemory::WindowMemory(const QString &programFolder, QObject *parent)
    : QObject(parent), m_path(QDir(programFolder).filePath(fileName()))
{
}

WindowMemory *WindowMemory::install(const QString &programFolder, QObject *parent)
{
    auto *memory = new WindowMemory(programFolder, parent);
    qApp->installEventFilter(memory);
    return memory;
}

QString WindowMemory::fileName()
{
    return QStringLiteral("chengjiantong.ini");
}

bool WindowMemory::isRemembered(const QWidget *window)
{
    if (!window->isWindow() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
        return false;
    const QByteArray name = window->metaObject()->className();
    return !name.startsWith('Q'); // the program's own windows, not Qt's boxes and dialogs
}

bool WindowMemory::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (isRemembered(window)) {
            if (event->type() == QEvent::Show && !window->property("cjtRestored").toBool()) {
                window->setProperty("cjtRestored", true);
                restore(window);
            } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
                keep(window);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowMemory::restore(QWidget *window) const
{
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(groupOf(window));
    if (qobject_cast<QMainWindow *>(window)) {
        const QByteArray geometry = s.value(QStringLiteral("geometry")).toByteArray();
        if (!geometry.isEmpty())
            window->restoreGeometry(geometry); // moved back on screen when the screen is smaller now
    } else {
        // A dialog takes its kept size, and never more than the screen (a small screen or 200 % scaling);
        // Qt centred it on its parent before this, for the size it had.
        QSize size = s.value(QStringLiteral("size")).toSize();
        if (!size.isValid())
            size = window->size();
        if (const QScreen *screen = window->screen())
            size = size.boundedTo(screen->availableGeometry().size());
        if (size != window->size()) {
            window->resize(size);
            if (const QWidget *parent = window->parentWidget())
                window->move(parent->window()->frameGeometry().center() - window->rect().center());
        }
    }
    for (const auto &[key, splitter] : named<QSplitter>(window, "splitter")) {
        const QByteArray state = s.value(key).toByteArray();
        if (!state.isEmpty())
            splitter->restoreState(state);
    }
    for (const auto &[key, panel] : named<ListPanel>(window, "list")) {
        QHash<QString, int> widths;
        const QVariantMap kept = s.value(key).toMap();
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            widths.insert(it.key(), it.value().toInt());
        if (!widths.isEmpty())
            panel->setColumnWidths(widths);
    }
    for (const auto &[key, grid] : named<QTableView>(window, "grid")) {
        if (qobject_cast<ListPanel *>(grid->parentWidget()))
            continue; // kept by field name above
        const QByteArray state = s.value(key).toByteArray();
        if (!state.isEmpty())
            grid->horizontalHeader()->restoreState(state);
    }
}

void WindowMemory::keep(QWidget *window) const
{
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(groupOf(window));
    if (qobject_cast<QMainWindow *>(window))
        s.setValue(QStringLiteral("geometry"), window->saveGeometry());
    else
        s.setValue(QStringLiteral("size"), window->size());
    for (const auto &[key, splitter] : named<QSplitter>(window, "splitter"))
        s.setValue(key, splitter->saveState());
    for (const auto &[key, panel] : named<ListPanel>(window, "list")) {
        QVariantMap widths;
        const QHash<QString, int> current = panel->columnWidths();
        for (auto it = current.cbegin(); it != current.cend(); ++it)
            widths.insert(it.key(), it.value());
        s.setValue(key, widths);
    }
    for (const auto &[key, grid] : named<QTableView>(window, "grid"))
        if (!qobject_cast<ListPanel *>(grid->parentWidget()))
            s.setValue(key, grid->horizontalHeader()->saveState());
}
