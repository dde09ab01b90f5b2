// Scenes of the pickers: the date picker, the code tree picker opened on 学科分类, the year dialog.

#include "Scenes.h"
#include "app/J_dmA.h"
#include "mainwindow/J_MainA.h"
#include "pickers/J_BrDate.h"
#include "pickers/J_TreeView.h"
#include "pickers/J_WorkDate.h"
#include "register/WorkingYear.h"

#include <QTreeWidget>

std::vector<Scene> pickerScenes()
{
    return {
        {QStringLiteral("datepicker"),
         [](SceneContext &c) {
             TJ_BrDateForm picker(c.mainForm);
             picker.setDate(QDate(2026, 12, 12));
             picker.show();
             c.save(&picker, QStringLiteral("datepicker"));
         }},
        {QStringLiteral("treepicker"),
         [](SceneContext &c) {
             TJ_TreeViewForm picker(c.dm, c.mainForm);
             picker.CodeTableNo = QStringLiteral("21");
             picker.setWindowTitle(QStringLiteral("学科分类"));
             picker.show();
             QTreeWidget *tree = picker.tree();
             if (tree->topLevelItemCount() > 1) {
                 QTreeWidgetItem *second = tree->topLevelItem(1);
                 tree->expandItem(second);
                 if (second->childCount() > 2) {
                     QTreeWidgetItem *child = second->child(2);
                     tree->expandItem(child);
                     tree->setCurrentItem(child->childCount() > 0 ? child->child(0) : child);
                 }
             }
             c.save(&picker, QStringLiteral("treepicker"));
         }},
        {QStringLiteral("yeardialog"),
         [](SceneContext &c) {
             TJ_WorkDateForm dialog(c.mainForm);
             dialog.setDateTime(WorkingYear::dialogValue(*c.dm));
             dialog.show();
             c.save(&dialog, QStringLiteral("yeardialog"));
         }},
    };
}
