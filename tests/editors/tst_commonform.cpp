// The common-data form as the user meets it: typing, saving, closing, dates, code lists, tree picks,
// the totals, the required fields and the document buttons.

#include "EditorFixture.h"
#include "FormTesting.h"
#include "editors/FieldBinding.h"
#include "editors/J_common.h"
#include "register/AchievementActions.h"
#include "register/ListChanges.h"
#include "register/ListSearch.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestCommonForm : public QObject
{
    Q_OBJECT
private slots:
    void buttonsFollowTheState();
    void ctrlSSaves();
    void closeGuard();
    void addFromTheList_data();
    void addFromTheList();
    void dateKeys();
    void datePickerOutsideEditState();
    void typedDates_data();
    void typedDates();
    void codePairs();
    void treeDropDowns();
    void secrecyLevel_data();
    void secrecyLevel();
    void totalsOnlyOnSave();
    void dateOrderOnSave_data();
    void dateOrderOnSave();
    void unlikelyYearsAreQuestioned_data();
    void unlikelyYearsAreQuestioned();
    void storedAmountBeyondRangeIsReported();
    void documentButtons();
    void editionButtons();
    void fitsTheScreen_data();
    void fitsTheScreen();
};

namespace {

void fillCompletely(EditorFixture &f)
{
    f.addAchievement(
        QStringLiteral("A"),
        QStringLiteral(
            "分类, 成果名称, 研究起始时间, 研究终止时间, 成果第一完成单位_单位名称, "
            "成果第一完成单位_隶属省部_代码,"
            " 成果第一完成单位_隶属省部_名称, 成果第一完成单位_所在地区_代码, 成果第一完成单位_所在地区_名称,"
            " 成果第一完成单位_单位属性, 成果第一完成单位_联系人, 成果第一完成单位_邮政编码, "
            "成果第一完成单位_联系电话1,"
            " 成果第一完成单位_联系电话2, 成果第一完成单位_通信地址, 学科分类, 中图分类, 主管业务部门, "
            "组织鉴定单位名称,"
            " 项目计划编号, 任务下达部门, 研究形式, 社会经济目标, 任务来源, 成果有无密级, 密级, "
            "应用行业大类, 应用情况,"
            " 转让范围, 科研投入_国家投入, 科研投入_合计, 应用投入_自筹资金, 应用投入_合计, "
            "经济效益_新增产值"),
        QStringLiteral("'应用技术成果', '高性能复合材料在桥梁加固中的应用研究', '2003-03-01', '2004-12-31', "
                       "'澄岭省建筑科学研究院',"
                       " '110000', '北京市', '110100', '北京市市辖区', '1', '王晓明', '100088', "
                       "'010-62345678', '13812345678',"
                       " '北京市海淀区学院南路12号', '560-土木建筑工程', 'TU-建筑科学', "
                       "'澄岭省住房和城乡建设厅', '澄岭省科学技术厅',"
                       " 'CL2003-045', '澄岭省科学技术厅', '合作研究', '基础设施以及城市和农村规划', '03', "
                       "'1', '2', 'C', '1', '1', 120.5,"
                       " 120.5, 35, 35, 860"));
}

QLineEdit *edit(TJ_CommonForm *form, const QString &name)
{
    auto *e = form->control<QLineEdit>(name);
    if (!e)
        qWarning("no edit %s", qPrintable(name));
    return e;
}

void clickButton(TJ_CommonForm *form, const QString &name)
{
    QTest::mouseClick(form->control<QToolButton>(name), Qt::LeftButton);
}

void released(QPointer<TJ_CommonForm> &form)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());
}

const QString start = QStringLiteral("研究起始时间");
const QString end = QStringLiteral("研究终止时间");

} // namespace

