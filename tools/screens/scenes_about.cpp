// Scenes of the about box: as it opens, and with the credits scrolling.

#include "Scenes.h"
#include "about/J_About.h"
#include "app/J_dmA.h"
#include "mainwindow/J_MainA.h"

std::vector<Scene> aboutScenes()
{
    return {
        {QStringLiteral("about"),
         [](SceneContext &c) {
             TJ_AboutForm about(c.dm->applicationTitle(), *c.dm->prompts(), AboutText::SystemFacts::current(),
                                c.mainForm);
             about.show();
             c.save(&about, QStringLiteral("about"));
         }},
        {QStringLiteral("about-credits"),
         [](SceneContext &c) {
             TJ_AboutForm about(c.dm->applicationTitle(), *c.dm->prompts(), AboutText::SystemFacts::current(),
                                c.mainForm);
             about.show();
             about.startCredits();
             while (about.isScrolling() && about.scrollStep() < 90)
                 SceneContext::settle(20);
             c.save(&about, QStringLiteral("about-credits"));
         }},
    };
}
