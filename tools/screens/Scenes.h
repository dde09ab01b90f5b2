#pragma once

// The screenshot tool's scenes. Each subsystem has a file of its own (scenes_<subsystem>.cpp) with a
// function that returns its scenes; main.cpp lists those functions in one table. A scene puts the
// program into a state, shows a window (non-modally, so nothing waits for a click) and saves it.

#include "app/Prompts.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;
class TJ_dm1;
class TJ_MainAForm;

// Prompts that answer nothing and write every message to stderr, so a scene never blocks.
class ScreenPrompts : public Prompts
{
public:
    void message(const QString &text) override;
    void information(const QString &text) override { message(text); }
    void error(const QString &text) override { message(text); }
    bool confirmYesNo(const QString &) override { return false; }
    bool confirmYesCancel(const QString &) override { return false; }
    void beep() override {}
    std::optional<QDate> pickDate(const QDate &) override { return std::nullopt; }
    std::optional<QString> pickCode(const QString &, const QString &) override { return std::nullopt; }
    bool selectReviewExpert(Dataset &) override { return false; }
    std::optional<QString> chooseFolder(const QString &, const QString &) override { return std::nullopt; }
    bool openDocument(const QString &) override { return false; }
    void progress(const QString &) override {}
};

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
