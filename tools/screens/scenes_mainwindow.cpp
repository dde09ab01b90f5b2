// Scenes of the main window: the working year's list, a search, a sort, the list after a change and the
// Word menu. Each list operation is timed from the click to the grid repainted.

#include "Scenes.h"
#include "app/J_dmA.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/ListPanel.h"
#include "mainwindow/QueryTableModel.h"
#include "register/AchievementActions.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

namespace {

void timed(const char *what, ListPanel *list, const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    list->grid()->viewport()->grab(); // renders the visible rows as a repaint would
    std::printf("%s: %.1f ms, %d rows\n", what, double(t.nsecsElapsed()) / 1e6,
                list->dataModule()->aq1->recordCount());
}

void choose(QComboBox *box, const QString &item)
{
    box->setCurrentIndex(box->findText(item));
}

} // namespace

std::vector<Scene> mainWindowScenes()
{
    return {
        {QStringLiteral("main"),
         [](SceneContext &c) {
             ListPanel *list = c.mainForm->listPanel();
             timed("show all", list, [list] { list->showAll(); });
             timed("last row", list, [list] { list->dataModule()->aq1->last(); });
             timed("page up", list, [list] {
                 list->grid()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
             });
             timed("first row", list, [list] { list->dataModule()->aq1->first(); });
             c.save(c.mainForm, QStringLiteral("main"));
         }},
        {QStringLiteral("main-search"),
         [](SceneContext &c) {
             ListPanel *list = c.mainForm->listPanel();
             choose(list->searchColumnBox(), QStringLiteral("成果名称"));
             choose(list->operatorBox(), QStringLiteral("包含"));
             list->valueEdit()->setText(QStringLiteral("水稻"));
             timed("search 成果名称 包含 水稻", list, [list] { list->search(); });
             c.save(c.mainForm, QStringLiteral("main-search"));
         }},
        {QStringLiteral("main-sort"),
         [](SceneContext &c) {
             ListPanel *list = c.mainForm->listPanel();
             timed("show all", list, [list] { list->showAll(); });
             choose(list->sortColumnBox(), QStringLiteral("成果名称"));
             choose(list->orderBox(), QStringLiteral("降序"));
             timed("sort 成果名称 降序", list, [list] { list->sort(); });
             choose(list->sortColumnBox(), QStringLiteral("研究起始时间"));
             choose(list->orderBox(), QStringLiteral("升序"));
             timed("sort 研究起始时间 升序", list, [list] { list->sort(); });
             list->grid()->selectRow(3);
             c.save(c.mainForm, QStringLiteral("main-sort"));
         }},
        {QStringLiteral("main-after-edit"),
         [](SceneContext &c) {
             // A clerk working through a sorted search: after an edit the list still runs the search in
             // its order, on the edited achievement.
             ListPanel *list = c.mainForm->listPanel();
             choose(list->searchColumnBox(), QStringLiteral("成果名称"));
             choose(list->operatorBox(), QStringLiteral("包含"));
             list->valueEdit()->setText(QStringLiteral("水稻"));
             list->search();
             choose(list->sortColumnBox(), QStringLiteral("研究起始时间"));
             choose(list->orderBox(), QStringLiteral("降序"));
             list->sort();
             list->grid()->selectRow(qMin(4, list->model()->rowCount() - 1));
             const QString id = AchievementActions::beginEdit(*c.dm);
             if (id.isEmpty())
                 return;
             timed("list run again after editing", list,
                   [&c, &id] { AchievementActions::finishEdit(*c.dm, id); });
             c.save(c.mainForm, QStringLiteral("main-after-edit"));
         }},
        // The search row with the longest kind of column name in its box, a long value, and the list in
        // pinyin order of the names.
        {QStringLiteral("main-long-names"),
         [](SceneContext &c) {
             ListPanel *list = c.mainForm->listPanel();
             choose(list->searchColumnBox(), QStringLiteral("成果第一完成单位_隶属省部_名称"));
             choose(list->operatorBox(), QStringLiteral("包含"));
             list->valueEdit()->setText(QStringLiteral("省"));
             timed("search 隶属省部_名称 包含 省", list, [list] { list->search(); });
             choose(list->sortColumnBox(), QStringLiteral("成果名称"));
             choose(list->orderBox(), QStringLiteral("升序"));
             timed("sort 成果名称 升序 (pinyin)", list, [list] { list->sort(); });
             c.save(c.mainForm, QStringLiteral("main-long-names"));
         }},
        {QStringLiteral("main-wordmenu"),
         [](SceneContext &c) {
             QMenu *menu = c.mainForm->wordMenu();
             menu->popup(c.mainForm->mapToGlobal(QPoint(560, 70)));
             c.saveScreen(QStringLiteral("main-wordmenu"));
             menu->hide();
         }},
    };
}