void TestCommonForm::buttonsFollowTheState()
{
    EditorFixture f;
    fillCompletely(f);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    QCOMPARE(form->windowTitle(), QStringLiteral("修改科技成果--成鉴通"));
    const Table &common = *f.dm->at_common;
    QVERIFY(!form->SaveSBtn()->isEnabled());
    QVERIFY(form->CloseSBtn()->isEnabled());

    // The first keystroke puts the row into edit state; the field takes the text when the focus leaves.
    typeInto(edit(form, QStringLiteral("成果名称")), QStringLiteral("新名称"));
    QCOMPARE(common.state(), DatasetState::Edit);
    QVERIFY(form->SaveSBtn()->isEnabled());
    QVERIFY(!form->CloseSBtn()->isEnabled());
    QCOMPARE(common.text(QStringLiteral("成果名称")), QStringLiteral("高性能复合材料在桥梁加固中的应用研究"));
    edit(form, QStringLiteral("项目计划编号"))->setFocus();
    QCOMPARE(common.text(QStringLiteral("成果名称")), QStringLiteral("新名称"));

    // A value still in its control when Save is clicked is saved too.
    typeInto(edit(form, QStringLiteral("成果第一完成单位_联系人")), QStringLiteral("赵六"));
    clickButton(form, QStringLiteral("SaveSBtn"));
    QCOMPARE(common.state(), DatasetState::Browse);
    QCOMPARE(f.folder.scalar(QStringLiteral("select 成果名称 || '/' || 成果第一完成单位_联系人 from Common")),
             QStringLiteral("新名称/赵六"));
    QVERIFY(!form->SaveSBtn()->isEnabled());
    QVERIFY(form->CloseSBtn()->isEnabled());

    // Nothing pending: 关闭 closes without asking, and the form is released.
    clickButton(form, QStringLiteral("CloseSBtn"));
    QVERIFY(f.prompts.log.isEmpty());
    released(form);
}

// Ctrl+S is 保存 pressed (its hint says so): the value still in the control is saved with the row; with
// nothing pending it does nothing.
void TestCommonForm::ctrlSSaves()
{
    EditorFixture f;
    fillCompletely(f);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    QCOMPARE(form->SaveSBtn()->toolTip(), QStringLiteral("保存（Ctrl+S）"));
    QLineEdit *contact = edit(form, QStringLiteral("成果第一完成单位_联系人"));
    typeInto(contact, QStringLiteral("赵六"));
    QTest::keyClick(contact, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.dm->at_common->state(), DatasetState::Browse);
    QCOMPARE(f.folder.scalar(QStringLiteral("select 成果第一完成单位_联系人 from Common")),
             QStringLiteral("赵六"));
    QCOMPARE(contact->text(), QStringLiteral("赵六"));
    QTest::keyClick(contact, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(f.prompts.log.isEmpty());
    QVERIFY(form->isVisible());
    form->close();
}

void TestCommonForm::closeGuard()
{
    EditorFixture f;
    fillCompletely(f);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    QLineEdit *name = edit(form, QStringLiteral("成果名称"));
    typeInto(name, QStringLiteral("改过的名称"));
    clickButton(form, QStringLiteral("CloseSBtn")); // greyed while a change is pending
    QVERIFY(form->isVisible());
    QVERIFY(f.prompts.log.isEmpty());

    // The close box asks; Cancel keeps the form and the typed text.
    const QString question = QStringLiteral("confirm: 没有保存已经编辑的数据，确认要退出吗？");
    f.prompts.confirmAnswers << false;
    form->close();
    QVERIFY(form->isVisible());
    QCOMPARE(name->text(), QStringLiteral("改过的名称"));
    QCOMPARE(f.dm->at_common->state(), DatasetState::Edit);
    // Esc goes the same way; Yes drops the change and closes.
    f.prompts.confirmAnswers << true;
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(f.prompts.log, (QStringList{question, question}));
    QVERIFY(form.isNull() || !form->isVisible());
    QCOMPARE(f.dm->at_common->state(), DatasetState::Browse);
    QCOMPARE(f.dm->at_common->text(QStringLiteral("成果名称")),
             QStringLiteral("高性能复合材料在桥梁加固中的应用研究"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 成果名称 from Common")),
             QStringLiteral("高性能复合材料在桥梁加固中的应用研究"));
    released(form);
}

void TestCommonForm::addFromTheList_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("closed without saving") << false;
    QTest::newRow("saved") << true;
}

// 添加 of a list window: a new row, the form on it, the change reported once afterwards (and the list
// run again by what listens, as a list window does).
void TestCommonForm::addFromTheList()
{
    QFETCH(bool, save);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    f.dm->OpenListQuery(f.dm->YearListSql());
    f.dm->BaseSql = f.dm->YearListSql();
    QSignalSpy reported(&ListChanges::of(*f.dm), &ListChanges::changed);
    connect(&ListChanges::of(*f.dm), &ListChanges::changed, this,
            [&f](const QStringList &ids) { ListSearch::refresh(*f.dm, ids); });
    QString caption;
    bool saveEnabled = false, closeEnabled = true;
    QTimer::singleShot(0, this, [&] {
        auto *form = qobject_cast<TJ_CommonForm *>(QApplication::activeModalWidget());
        QVERIFY(form);
        caption = form->windowTitle();
        saveEnabled = form->SaveSBtn()->isEnabled();
        closeEnabled = form->CloseSBtn()->isEnabled();
        typeInto(edit(form, QStringLiteral("成果名称")), QStringLiteral("新成果"));
        if (save)
            form->SaveSBtnClick();
        f.prompts.confirmAnswers << true;
        form->close();
    });
    TJ_CommonForm::addAchievement(f.dm.get(), nullptr);
    QCOMPARE(caption, QStringLiteral("添加科技成果--成鉴通"));
    QVERIFY(saveEnabled); // a new row is pending from the start
    QVERIFY(!closeEnabled);
    QCOMPARE(f.count(QStringLiteral("select count(*) from Common")), save ? 2 : 1);
    QCOMPARE(reported.count(), 1);
    const QStringList ids = reported.first().first().toStringList();
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids.last(), QStringLiteral("A")); // the new one first, then the one current before
    QCOMPARE(f.dm->aq1->text(QStringLiteral("成果名称")), save ? QStringLiteral("新成果") : QString());
    QCOMPARE(f.dm->aq1->text(QStringLiteral("ID")) == QLatin1String("A"), !save);
    if (save)
        QCOMPARE(f.folder.scalar(QStringLiteral("select 流水号 || 年度 from Common where ID<>'A'")),
                 QStringLiteral("22005"));
}

