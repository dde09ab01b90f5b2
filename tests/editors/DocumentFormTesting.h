#pragma once

// What the window tests of the application form and the certificate share: an achievement whose
// common data are complete, opening a form as its opener does, and acting on the modal editor a
// button opens.

#include "EditorFixture.h"
#include "FormTesting.h"
#include "editors/EditorForm.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <functional>

// An achievement of 2005 with every required field of its common data filled, Common standing on it.
inline void addCompleteAchievement(EditorFixture &f, const QString &id)
{
    f.addAchievement(
        id,
        QStringLiteral(
            "分类, 成果名称, 研究起始时间, 研究终止时间, 成果第一完成单位_单位名称, "
            "成果第一完成单位_隶属省部_代码, 成果第一完成单位_隶属省部_名称, "
            "成果第一完成单位_所在地区_代码, 成果第一完成单位_所在地区_名称, "
            "成果第一完成单位_单位属性, 成果第一完成单位_邮政编码, 成果第一完成单位_联系电话1, "
            "成果第一完成单位_通信地址, 学科分类, 中图分类, 主管业务部门, 组织鉴定单位名称, "
            "任务下达部门, 研究形式, 社会经济目标, 任务来源, 成果有无密级, 应用行业大类, 应用情况, "
            "转让范围"),
        QStringLiteral("'应用技术成果', '稻田节水灌溉技术', '2003-03-01', '2004-12-31', '澄岭省农业科学院', "
                       "'110000', '北京市', '110100', '北京市市辖区', '1', '100088', '010-62345678', "
                       "'澄岭市农科路1号', '210-农学', 'S-农业科学', '澄岭省农业农村厅', '澄岭省科学技术厅', "
                       "'澄岭省科学技术厅', '独立研究', '农林牧渔业发展', '03', '0', 'A', '1', '1'"));
}

// Closes a form (answering its guard with Yes) and releases it at once, before the data module it
// binds to goes.
inline void closeAndRelease(EditorFixture &f, QWidget *form)
{
    if (!form)
        return;
    f.prompts.confirmAnswers.prepend(true);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// At 1366×768 the form shows whole: it fits under a title bar and a panel, its layout is not squeezed
// and every visible label and group title is whole.
inline void checkFitsTheScreen(QWidget *form)
{
    QVERIFY2(form->width() <= 1366 && form->height() <= 768 - 60, qPrintable(form->windowTitle()));
    QVERIFY(form->minimumSizeHint().width() <= form->width());
    QVERIFY(form->minimumSizeHint().height() <= form->height());
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->isVisible() && !label->wordWrap())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (const QGroupBox *box : form->findChildren<QGroupBox *>())
        if (box->isVisible())
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->title()) + 16,
                     qPrintable(box->title()));
    for (const QTabBar *bar : form->findChildren<QTabBar *>()) // every page's tab in view at once
        if (bar->isVisible())
            QVERIFY2(bar->tabRect(bar->count() - 1).right() < bar->width(), qPrintable(bar->tabText(0)));
}
