// Scenes of the correspondence review and the entrustment letter: the review form's four pages, its
// unit and expert editors, the choice of the expert for the review document, and the entrustment
// letter, each on a demonstration achievement that has them.

#include "Scenes.h"
#include "app/J_dmA.h"
#include "app/Query.h"
#include "editors/J_Selecthszj.h"
#include "editors/J_hsb.h"
#include "editors/J_hsb_hszj.h"
#include "editors/J_hsb_wcdw.h"
#include "editors/J_wts.h"
#include "mainwindow/J_MainA.h"

#include <QTabWidget>
#include <cstdio>

namespace {

// Stands at_common on the first achievement of the working year whose ID the statement selects.
bool standOnFirst(SceneContext &c, const QString &sql)
{
    Query q(c.dm->ac1);
    q.setSql(sql);
    q.open();
    if (q.recordCount() == 0 || !c.dm->at_common->locate(QStringLiteral("ID"), q.textAt(0, 0))) {
        std::fprintf(stderr, "no achievement for: %s\n", qPrintable(sql));
        return false;
    }
    return true;
}

bool standOnReview(SceneContext &c)
{
    return standOnFirst(c,
                        QStringLiteral("select ID from Common where 年度='%1' and ID in (select ID from hsb) "
                                       "and ID in (select ID from hsb_hszj) order by 流水号 limit 1")
                            .arg(c.dm->WorkingYear()));
}

void reviewPage(SceneContext &c, int page, const QString &name)
{
    if (!standOnReview(c))
        return;
    TJ_hsbForm form(c.dm, c.mainForm);
    form.setModeCaption(QStringLiteral("修改科技成果鉴定函审表--"));
    form.show();
    form.PageControl4()->setCurrentIndex(page);
    c.save(&form, name);
    form.hide();
}

} // namespace

std::vector<Scene> hsbWtsScenes()
{
    return {
        {QStringLiteral("hsb-basic"), [](SceneContext &c) { reviewPage(c, 0, QStringLiteral("hsb-basic")); }},
        {QStringLiteral("hsb-summary"),
         [](SceneContext &c) { reviewPage(c, 1, QStringLiteral("hsb-summary")); }},
        {QStringLiteral("hsb-documents"),
         [](SceneContext &c) { reviewPage(c, 2, QStringLiteral("hsb-documents")); }},
        {QStringLiteral("hsb-experts"),
         [](SceneContext &c) { reviewPage(c, 3, QStringLiteral("hsb-experts")); }},
        {QStringLiteral("hsb-unit"),
         [](SceneContext &c) {
             if (!standOnReview(c))
                 return;
             TJ_hsb_wcdwForm form(c.dm, c.mainForm);
             form.setModeCaption(QStringLiteral("修改："));
             form.show();
             c.save(&form, QStringLiteral("hsb-unit"));
             form.hide();
         }},
        {QStringLiteral("hsb-expert"),
         [](SceneContext &c) {
             if (!standOnReview(c))
                 return;
             c.dm->at_hsb_hszj->moveTo(2);
             TJ_hsb_hszjForm form(c.dm, c.mainForm);
             form.setModeCaption(QStringLiteral("修改："));
             form.show();
             c.save(&form, QStringLiteral("hsb-expert"));
             form.hide();
         }},
        {QStringLiteral("selecthszj"),
         [](SceneContext &c) {
             if (!standOnReview(c))
                 return;
             c.dm->at_hsb_hszj->moveTo(2);
             TJ_SelecthszjForm dialog(*c.dm->at_hsb_hszj, c.mainForm);
             dialog.show();
             c.save(&dialog, QStringLiteral("selecthszj"));
             dialog.hide();
         }},
        {QStringLiteral("wts"),
         [](SceneContext &c) {
             if (!standOnFirst(
                     c, QStringLiteral("select ID from Common where 年度='%1' and ID in (select ID from "
                                       "wts) order by 流水号 limit 1")
                            .arg(c.dm->WorkingYear())))
                 return;
             TJ_wtsForm form(c.dm, c.mainForm);
             form.setModeCaption(QStringLiteral("修改澄岭省科学技术厅科技成果鉴定委托书--"));
             form.show();
             c.save(&form, QStringLiteral("wts"));
             form.hide();
         }},
    };
}