void TestCommonForm::dateKeys()
{
    EditorFixture f;
    fillCompletely(f);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    QLineEdit *startEdit = edit(form, QStringLiteral("yjqssjDBEdt"));
    startEdit->setFocus();
    // Enter is the edit's own: no picker.
    QTest::keyClick(startEdit, Qt::Key_Return);
    QVERIFY(f.prompts.datesShown.isEmpty());
    QCOMPARE(f.dm->at_common->state(), DatasetState::Browse);
    // Ctrl+Enter: the caption's mode word puts the row into edit state, the picker opens on the date.
    f.prompts.dateAnswers << QDate(2002, 7, 9);
    QTest::keyClick(startEdit, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(f.prompts.datesShown, QList<QDate>{QDate(2003, 3, 1)});
    QCOMPARE(f.dm->at_common->state(), DatasetState::Edit);
    QCOMPARE(f.dm->at_common->text(start), QStringLiteral("2002-07-09"));
    QCOMPARE(startEdit->text(), QStringLiteral("2002/7/9"));
    QCOMPARE(startEdit->selectedText(), startEdit->text());
    // The calendar button of the empty end date opens on today; Cancel changes nothing.
    f.dm->at_common->setValue(end, QString());
    QTest::mouseClick(form->control<QToolButton>(QStringLiteral("yjzzsjsb")), Qt::LeftButton);
    QCOMPARE(f.prompts.datesShown.last(), QDate::currentDate());
    QVERIFY(f.dm->at_common->text(end).isEmpty());
    QVERIFY(f.prompts.log.isEmpty());
    f.dm->at_common->cancel();
}

void TestCommonForm::datePickerOutsideEditState()
{
    EditorFixture f;
    fillCompletely(f);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QString()); // a caption without a mode word
    f.prompts.dateAnswers << QDate(2001, 1, 1);
    QTest::mouseClick(form->control<QToolButton>(QStringLiteral("yjqssjsb")), Qt::LeftButton);
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("message: 非编辑状态不能修改数据！")});
    QCOMPARE(f.dm->at_common->state(), DatasetState::Browse);
    QCOMPARE(f.dm->at_common->text(start), QStringLiteral("2003-03-01"));
    QCOMPARE(edit(form, QStringLiteral("yjqssjDBEdt"))->text(), QStringLiteral("2003/3/1"));
}

