#pragma once

// The screenshot tool's scenes. Each subsystem has a file of its own (scenes_<subsystem>.cpp) with a
// function that returns its scenes; main.cpp lists those functions in one table. A scene puts the
// program into a state, shows a window (non-modally, so nothing waits for a click) and saves it.

#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TJ_dm1;
class TJ_MainAForm;

struct SceneContext
{
    TJ_dm1 *dm;
    TJ_MainAForm *mainForm; // shown, filling the screen
    QString outputFolder;

    // Lets the window settle (layouts, paints), then saves it as <name>.png.
    void save(QWidget *window, const QString &name) const;
    // Saves the whole screen, for popup menus over a window.
    void saveScreen(const QString &name) const;
    // Runs the event loop for a while (animations, timers).
    static void settle(int milliseconds = 150);
};

struct Scene
{
    QString name;
    std::function<void(SceneContext &)> run;
};

std::vector<Scene> mainWindowScenes();
std::vector<Scene> pickerScenes();
std::vector<Scene> aboutScenes();
std::vector<Scene> listScenes();
std::vector<Scene> applicationAndCertificateScenes();
std::vector<Scene> hsbWtsScenes();
std::vector<Scene> statisticsScenes();
std::vector<Scene> exchangeScenes();
