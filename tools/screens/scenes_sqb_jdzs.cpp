// Scenes of the application form and the certificate: every page of both forms (the application's
// organiser sub-page in the full edition), and the five child editors, on a demo achievement that has
// an application, a certificate and rows in every list.

#include "Scenes.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "editors/J_jdzs.h"
#include "editors/J_jdzs_jdwyhmd.h"
#include "editors/J_jdzs_ren.h"
#include "editors/J_jdzs_wcdw.h"
#include "editors/J_sqb.h"
#include "editors/J_sqb_Ren.h"
#include "editors/J_sqb_wcdw.h"
#include "mainwindow/J_MainA.h"

#include <QTabWidget>
#include <cstdio>

namespace {

// Common stands on an achievement with every list filled; false when the demo has none.
bool standOnFullAchievement(TJ_dm1 &dm)
{
    Query &q = *dm.aq2;
    if (q.isActive())
        q.close();
    q.setSql(QStringLiteral(
        "select jdzs.ID from jdzs, sqb where sqb.ID=jdzs.ID and sqb.主持鉴定编号 is not null"
        " and jdzs.ID in (select ID from jdzs_jdwyhmd) and jdzs.ID in (select ID from jdzs_wcdw)"
        " and jdzs.ID in (select ID from sqb_ren) and jdzs.ID in (select ID from sqb_wcdw) limit 1"));
    q.open();
    const QString id = q.recordCount() > 0 ? q.textAt(0, 0) : QString();
    q.close();
    if (id.isEmpty() || !dm.at_common->locate(QStringLiteral("ID"), id)) {
        std::fprintf(stderr, "no achievement with an application, a certificate and their lists\n");
        return false;
    }
    return true;
}

// Saves every page of a page control as <name>-<n>.png; sub-pages too.
void savePages(SceneContext &c, EditorForm *form, QTabWidget *pages, const QString &name,
               QTabWidget *subPages = nullptr, int subPageOf = -1)
{
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        if (i == subPageOf && subPages) {
            for (int s = 0; s < subPages->count(); ++s) {
                subPages->setCurrentIndex(s);
                c.save(form, QStringLiteral("%1-%2-%3").arg(name).arg(i + 1).arg(s + 1));
            }
            continue;
        }
        c.save(form, QStringLiteral("%1-%2").arg(name).arg(i + 1));
    }
}

void showChild(SceneContext &c, EditorForm *editor, const QString &name)
{
    editor->setModeCaption(QStringLiteral("修改："));
    editor->show();
    c.save(editor, name);
    editor->close();
}

} // namespace

std::vector<Scene> applicationAndCertificateScenes()
{
    return {
        {QStringLiteral("sqb"),
         [](SceneContext &c) {
             if (!standOnFullAchievement(*c.dm))
                 return;
             const QString title = c.dm->applicationTitle();
             c.dm->setApplicationTitle(Edition::fullEditionTitle()); // the organiser's sub-page shows
             auto *form = new TJ_sqbForm(c.dm, c.mainForm);
             form->setModeCaption(QStringLiteral("修改科技成果鉴定申请表--"));
             form->show();
             std::printf("sqb form %dx%d\n", form->width(), form->height());
             savePages(c, form, form->PageControl2(), QStringLiteral("sqb"), form->opinionPages(), 5);
             c.dm->setApplicationTitle(title);
             form->close();
             c.dm->at_sqb_ren->first();
             showChild(c, new TJ_sqb_RenForm(c.dm, c.mainForm), QStringLiteral("sqb-ren"));
             c.dm->at_sqb_wcdw->first();
             showChild(c, new TJ_sqb_wcdwForm(c.dm, c.mainForm), QStringLiteral("sqb-wcdw"));
         }},
        {QStringLiteral("sqb-user"),
         [](SceneContext &c) {
             if (!standOnFullAchievement(*c.dm))
                 return;
             const QString title = c.dm->applicationTitle();
             c.dm->setApplicationTitle(Edition::userEditionTitle());
             auto *form = new TJ_sqbForm(c.dm, c.mainForm);
             form->setModeCaption(QStringLiteral("修改科技成果鉴定申请表--"));
             form->show();
             form->PageControl2()->setCurrentIndex(5);
             form->opinionPages()->setCurrentIndex(3);
             c.save(form, QStringLiteral("sqb-user-organiser"));
             c.dm->setApplicationTitle(title);
             form->close();
         }},
        {QStringLiteral("jdzs"),
         [](SceneContext &c) {
             if (!standOnFullAchievement(*c.dm))
                 return;
             auto *form = new TJ_jdzsForm(c.dm, c.mainForm);
             form->setModeCaption(QStringLiteral("修改科学技术成果鉴定证书--"));
             form->show();
             std::printf("jdzs form %dx%d\n", form->width(), form->height());
             savePages(c, form, form->PageControl4(), QStringLiteral("jdzs"), form->opinionPages(),
                       form->PageControl4()->count() - 1);
             form->close();
             c.dm->at_jdzs_wcdw->first();
             showChild(c, new TJ_jdzs_wcdwForm(c.dm, c.mainForm), QStringLiteral("jdzs-wcdw"));
             c.dm->at_jdzs_ren->first();
             showChild(c, new TJ_jdzs_renForm(c.dm, c.mainForm), QStringLiteral("jdzs-ren"));
             c.dm->at_jdzs_jdwyhmd->first();
             showChild(c, new TJ_jdzs_jdwyhmdForm(c.dm, c.mainForm), QStringLiteral("jdzs-jdwyhmd"));
         }},
    };
}