void TestCommonForm::typedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::newRow("short form") << "2005/3/1"
                                << "2005-03-01";
    QTest::newRow("dashes") << "2005-3-1"
                            << "2005-03-01";
    QTest::newRow("dots") << "2005.3.1"
                          << "2005-03-01";
    QTest::newRow("digits") << "20050301"
                            << "2005-03-01";
    QTest::newRow("no such day") << "2005/2/30"
                                 << "";
    QTest::newRow("words") << "去年春天"
                           << "";
}

void TestCommonForm::typedDates()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    EditorFixture f;
    fillCompletely(f);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    QLineEdit *endEdit = edit(form, QStringLiteral("yjzzsjDBEdt"));
    typeInto(endEdit, typed);
    edit(form, QStringLiteral("项目计划编号"))->setFocus();
    if (!stored.isEmpty()) {
        QCOMPARE(f.dm->at_common->text(end), stored);
        QCOMPARE(endEdit->text(), QStringLiteral("2005/3/1"));
        QVERIFY(form->SaveSBtnClick());
        QCOMPARE(f.folder.scalar(QStringLiteral("select 研究终止时间 from Common")), stored);
        return;
    }
    // Refused when the focus leaves, which brings the focus back, and once more on Save: nothing is
    // posted.
    const QString refusal =
        QStringLiteral("error: 字段“研究终止时间”的值“") + typed + QStringLiteral("”不是有效的日期。");
    QCOMPARE(f.prompts.log, QStringList{refusal});
    QTRY_COMPARE(QApplication::focusWidget(), endEdit);
    QVERIFY(!form->SaveSBtnClick());
    QCOMPARE(f.prompts.log, QStringList(2, refusal));
    QCOMPARE(QApplication::focusWidget(), endEdit);
    QCOMPARE(f.dm->at_common->state(), DatasetState::Edit);
    QCOMPARE(f.folder.scalar(QStringLiteral("select 研究终止时间 from Common")),
             QStringLiteral("2004-12-31"));
    f.dm->at_common->cancel();
}

void TestCommonForm::codePairs()
{
    EditorFixture f;
    // A line with a blank code, and a code "10" listed before "1".
    f.dm->ExecSql(QStringLiteral("insert into codeb (代码表编号, 编码, 内容, 代码) values ('02', ' ', "
                                 "'不详', 99), ('04', '10', '十号属性', 0)"));
    fillCompletely(f);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    auto *source = form->control<QComboBox>(QStringLiteral("rwlycbb"));
    QCOMPARE(source->currentText(), QStringLiteral("03-省计划")); // the stored code shown
    QCOMPARE(source->itemText(source->count() - 1), QStringLiteral("不详"));

    choose(source, 1);
    QCOMPARE(f.dm->at_common->state(), DatasetState::Edit);
    QCOMPARE(f.dm->at_common->text(QStringLiteral("任务来源")), QStringLiteral("02")); // the code only
    choose(source, source->count() - 1);
    QCOMPARE(f.dm->at_common->text(QStringLiteral("任务来源")), QString()); // a line without "-"
    QCOMPARE(source->currentText(), QStringLiteral("不详"));

    auto *attribute = form->control<QComboBox>(QStringLiteral("dwsxcbb"));
    QCOMPARE(attribute->itemText(0), QStringLiteral("10-十号属性"));
    choose(attribute, 1);
    QCOMPARE(f.dm->at_common->text(QStringLiteral("成果第一完成单位_单位属性")), QStringLiteral("1"));
    QCOMPARE(attribute->currentText(), QStringLiteral("1-独立科研机构")); // stays as chosen
    QVERIFY(form->SaveSBtnClick());
    QCOMPARE(f.folder.scalar(
                 QStringLiteral("select coalesce(任务来源, '空') || 成果第一完成单位_单位属性 from Common")),
             QStringLiteral("空1"));
}

