#pragma once

// Helpers of the review-form and entrustment-letter tests.

#include "EditorFixture.h"
#include "FormTesting.h"
#include "editors/EditorForm.h"
#include "editors/J_common.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

// Shows a form as the user meets it: active, with the focus inside.
template <class Form> Form *showActive(Form *form, const QString &modeCaption)
{
    form->setModeCaption(modeCaption);
    form->show();
    QApplication::setActiveWindow(form);
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the form did not become active");
    return form;
}

// Achievement "A" of 2005 with every required field of its common data filled, an application form with
// the given appraisal and organisation forms, entrusted number 7, and two completing units.
inline void addReadyAchievement(EditorFixture &f, const QString &appraisalForm,
                                const QString &organisationForm)
{
    f.addAchievement(
        QStringLiteral("A"),
        QStringLiteral(
            "分类, 成果名称, 研究起始时间, 研究终止时间, 成果第一完成单位_单位名称, "
            "成果第一完成单位_隶属省部_代码, 成果第一完成单位_隶属省部_名称, "
            "成果第一完成单位_所在地区_代码, 成果第一完成单位_所在地区_名称, 成果第一完成单位_单位属性, "
            "成果第一完成单位_邮政编码, 成果第一完成单位_联系电话1, 成果第一完成单位_通信地址, 学科分类, "
            "中图分类, 主管业务部门, 组织鉴定单位名称, 任务下达部门, 研究形式, 社会经济目标, 任务来源, "
            "成果有无密级, 应用行业大类, 应用情况, 转让范围, 项目计划编号"),
        QStringLiteral(
            "'应用技术成果', '桥梁快速检测技术', '2003-03-01', '2004-12-31', '澄岭省建筑科学研究院', "
            "'110000', '北京市', '110100', '北京市市辖区', '1', '100088', '010-62345678', "
            "'学院南路12号', '560-土木建筑工程', 'TU-建筑科学', '澄岭省住房和城乡建设厅', "
            "'澄岭省科学技术厅', '澄岭省科学技术厅', '合作研究', '基础设施', '03', '1', 'C', '1', '1', "
            "'CL2003-045'"));
    f.dm->ExecSql(
        QStringLiteral("insert into sqb (ID, 鉴定形式, 组织形式, 委托鉴定编号) values ('A', '%1', '%2', 7)")
            .arg(appraisalForm, organisationForm));
    f.dm->ExecSql(QStringLiteral(
        "insert into sqb_wcdw (ID, 序号, 单位名称) values ('A', 1, '甲研究院'), ('A', 2, '乙大学')"));
    f.standOn(QStringLiteral("A"));
}

// Clicks a button that opens a modal editor (a document button, a child list's 添加 or 修改); the
// editor gets the step and is closed afterwards.
inline void clickOpening(EditorFixture &f, QToolButton *button, const std::function<void(EditorForm *)> &step)
{
    onNextEditor(f, step);
    QTest::mouseClick(button, Qt::LeftButton);
}
