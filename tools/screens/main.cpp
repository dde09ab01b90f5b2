// cjt_screens: starts the windows of 成鉴通 on a program folder and saves a PNG of each scene, for
// looking at the program without clicking through it. Run under a display (scripts/screenshots uses
// Xvfb):
//
//     cjt_screens --program-folder DIR --out DIR [scene ...]

#include "Scenes.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/QuietPrompts.h"
#include "mainwindow/Appearance.h"
#include "mainwindow/J_MainA.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <cstdio>

void SceneContext::settle(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (t.elapsed() < milliseconds);
}

void SceneContext::save(QWidget *window, const QString &name) const
{
    settle();
    const QString path = QDir(outputFolder).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void SceneContext::saveScreen(const QString &name) const
{
    settle();
    const QString path = QDir(outputFolder).filePath(name + QStringLiteral(".png"));
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Appearance::apply(app);
    QStringList args = QApplication::arguments().mid(1);
    QString folder, out;
    QStringList only;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--program-folder") && i + 1 < args.size())
            folder = QDir(args.at(++i)).absolutePath(); // the program's paths are absolute
        else if (args.at(i) == QLatin1String("--out") && i + 1 < args.size())
            out = args.at(++i);
        else
            only << args.at(i);
    }
    if (folder.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: cjt_screens --program-folder DIR --out DIR [scene ...]\n");
        return 2;
    }
    QDir().mkpath(out);

    // Start-up as the program does it, timed up to the first painted list.
    QElapsedTimer started;
    started.start();
    QuietPrompts prompts(true); // messages to stderr, nothing asked
    TJ_dm1 dm(folder, &prompts, Edition::defaultTitle());
    const double opened = double(started.nsecsElapsed()) / 1e6;
    TJ_MainAForm mainForm(&dm);
    mainForm.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    mainForm.show();
    mainForm.repaint();
    std::printf("start-up: data module and list %.0f ms, main window shown %.0f ms, %d rows\n", opened,
                double(started.nsecsElapsed()) / 1e6, dm.aq1->recordCount());
    SceneContext context{&dm, &mainForm, out};

    // Every subsystem's scenes, in the order they are taken.
    const std::vector<std::function<std::vector<Scene>()>> table = {
        mainWindowScenes, pickerScenes,     aboutScenes,   listScenes, applicationAndCertificateScenes,
        hsbWtsScenes,     statisticsScenes, exchangeScenes};
    int taken = 0;
    for (const auto &scenesOf : table)
        for (const Scene &scene : scenesOf())
            if (only.isEmpty() || only.contains(scene.name)) {
                scene.run(context);
                ++taken;
            }
    if (taken == 0) {
        std::fprintf(stderr, "no such scene\n");
        return 1;
    }
    return 0;
}