void TestCommonForm::treeDropDowns()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    const Table &common = *f.dm->at_common;
    auto *subject = form->control<QComboBox>(QStringLiteral("DBComboBox6"));
    QVERIFY(!subject->isEditable());
    f.prompts.codeAnswers << QStringLiteral("560-土木建筑工程") << QStringLiteral("110000-北京市")
                          << std::nullopt;
    subject->showPopup();
    QCOMPARE(common.state(), DatasetState::Edit);
    QCOMPARE(common.text(QStringLiteral("学科分类")), QStringLiteral("560-土木建筑工程")); // the whole line
    QCOMPARE(subject->currentText(), QStringLiteral("560-土木建筑工程"));

    // Either combo of a pair fills both fields.
    const QString code = QStringLiteral("成果第一完成单位_隶属省部_代码");
    const QString name = QStringLiteral("成果第一完成单位_隶属省部_名称");
    form->control<QComboBox>(name)->showPopup();
    QCOMPARE(common.text(code), QStringLiteral("110000"));
    QCOMPARE(common.text(name), QStringLiteral("北京市"));
    QCOMPARE(form->control<QComboBox>(code)->currentText(), QStringLiteral("110000"));
    QCOMPARE(f.dm->PickedCodeText, QStringLiteral("110000-北京市"));
    // Cancelled: nothing changes.
    form->control<QComboBox>(QStringLiteral("成果第一完成单位_所在地区_代码"))->showPopup();
    QVERIFY(common.text(QStringLiteral("成果第一完成单位_所在地区_名称")).isEmpty());
    QCOMPARE(f.prompts.codePickersShown,
             (QStringList{QStringLiteral("21: 学科分类"), QStringLiteral("13: 隶属省部"),
                          QStringLiteral("14: 所在地区")}));
    f.dm->at_common->cancel();
}

void TestCommonForm::secrecyLevel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("unclassified") << "'0'" << false;
    QTest::newRow("classified") << "'1'" << true;
    QTest::newRow("not chosen") << "NULL" << true;
}

void TestCommonForm::secrecyLevel()
{
    QFETCH(QString, stored);
    QFETCH(bool, enabled);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"), QStringLiteral("成果有无密级, 密级"),
                     stored + QStringLiteral(", '2'"));
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    auto *classified = form->control<QComboBox>(QStringLiteral("cgywmjcbb"));
    auto *level = form->control<QComboBox>(QStringLiteral("mjcbb"));
    QCOMPARE(level->isEnabled(), enabled);

    choose(classified, 0); // 0-无: 密级 cleared and disabled
    QVERIFY(!level->isEnabled());
    QCOMPARE(level->currentIndex(), -1);
    QCOMPARE(f.dm->at_common->text(QStringLiteral("密级")), QString());
    QCOMPARE(f.dm->at_common->text(QStringLiteral("成果有无密级")), QStringLiteral("0"));
    choose(classified, 1); // 1-有: enabled again, still empty
    QVERIFY(level->isEnabled());
    QCOMPARE(level->currentIndex(), -1);
    QVERIFY(form->SaveSBtnClick());
    QCOMPARE(f.folder.scalar(QStringLiteral("select 成果有无密级 || coalesce(密级, '空') from Common")),
             QStringLiteral("1空"));
}

