// Scenes of adding and editing an achievement and of the two windows that borrow the list: the
// common-data form new and filled, the recycle bin and the unappraised window. Each prints how long
// its steps take on the folder's list.

#include "Scenes.h"
#include "app/J_dmA.h"
#include "editors/J_common.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/J_Query.h"
#include "mainwindow/J_recycle.h"
#include "mainwindow/ListPanel.h"
#include "register/AchievementActions.h"

#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

namespace {

struct Stopwatch
{
    QElapsedTimer timer;
    Stopwatch() { timer.start(); }
    void print(const char *what, const TJ_dm1 &dm)
    {
        std::printf("%s: %.1f ms, %d rows\n", what, double(timer.nsecsElapsed()) / 1e6,
                    dm.aq1->recordCount());
        timer.restart();
    }
};

// Shows the common-data form on the row at_common stands on, saves its picture and closes it without
// keeping anything.
void showCommonForm(SceneContext &c, const QString &prefix, const QString &name)
{
    auto *form = new TJ_CommonForm(c.dm, c.mainForm);
    form->setModeCaption(prefix);
    form->show();
    c.save(form, name);
    if (c.dm->at_common->isEditing())
        c.dm->at_common->cancel();
    form->close();
}

// The achievement of the list with the most common data filled in, among its first rows.
QString fullestAchievement(const TJ_dm1 &dm)
{
    const Query &list = *dm.aq1;
    int best = -1, bestFilled = -1;
    for (int row = 0; row < qMin(list.recordCount(), 300); ++row) {
        int filled = 0;
        for (int field = 0; field < list.fieldCount(); ++field)
            filled += !list.textAt(row, field).trimmed().isEmpty();
        if (filled > bestFilled)
            best = row, bestFilled = filled;
    }
    return best < 0 ? QString() : list.textAt(best, list.fieldIndex(QStringLiteral("ID")));
}

// Lends the main window's list to a list window, shows it with its first row current and saves it;
// prints the opening (the list run and the window shown) and the hand-back.
template <class Window> void showListWindow(SceneContext &c, const QString &sql, const QString &name)
{
    ListPanel *main = c.mainForm->listPanel();
    main->showAll();
    Stopwatch watch;
    main->lend(sql, [&] {
        Window window(c.dm, c.mainForm);
        window.show();
        window.listPanel()->grid()->viewport()->grab();
        watch.print(qPrintable(window.windowTitle() + QStringLiteral(" opened")), *c.dm);
        c.save(&window, name);
        watch.timer.restart();
    });
    watch.print("list handed back", *c.dm);
}

} // namespace

std::vector<Scene> listScenes()
{
    return {
        {QStringLiteral("common-new"),
         [](SceneContext &c) {
             Stopwatch watch;
             const AchievementActions::AddStart start = AchievementActions::beginAdd(*c.dm);
             watch.print("new achievement (next 流水号)", *c.dm);
             showCommonForm(c, QStringLiteral("添加科技成果--"), QStringLiteral("common-new"));
             watch.timer.restart();
             AchievementActions::finishAdd(*c.dm, start);
             watch.print("list reloaded after adding", *c.dm);
         }},
        {QStringLiteral("common-filled"),
         [](SceneContext &c) {
             c.mainForm->listPanel()->showAll();
             c.dm->aq1->locate(QStringLiteral("ID"), fullestAchievement(*c.dm));
             const QString id = AchievementActions::beginEdit(*c.dm);
             if (id.isEmpty())
                 return;
             showCommonForm(c, QStringLiteral("修改科技成果--"), QStringLiteral("common-filled"));
             Stopwatch watch;
             AchievementActions::finishEdit(*c.dm, id);
             watch.print("list reloaded after editing, the same row current", *c.dm);
         }},
        {QStringLiteral("recycle"),
         [](SceneContext &c) {
             showListWindow<TJ_recycleForm>(c, AchievementActions::recycleListSql(c.dm->WorkingYear()),
                                            QStringLiteral("recycle"));
         }},
        {QStringLiteral("unappraised"),
         [](SceneContext &c) {
             showListWindow<TJ_QueryForm>(c, AchievementActions::unappraisedListSql(c.dm->WorkingYear()),
                                          QStringLiteral("unappraised"));
         }},
    };
}