void TestCommonForm::totalsOnlyOnSave()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"), QStringLiteral("科研投入_合计, 科研投入_地方投入"),
                     QStringLiteral("99, 7"));
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    typeInto(edit(form, QStringLiteral("科研投入_国家投入")), QStringLiteral("1.5"));
    typeInto(edit(form, QStringLiteral("科研投入_部门投入")), QStringLiteral("2.25"));
    typeInto(edit(form, QStringLiteral("科研投入_地方投入")), QString());
    edit(form, QStringLiteral("成果名称"))->setFocus();
    QCOMPARE(f.dm->at_common->text(QStringLiteral("科研投入_地方投入")), QString());
    QCOMPARE(edit(form, QStringLiteral("科研投入_合计"))->text(), QStringLiteral("99")); // not while typing
    QVERIFY(edit(form, QStringLiteral("科研投入_合计"))->isReadOnly());
    QVERIFY(form->SaveSBtnClick());
    QCOMPARE(edit(form, QStringLiteral("科研投入_合计"))->text(), QStringLiteral("3.75"));
    QCOMPARE(edit(form, QStringLiteral("应用投入_合计"))->text(), QStringLiteral("0"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 科研投入_合计 from Common")), QStringLiteral("3.75"));
}

void TestCommonForm::dateOrderOnSave_data()
{
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<bool>("refused");
    QTest::newRow("end a day before start") << "2005/3/1"
                                            << "2005/2/28" << true;
    QTest::newRow("equal") << "2005/3/1"
                           << "2005/3/1" << false;
    QTest::newRow("end empty, start filled") << "2005/3/1"
                                             << "" << true;
    QTest::newRow("start empty") << ""
                                 << "2005/2/28" << false;
}

void TestCommonForm::dateOrderOnSave()
{
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(bool, refused);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"), QStringLiteral("科研投入_国家投入"), QStringLiteral("2"));
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    typeInto(edit(form, QStringLiteral("yjqssjDBEdt")), startText);
    typeInto(edit(form, QStringLiteral("yjzzsjDBEdt")), endText);
    QCOMPARE(form->SaveSBtnClick(), !refused);
    if (!refused) {
        QCOMPARE(f.dm->at_common->state(), DatasetState::Browse);
        QVERIFY(f.prompts.log.isEmpty());
        return;
    }
    QCOMPARE(f.prompts.log,
             QStringList{QStringLiteral("message: 请注意：研究起始时间应该比研究终止时间早！")});
    QCOMPARE(QApplication::focusWidget(), edit(form, QStringLiteral("yjqssjDBEdt")));
    QCOMPARE(f.dm->at_common->state(), DatasetState::Edit);
    QCOMPARE(f.dm->at_common->text(QStringLiteral("科研投入_合计")),
             QStringLiteral("2")); // computed, pending
    QVERIFY(f.folder.scalar(QStringLiteral("select 科研投入_合计 from Common")).isEmpty());
    f.dm->at_common->cancel();
}

void TestCommonForm::unlikelyYearsAreQuestioned_data()
{
    QTest::addColumn<QString>("stored"); // 研究起始时间 as stored before the form opens
    QTest::addColumn<QString>("typedStart");
    QTest::addColumn<QString>("typedEnd");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("asked"); // the year asked about, empty when nothing is
    QTest::addColumn<bool>("saved");
    QTest::newRow("1850, corrected") << ""
                                     << "1850/3/1"
                                     << "2005/1/1" << QList<bool>{false} << "1850" << false;
    QTest::newRow("1850, meant") << ""
                                 << "1850/3/1"
                                 << "2005/1/1" << QList<bool>{true} << "1850" << true;
    QTest::newRow("end in 2150") << ""
                                 << "2005/3/1"
                                 << "2150/1/1" << QList<bool>{false} << "2150" << false;
    QTest::newRow("1900 and 2100 pass") << ""
                                        << "1900/1/1"
                                        << "2100/12/31" << QList<bool>{} << "" << true;
    QTest::newRow("stored before, not typed") << "1850-03-01"
                                              << ""
                                              << "2005/1/1" << QList<bool>{} << "" << true;
}

// A research year before 1900 or after 2100 is more often a slip than a date: the Save asks, and "否"
// returns to the date with nothing stored.
void TestCommonForm::unlikelyYearsAreQuestioned()
{
    QFETCH(QString, stored);
    QFETCH(QString, typedStart);
    QFETCH(QString, typedEnd);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, asked);
    QFETCH(bool, saved);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"), start,
                     stored.isEmpty() ? QStringLiteral("NULL")
                                      : QLatin1Char('\'') + stored + QLatin1Char('\''));
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    if (!typedStart.isEmpty())
        typeInto(edit(form, QStringLiteral("yjqssjDBEdt")), typedStart);
    typeInto(edit(form, QStringLiteral("yjzzsjDBEdt")), typedEnd);
    f.prompts.confirmAnswers = answers;
    QCOMPARE(form->SaveSBtnClick(), saved);
    if (asked.isEmpty()) {
        QVERIFY(f.prompts.log.isEmpty());
    } else {
        QCOMPARE(f.prompts.log.size(), 1);
        QVERIFY2(f.prompts.log.first().startsWith(QStringLiteral("confirm: 研究")) &&
                     f.prompts.log.first().contains(
                         QStringLiteral("的年份是 %1 年，不在 1900 年至 2100 年之间").arg(asked)),
                 qPrintable(f.prompts.log.first()));
    }
    QCOMPARE(f.folder.scalar(QStringLiteral("select 研究终止时间 from Common")).isEmpty(), !saved);
    if (!saved) {
        QCOMPARE(QApplication::focusWidget(),
                 edit(form, asked == QLatin1String("2150") ? QStringLiteral("yjzzsjDBEdt")
                                                           : QStringLiteral("yjqssjDBEdt")));
        f.dm->at_common->cancel();
    }
}

// A stored amount no amount of the range comes back as (1e308 written by another program) is shown as it
// is, and a Save, which would sum it into the total, is refused naming the field.
void TestCommonForm::storedAmountBeyondRangeIsReported()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"),
                     QStringLiteral("科研投入_国家投入, 科研投入_部门投入, 科研投入_合计"),
                     QStringLiteral("1e308, 2, 3"));
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    QCOMPARE(form->control<QLineEdit>(QStringLiteral("科研投入_国家投入"))->text(), QStringLiteral("1e+308"));
    typeInto(edit(form, QStringLiteral("成果名称")), QStringLiteral("新名称"));
    QVERIFY(!form->SaveSBtnClick());
    QCOMPARE(f.prompts.log.size(), 1);
    QVERIFY2(
        f.prompts.log.first().startsWith(QStringLiteral("error: 字段“科研投入_国家投入”中保存的值“1e+308”")),
        qPrintable(f.prompts.log.first()));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 科研投入_合计 from Common")), QStringLiteral("3"));
    f.dm->at_common->cancel();
}

void TestCommonForm::documentButtons()
{
    EditorFixture f;
    // A new achievement with nothing filled in: saved first, then the first required field is asked for.
    AchievementActions::beginAdd(*f.dm);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("添加科技成果--"));
    clickButton(form, QStringLiteral("sbsqb"));
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("message: 请先输入：分类")});
    // Its key, shown in its hint, does the same.
    QVERIFY(form->findChild<QToolButton *>(QStringLiteral("sbsqb"))
                ->toolTip()
                .endsWith(QStringLiteral("（Ctrl+1）")));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_1, Qt::ControlModifier);
    QTRY_COMPARE(f.prompts.log, QStringList(2, QStringLiteral("message: 请先输入：分类")));
    QCOMPARE(f.count(QStringLiteral("select count(*) from Common")), 1);
    QCOMPARE(f.dm->at_common->state(), DatasetState::Browse);
    form->close();
    f.prompts.log.clear();

    // Everything required filled, the four optional fields empty.
    EditorFixture g;
    fillCompletely(g);
    g.dm->ExecSql(QStringLiteral("update Common set 成果第一完成单位_联系人=NULL, "
                                 "成果第一完成单位_联系电话2=' ', 项目计划编号=NULL, 密级=NULL"));
    g.standOn(QStringLiteral("A"));
    form = openForm<TJ_CommonForm>(g, QStringLiteral("修改科技成果--"));
    // The application editor opens on a new row; closing it with the guard answered Yes discards it.
    QStringList captions;
    const auto discardNextEditor = [&] {
        QTimer::singleShot(0, this, [&] {
            auto *editor = qobject_cast<EditorForm *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            captions << editor->windowTitle();
            g.prompts.confirmAnswers << true;
            editor->close();
        });
    };
    clickButton(form, QStringLiteral("sbjdzs"));
    discardNextEditor();
    clickButton(form, QStringLiteral("sbsqb"));
    // The end date before the start date: the date message, and the editor opens all the same.
    typeInto(edit(form, QStringLiteral("yjzzsjDBEdt")), QStringLiteral("2000/1/1"));
    discardNextEditor();
    clickButton(form, QStringLiteral("sbsqb"));
    const QString guard = QStringLiteral("confirm: 没有保存已经编辑的数据，确认要退出吗？");
    QCOMPARE(g.prompts.log,
             (QStringList{QStringLiteral("message: 请先输入科技成果鉴定申请表！"), guard,
                          QStringLiteral("message: 请注意：研究起始时间应该比研究终止时间早！"), guard}));
    QCOMPARE(captions, QStringList(2, QStringLiteral("添加科技成果鉴定申请表--成鉴通")));
    QCOMPARE(g.dm->at_common->state(), DatasetState::Edit);
    QCOMPARE(g.count(QStringLiteral("select count(*) from sqb")), 0);
    QCOMPARE(g.dm->at_sqb->state(), DatasetState::Browse);
    g.dm->at_common->cancel();
    form->close();

    // A new achievement, every required field filled, its Save refused by the dates: it was never
    // stored, so no document opens (its rows would belong to an achievement that may be discarded).
    EditorFixture h;
    fillCompletely(h);
    Table &common = *h.dm->at_common;
    QVector<QVariant> stored;
    for (int i = 0; i < common.fieldCount(); ++i)
        stored << common.value(i);
    AchievementActions::beginAdd(*h.dm);
    for (int i = 0; i < common.fieldCount(); ++i)
        if (!QStringList{QStringLiteral("ID"), QStringLiteral("年度"), QStringLiteral("流水号")}.contains(
                common.fieldName(i)))
            common.setValue(i, stored.at(i));
    common.setValue(end, QStringLiteral("2000/1/1"));
    form = openForm<TJ_CommonForm>(h, QStringLiteral("添加科技成果--"));
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
        if (auto *editor = qobject_cast<EditorForm *>(QApplication::activeModalWidget())) {
            opened = true;
            h.prompts.confirmAnswers << true;
            editor->close();
        }
    });
    clickButton(form, QStringLiteral("sbsqb"));
    QVERIFY(!opened);
    QCOMPARE(h.prompts.log,
             (QStringList{QStringLiteral("message: 请注意：研究起始时间应该比研究终止时间早！"),
                          QStringLiteral("message: ") + DocumentRules::unsavedAchievementMessage()}));
    QCOMPARE(common.state(), DatasetState::Insert);
    QCOMPARE(h.count(QStringLiteral("select count(*) from sqb")), 0);
    common.cancel();
}

void TestCommonForm::editionButtons()
{
    for (const bool full : {false, true}) {
        EditorFixture f(full ? Edition::fullEditionTitle() : Edition::userEditionTitle());
        f.addAchievement(QStringLiteral("A"));
        QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
        auto *letter = form->control<QToolButton>(QStringLiteral("sbwts"));
        auto *certificate = form->control<QToolButton>(QStringLiteral("sbjdzs"));
        QCOMPARE(letter->isVisible(), full);
        QVERIFY(certificate->isVisible());
        if (!full) // the certificate takes the letter's place
            QCOMPARE(certificate->x(), letter->x());
        form->close();
    }
}

void TestCommonForm::fitsTheScreen_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("fullEdition");
    QTest::newRow("new, user edition") << false << false;
    QTest::newRow("filled, full edition") << true << true;
}

// At 1366×768 the whole form shows, with every label whole.
void TestCommonForm::fitsTheScreen()
{
    QFETCH(bool, filled);
    QFETCH(bool, fullEdition);
    EditorFixture f(fullEdition ? Edition::fullEditionTitle() : Edition::userEditionTitle());
    if (filled)
        fillCompletely(f);
    else
        AchievementActions::beginAdd(*f.dm);
    QPointer<TJ_CommonForm> form = openForm<TJ_CommonForm>(f, filled ? QStringLiteral("修改科技成果--")
                                                                     : QStringLiteral("添加科技成果--"));
    QVERIFY(form->width() <= 1366 && form->height() <= 768 - 60); // a title bar and a panel
    QVERIFY(form->minimumSizeHint().width() <= form->width());
    QVERIFY(form->minimumSizeHint().height() <= form->height());
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (label->isVisible())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    for (const QGroupBox *box : form->findChildren<QGroupBox *>())
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->title()) + 16,
                 qPrintable(box->title()));
    const QString folder = qEnvironmentVariable("CJT_GRAB_DIR");
    if (!folder.isEmpty())
        form->grab().save(
            folder +
            QStringLiteral("/common-%1.png").arg(filled ? QStringLiteral("filled") : QStringLiteral("new")));
    f.dm->at_common->cancel();
    form->close();
}

QTEST_MAIN(TestCommonForm)
#include "tst_commonform.moc"
