// The shared editing rules through a parent form and a child editor declared the way the document
// editors are: pages whose change saves, a child list with its editor, an option group, a memo, two
// controls on one field, the title-series check.

#include "EditorFixture.h"
#include "FormTesting.h"
#include "editors/ChildListPanel.h"
#include "editors/ChildRowsModel.h"
#include "editors/EditRules.h"
#include "editors/FieldBinding.h"
#include "editors/FormBuilder.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// A researcher of the application, as its child editor declares it.
class ResearcherForm : public EditorForm
{
public:
    // The child editor for one row of ds_sqb_ren, shown under the caption 主要研制人员名单. The tests type
    // into the line edits of the 序号 and 技术职称 combo boxes, so those two lists are declared
    // Typeable, while the 性别 list is Fixed.
    ResearcherForm(TJ_dm1 *dm, QWidget *parent)
        : EditorForm(dm, dm->ds_sqb_ren, QStringLiteral("主要研制人员名单"), parent)
    {
        using namespace Fields;
        // Lays the controls out two to a row. The memo's spanning(2) gives it a whole row of its
        // own.
        FormGrid g(this, DataSource1(), body(), 2);
        // Controls are looked up by their field name unless .named() gives them another name, as
        // the date edit is here.
        g << items(QStringLiteral("序    号："), QStringLiteral("序号"), numbers(15), Typing::Typeable)
          << text(QStringLiteral("姓名："), QStringLiteral("姓名"))
          << list(QStringLiteral("性别："), QStringLiteral("性别"), QStringLiteral("15"), Typing::Fixed)
          << date(QStringLiteral("出生日期："), QStringLiteral("出生年月"))
                 .named(QStringLiteral("byDateEdit"))
          << list(QStringLiteral("技术职称："), QStringLiteral("技术职称"), QStringLiteral("12"),
                  Typing::Typeable)
          << memo(QStringLiteral("对成果创造性贡献："), QStringLiteral("对成果创造性贡献")).spanning(2);
    }

    // Returns true only when the row was posted; titleSeriesOnSave compares this result with the
    // opposite of its refused column.
    bool SaveSBtnClick() override
    {
        auto *title = control<QComboBox>(QStringLiteral("技术职称"));
        QString complaint;
        // If the guarded check fails, the save stops at once with false and the row stays as it
        // was.
        if (!guarded([&] { complaint = EditRules::titleSeriesComplaint(*dm(), title->currentText()); }))
            return false;
        // A non-empty complaint refuses the save and hands the focus to the title combo, as
        // titleSeriesOnSave checks; the row stays in Insert.
        if (!complaint.isEmpty())
            return refuse(complaint, title);
        // Only a title that passes the check reaches the post.
        return postRecord();
    }
};

// An application form: two pages whose change saves, the researchers' list, an option group.
class ApplicationForm : public EditorForm
{
public:
    // The form over ds_sqb has three tabs in this order: 基本情况 at index 0, 内容简介 at index 1 and the
    // researchers' list at index 2. The page-change tests rely on these indexes.
    explicit ApplicationForm(TJ_dm1 *dm) : EditorForm(dm, dm->ds_sqb, QStringLiteral("成鉴通"))
    {
        using namespace Fields;
        setFormTitle(QStringLiteral("澄岭省科技成果鉴定申请表"));
        // Changing the tab of this page control runs the form's Save whenever a change is pending,
        // as pageChangeSaves shows.
        pages = addPageControl(QStringLiteral("PageControl2"));
        FormGrid g(this, DataSource1(), addPage(pages, QStringLiteral("基本情况")), 2);
        // Two controls are bound to 成果名称. The second is named 成果名称2 so that control() can tell
        // them apart.
        g << text(QStringLiteral("成果名称："), QStringLiteral("成果名称")).spanning(2)
          << date(QStringLiteral("研究起始时间："), QStringLiteral("研究起始时间"))
                 .named(QStringLiteral("StartDateDBEdit"))
          << date(QStringLiteral("研究终止时间："), QStringLiteral("研究终止时间"))
                 .named(QStringLiteral("EndDateDBEdit"))
          << options(QStringLiteral("鉴定形式"), QStringLiteral("鉴定形式"),
                     {QStringLiteral("1.会议"), QStringLiteral("2.函审"), QStringLiteral("3.检测")})
                 .inRow()
          << text(QStringLiteral("成果名称（副本）："), QStringLiteral("成果名称"))
                 .named(QStringLiteral("成果名称2"));
        // The memo has an empty label and fills a one-column page; a temporary grid is enough here
        // because nothing else is added to this page.
        FormGrid(this, DataSource1(), addPage(pages, QStringLiteral("内容简介")), 1)
            << memo(QString(), QStringLiteral("内容简介"));
        // The ChildList gives the dataset, the grid's columns (姓名 lands in column 1), the field
        // that names a row in the delete messages, and a factory that builds a fresh
        // ResearcherForm each time 添加 or 修改 is clicked.
        researchers = new ChildListPanel(
            this, ChildList{dm->ds_sqb_ren,
                            {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                             QStringLiteral("出生年月")},
                            QStringLiteral("姓名"),
                            [dm](QWidget *parent) { return new ResearcherForm(dm, parent); }});
        // Added as a plain tab after the two form pages, so it becomes index 2.
        pages->addTab(researchers, QStringLiteral("主要研制人员名单"));
    }

    // The record is updated from the controls before the dates are compared, so that what was just
    // typed is what gets checked.
    bool SaveSBtnClick() override
    {
        Dataset *sqb = editedTable();
        // A failure inside the update refuses the save without reaching the date rule.
        if (!guarded([sqb] { sqb->updateRecord(); }))
            return false;
        // Dates out of order refuse the save with the focus on the start date, and the row stays
        // in Edit. An empty end after a filled start counts as out of order, as tst_editrules
        // shows.
        if (!EditRules::datesInOrder(*sqb, QStringLiteral("研究起始时间"), QStringLiteral("研究终止时间"))) {
            if (turnsPageBack) // as the certificate does: back to the page of the refused field
                pages->setCurrentIndex(0);
            return refuse(EditRules::researchDateOrderMessage(),
                          control<QLineEdit>(QStringLiteral("StartDateDBEdit")));
        }
        return postRecord();
    }

    // Off by default, so a refused Save leaves the tab where the user moved it. pageChangeSaves
    // turns it on to check that a Save which changes the tab itself is not run a second time.
    bool turnsPageBack = false;
    QTabWidget *pages;
    ChildListPanel *researchers;
};

// Builds the fixture with achievement A and its sqb row (name 旧名称, option 3), then opens the
// application form in edit mode and waits until it is the active window.
struct Setup
{
    EditorFixture f;
    QPointer<ApplicationForm> form;
    // researchers is the SQL text that follows "values", for example "('A', 1, '张三')". When it is
    // empty, no child rows are inserted.
    Setup(const QString &researchers = {})
    {
        f.addAchievement(QStringLiteral("A"));
        // The stored '3' checks the third option, and 旧名称 is the value the paste and two-control
        // tests expect to find unchanged.
        f.dm->ExecSql(QStringLiteral("insert into sqb (ID, 成果名称, 鉴定形式) values ('A', '旧名称', '3')"));
        if (!researchers.isEmpty())
            f.dm->ExecSql(QStringLiteral("insert into sqb_ren (ID, 序号, 姓名) values ") + researchers);
        f.standOn(QStringLiteral("A"));
        form = new ApplicationForm(f.dm.get());
        form->setModeCaption(QStringLiteral("修改科技成果鉴定申请表--"));
        form->show();
        // The Ctrl+S and Esc tests send keys to the active window, so the form must be in front
        // before any test begins.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
    // QPointer turns null once the form is destroyed, so a form that is already gone is not closed
    // again.
    ~Setup()
    {
        if (form) {
            // Cancelling a pending edit first keeps the close from asking the unsaved-data
            // question, which the Esc and close-box tests show is asked while a row is pending.
            if (f.dm->at_sqb->isEditing())
                f.dm->at_sqb->cancel();
            form->close();
        }
    }
};

} // namespace

class TestEditorForm : public QObject
{
    Q_OBJECT
private slots:
    void childListAddEditDelete();
    void newChildRowClosedAtOnce();
    void titleSeriesOnSave_data();
    void titleSeriesOnSave();
    void pageChangeSaves();
    void ctrlSSavesTheFormInFront();
    void optionGroup();
    void twoControlsOnOneField();
    void longTextShowsItsBeginning();
    void pastesAreRefusedNotCut_data();
    void pastesAreRefusedNotCut();
    void memo();
};

// Adds, edits and deletes researchers through the list's buttons, with the model checked for
// consistency at every change.
void TestEditorForm::childListAddEditDelete()
{
    Setup s;
    ChildListPanel *list = s.form->researchers;
    // The tester watches every row insertion and removal the model reports for as long as this
    // test runs, and reports any inconsistency as a QtTest failure.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list->model()->rowCount(), 0);

    // 修改 on an empty list opens nothing.
    QTest::mouseClick(list->editButton(), Qt::LeftButton);
    // On an empty list 修改 only beeps and shows a message, and no modal editor is left open.
    QCOMPARE(s.f.prompts.log,
             (QStringList{QStringLiteral("beep"),
                          QStringLiteral("message: 修改操作失败，原因可能是表中无数据记录。")}));
    QVERIFY(!QApplication::activeModalWidget());
    s.f.prompts.log.clear();

    // 添加: the editor on a new row, its caption prefixed with the mode word.
    QString caption;
    DatasetState state = DatasetState::Inactive;
    // onNextEditor registers the code that drives the next editor the list opens.
    onNextEditor(s.f, [&](EditorForm *editor) {
        caption = editor->windowTitle();
        state = editor->editedTable()->state();
        typeInto(editor->control<QLineEdit>(QStringLiteral("姓名")), QStringLiteral("张三"));
        auto *sex = editor->control<QComboBox>(QStringLiteral("性别"));
        choose(sex, sex->findText(QStringLiteral("男")));
        typeInto(editor->control<QComboBox>(QStringLiteral("序号"))->lineEdit(), QStringLiteral("16"));
        QTest::mouseClick(editor->SaveSBtn(), Qt::LeftButton);
        QTest::mouseClick(editor->CloseSBtn(), Qt::LeftButton);
    });
    QTest::mouseClick(list->addButton(), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("添加：主要研制人员名单"));
    QCOMPARE(state, DatasetState::Insert);
    // Joining ID, 序号, 姓名 and 性别 into one string checks all four stored values in a single query:
    // 'A' + '16' + 张三 + 男.
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select ID || 序号 || 姓名 || 性别 from sqb_ren")),
             QStringLiteral("A16张三男"));
    QCOMPARE(list->model()->rowCount(), 1); // the grid shows the list as it now stands
    QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("张三"));
    // The currentRecord edit shows the 姓名 of the dataset's current row.
    QCOMPARE(list->findChild<QLineEdit *>(QStringLiteral("currentRecord"))->text(), QStringLiteral("张三"));

    // 修改 opens on the grid's current row.
    s.f.dm->ExecSql(QStringLiteral("insert into sqb_ren (ID, 序号, 姓名) values ('A', 2, '李四')"));
    // The row was inserted by SQL behind the dataset, so it appears only after the refresh.
    s.f.dm->at_sqb_ren->refresh();
    // Selecting a grid row moves the dataset's cursor, which is why the next check reads 李四 from
    // the dataset itself.
    list->grid()->selectRow(1);
    QCOMPARE(s.f.dm->at_sqb_ren->text(QStringLiteral("姓名")), QStringLiteral("李四"));
    onNextEditor(s.f, [&](EditorForm *editor) {
        caption = editor->windowTitle();
        QCOMPARE(editor->control<QLineEdit>(QStringLiteral("姓名"))->text(), QStringLiteral("李四"));
        typeInto(editor->control<QLineEdit>(QStringLiteral("姓名")), QStringLiteral("李四光"));
        // The Save is called directly and the window closed, instead of clicking the buttons.
        editor->SaveSBtnClick();
        editor->close();
    });
    QTest::mouseClick(list->editButton(), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("修改：主要研制人员名单"));
    QCOMPARE(list->model()->index(1, 1).data().toString(), QStringLiteral("李四光"));
    // After the child editor closes, the grid stays on the row that was edited.
    QCOMPARE(list->grid()->currentIndex().row(), 1);

    // 删除: No keeps the row, Yes removes it at once.
    s.f.prompts.log.clear();
    // The answers are used in order: No for the first delete click and Yes for the second. Both
    // clicks ask about the current row, 李四光.
    s.f.prompts.confirmAnswers << false << true;
    QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(list->deleteButton(), Qt::LeftButton);
    const QString question =
        QStringLiteral("confirm: 你确认要删除记录“李四光”吗？注意：一旦删除，则不可恢复！");
    QCOMPARE(s.f.prompts.log, (QStringList{question, QStringLiteral("message: 你放弃了本次删除操作"),
                                           question, QStringLiteral("message: 成功删除记录“李四光”。")}));
    // One row is left of the two, in the model and in the table alike.
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(s.f.count(QStringLiteral("select count(*) from sqb_ren")), 1);
}

// Closing a child editor on an unsaved new row asks first, and answering Yes discards the pending
// row.
void TestEditorForm::newChildRowClosedAtOnce()
{
    Setup s(QStringLiteral("('A', 1, '张三')"));
    bool closedWithoutAsking = true;
    onNextEditor(s.f, [&](EditorForm *editor) {
        // On a new row the Close button is disabled, so only the window's close box can close the
        // editor.
        QVERIFY(!editor->CloseSBtn()->isEnabled());
        s.f.prompts.confirmAnswers << true;
        // The Yes answer is queued before close() so that the question can be answered.
        editor->close(); // the close box: the new row is pending, so the guard asks
        closedWithoutAsking = s.f.prompts.log.isEmpty();
    });
    QTest::mouseClick(s.form->researchers->addButton(), Qt::LeftButton);
    QVERIFY(!closedWithoutAsking);
    QCOMPARE(s.f.prompts.log, QStringList{QStringLiteral("confirm: 没有保存已经编辑的数据，确认要退出吗？")});
    // The first row is still there alone; the new one was never stored, and the dataset is back in
    // Browse.
    QCOMPARE(s.f.count(QStringLiteral("select count(*) from sqb_ren")), 1);
    QCOMPARE(s.f.dm->at_sqb_ren->state(), DatasetState::Browse);
    QCOMPARE(s.form->researchers->model()->rowCount(), 1);
}

void TestEditorForm::titleSeriesOnSave_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a series") << "工程技术" << true;
    QTest::newRow("a grade") << "高级工程师" << false;
    QTest::newRow("typed by hand, with an apostrophe") << "D'Arcy特聘" << false;
}

// Each title is typed into a new researcher's row and saved; the refused flag decides the save
// result, the state afterwards, the message and what is stored.
void TestEditorForm::titleSeriesOnSave()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    Setup s;
    bool saved = false;
    QWidget *focus = nullptr;
    DatasetState after = DatasetState::Inactive;
    onNextEditor(s.f, [&](EditorForm *editor) {
        typeInto(editor->control<QComboBox>(QStringLiteral("技术职称"))->lineEdit(), title);
        saved = editor->SaveSBtnClick();
        // The focus is read while the editor is still open, because the refusal gives it to the
        // title combo.
        focus = QApplication::focusWidget();
        after = editor->editedTable()->state();
        if (refused)
            QCOMPARE(focus, editor->control<QComboBox>(QStringLiteral("技术职称")));
    });
    QTest::mouseClick(s.form->researchers->addButton(), Qt::LeftButton);
    QCOMPARE(saved, !refused);
    // A refused save leaves the new row pending in Insert; a saved one returns the dataset to
    // Browse.
    QCOMPARE(after, refused ? DatasetState::Insert : DatasetState::Browse);
    QCOMPARE(s.f.prompts.log.contains(QStringLiteral("message: 请选择职务系列中的系列等级！")), refused);
    // When the save is refused no researcher row exists, so group_concat has nothing to join and
    // the expected value is empty. Otherwise the typed title, apostrophe included, is stored
    // exactly as typed.
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select group_concat(技术职称) from sqb_ren")),
             refused ? QString() : title);
}

// Changing tabs saves the pending row. A refused Save still lets the tab change, unless the Save
// turns the tab back itself.
void TestEditorForm::pageChangeSaves()
{
    Setup s;
    const Table &sqb = *s.f.dm->at_sqb;
    typeInto(s.form->control<QLineEdit>(QStringLiteral("成果名称")), QStringLiteral("新名称"));
    s.form->pages->setCurrentIndex(1);
    // The save was run by the tab change alone; no button was clicked.
    QCOMPARE(sqb.state(), DatasetState::Browse);
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 成果名称 from sqb")), QStringLiteral("新名称"));
    s.form->pages->setCurrentIndex(2); // nothing pending: nothing happens
    QVERIFY(s.f.prompts.log.isEmpty());

    // A refused Save says so; the page changes all the same and the row stays editing.
    s.form->pages->setCurrentIndex(0);
    typeInto(s.form->control<QLineEdit>(QStringLiteral("StartDateDBEdit")), QStringLiteral("2005/3/1"));
    typeInto(s.form->control<QLineEdit>(QStringLiteral("EndDateDBEdit")), QStringLiteral("2005/2/28"));
    // The start date 2005/3/1 is after the end 2005/2/28, so the save run by the tab change is
    // refused.
    s.form->pages->setCurrentIndex(1);
    QCOMPARE(s.form->pages->currentIndex(), 1);
    QCOMPARE(s.f.prompts.log,
             QStringList{QStringLiteral("message: 请注意：研究起始时间应该比研究终止时间早！")});
    QCOMPARE(sqb.state(), DatasetState::Edit);

    // A Save that turns the page back itself is not run again by that page change.
    s.f.prompts.log.clear();
    // From now on the refused Save moves to tab 0 itself, and that move must not run the Save
    // again.
    s.form->turnsPageBack = true;
    s.form->pages->setCurrentIndex(2);
    QCOMPARE(s.form->pages->currentIndex(), 0);
    // A single message proves the Save ran once: once for the move to tab 2, and not again for the
    // move back to 0.
    QCOMPARE(s.f.prompts.log,
             QStringList{QStringLiteral("message: 请注意：研究起始时间应该比研究终止时间早！")});
}

// Ctrl+S saves the form in front as its 保存 does: a refused Save refuses the same way and keeps the
// row pending; in a child editor over the form it saves the child's row and leaves the form's alone; Esc
// still asks before dropping what is pending.
void TestEditorForm::ctrlSSavesTheFormInFront()
{
    Setup s;
    const Table &sqb = *s.f.dm->at_sqb;
    auto *start = s.form->control<QLineEdit>(QStringLiteral("StartDateDBEdit"));
    auto *end = s.form->control<QLineEdit>(QStringLiteral("EndDateDBEdit"));
    typeInto(start, QStringLiteral("2005/3/1"));
    typeInto(end, QStringLiteral("2005/2/28"));
    // The key goes to the end-date edit, yet the refusal moves the focus to the start date, as the
    // 保存 button's refusal does.
    QTest::keyClick(end, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(s.f.prompts.log,
             QStringList{QStringLiteral("message: ") + EditRules::researchDateOrderMessage()});
    QCOMPARE(sqb.state(), DatasetState::Edit);
    // The focus is where the refusal put it, not where the key was pressed.
    QCOMPARE(QApplication::focusWidget(), start); // the refusal's own focus, as with the button
    QVERIFY(s.f.folder.scalar(QStringLiteral("select 研究起始时间 from sqb")).isEmpty());
    s.f.prompts.log.clear();

    onNextEditor(s.f, [&](EditorForm *editor) {
        QCOMPARE(editor->SaveSBtn()->toolTip(), QStringLiteral("保存（Ctrl+S）"));
        typeInto(editor->control<QLineEdit>(QStringLiteral("姓名")), QStringLiteral("张三"));
        auto *memo = editor->control<QPlainTextEdit>(QStringLiteral("对成果创造性贡献"));
        typeInto(memo, QStringLiteral("总体设计"));
        // Ctrl+S in the memo saves the child editor's row and inserts no character.
        QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(editor->editedTable()->state(), DatasetState::Browse);
        QCOMPARE(memo->toPlainText(), QStringLiteral("总体设计")); // the key typed nothing
        QTest::mouseClick(editor->CloseSBtn(), Qt::LeftButton);
    });
    QTest::mouseClick(s.form->researchers->addButton(), Qt::LeftButton);
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 姓名 || 对成果创造性贡献 from sqb_ren")),
             QStringLiteral("张三总体设计"));
    // The key saved only the child's row; the form's row still carries its refused dates in Edit.
    QCOMPARE(sqb.state(), DatasetState::Edit); // the form's row untouched by the child's key
    QVERIFY(s.f.prompts.log.isEmpty());
    // Activation is restored by hand so that the next Ctrl+S reaches the form.
    QApplication::setActiveWindow(s.form); // in front again, as when the child editor closes
    QVERIFY(QTest::qWaitForWindowActive(s.form));

    // Corrected, Ctrl+S stores the form's row.
    typeInto(end, QStringLiteral("2005/12/31"));
    QTest::keyClick(end, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(sqb.state(), DatasetState::Browse);
    QCOMPARE(QApplication::focusWidget(), end); // the focus stays where the user typed
    // The dates typed as 2005/3/1 and 2005/12/31 are stored as 2005-03-01 and 2005-12-31.
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 研究起始时间 || '/' || 研究终止时间 from sqb")),
             QStringLiteral("2005-03-01/2005-12-31"));

    // Esc keeps its guard.
    typeInto(end, QStringLiteral("2006/1/1"));
    // Answering No to the question keeps the form open with its row still pending.
    s.f.prompts.confirmAnswers << false;
    QTest::keyClick(end, Qt::Key_Escape);
    QVERIFY(s.form->isVisible());
    QCOMPARE(s.f.prompts.log, QStringList{QStringLiteral("confirm: 没有保存已经编辑的数据，确认要退出吗？")});
}

// Each radio button maps to a stored value: '3' checks the third button, and clicking the second
// gives the choice '2'.
void TestEditorForm::optionGroup()
{
    Setup s;
    auto *group = s.form->control<QGroupBox>(QStringLiteral("鉴定形式"));
    const QList<QRadioButton *> choices = group->findChildren<QRadioButton *>();
    QCOMPARE(choices.size(), 3);
    // The buttons are found in the same order as the three option labels.
    QVERIFY(choices[2]->isChecked()); // the stored "3"
    QTest::mouseClick(choices[1], Qt::LeftButton);
    QCOMPARE(s.f.dm->at_sqb->state(), DatasetState::Edit);
    // The binding's choice changes at once on the click, before anything is saved.
    QCOMPARE(static_cast<OptionGroupBinding *>(s.form->binding(QStringLiteral("鉴定形式")))->choice(),
             QStringLiteral("2"));
    QVERIFY(s.form->SaveSBtnClick());
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 鉴定形式 from sqb")), QStringLiteral("2"));
    QVERIFY(choices[1]->isChecked());

    // A stored value none of the choices has: nothing checked.
    s.f.dm->ExecSql(QStringLiteral("update sqb set 鉴定形式=NULL"));
    s.f.dm->at_sqb->refresh();
    for (const QRadioButton *b : choices)
        QVERIFY(!b->isChecked());
}

// Two edits on 成果名称 keep in step only when a value is written: on focus-out, or on Save.
void TestEditorForm::twoControlsOnOneField()
{
    Setup s;
    auto *first = s.form->control<QLineEdit>(QStringLiteral("成果名称"));
    auto *second = s.form->control<QLineEdit>(QStringLiteral("成果名称2"));
    QCOMPARE(second->text(), QStringLiteral("旧名称"));
    typeInto(first, QStringLiteral("甲"));
    // Typing alone writes nothing to the record, so the other edit still shows the old value.
    QCOMPARE(second->text(), QStringLiteral("旧名称")); // until the focus leaves
    second->setFocus();
    QCOMPARE(second->text(), QStringLiteral("甲"));
    typeInto(second, QStringLiteral("乙"));
    // The Save writes the second edit's 乙, and the first edit follows it.
    QVERIFY(s.form->SaveSBtnClick());
    QCOMPARE(first->text(), QStringLiteral("乙"));
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 成果名称 from sqb")), QStringLiteral("乙"));
}

// A long name shows from its beginning in the edits the user is not in: when the form opens, and in the
// other control on the field when the value the user typed was written.
void TestEditorForm::longTextShowsItsBeginning()
{
    // The first character lies outside the Basic Multilingual Plane and takes two UTF-16 units.
    // With 7 characters repeated 36 times, the name is 253 characters, or 254 with the '!' typed
    // below, which is under the 255 named as the limit in the paste test.
    const QString name = QStringLiteral("𠮷") + QStringLiteral("很长的成果名称").repeated(36);
    Setup s;
    s.f.dm->ExecSql(QStringLiteral("update sqb set 成果名称='%1'").arg(name));
    s.f.dm->at_sqb->refresh();
    auto *first = s.form->control<QLineEdit>(QStringLiteral("成果名称"));
    auto *second = s.form->control<QLineEdit>(QStringLiteral("成果名称2"));
    for (const QLineEdit *e : {first, second}) {
        QCOMPARE(e->text(), name);
        QCOMPARE(e->cursorPosition(), 0);
    }
    first->setFocus();
    // Moves the cursor to the end without selecting, so the '!' is appended rather than replacing
    // the text.
    first->end(false);
    QTest::keyClicks(first, "!");
    // Moving the focus away writes the typed value to the field, and from there it reaches the
    // second edit.
    s.form->control<QLineEdit>(QStringLiteral("StartDateDBEdit"))->setFocus(); // written
    QCOMPARE(second->text(), name + QLatin1Char('!'));
    QCOMPARE(second->cursorPosition(), 0);
    QVERIFY(s.form->SaveSBtnClick());
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 成果名称 from sqb")), name + QLatin1Char('!'));
}

void TestEditorForm::pastesAreRefusedNotCut_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("reason"); // empty when the paste is taken
    // A QLineEdit cuts its text to its maxLength, which is 32767 by default. The 40000-character
    // paste therefore checks that the edit is not held to any such limit and passes the whole text
    // on to the field's own check.
    QTest::newRow("beyond the field's length")
        << QStringLiteral("甲").repeated(40000)
        << QStringLiteral("最多能保存 255 个字符，输入的内容有 40000 个字符");
    QTest::newRow("a tab") << QStringLiteral("甲\t乙") << QStringLiteral("不能有制表符或换行符");
    // The \x1b escape ends at '[', so the paste holds 甲, ESC, then the literal "[1m乙".
    QTest::newRow("an escape") << QStringLiteral("甲\x1b[1m乙") << QStringLiteral("控制字符（U+001B）");
    // Exactly 255 characters, the field's limit as the first row's message names it, is taken.
    QTest::newRow("as long as it may be") << QStringLiteral("甲").repeated(255) << QString();
}

// What a paste brings into a one-line field reaches the field whole: the edit does not cut it at its own
// limit, and what the field cannot take is refused with the reason when the focus leaves, the stored
// value unchanged.
void TestEditorForm::pastesAreRefusedNotCut()
{
    QFETCH(QString, pasted);
    QFETCH(QString, reason);
    Setup s;
    auto *name = s.form->control<QLineEdit>(QStringLiteral("成果名称"));
    name->setFocus();
    name->selectAll();
    QApplication::clipboard()->setText(pasted);
    name->paste();
    // Select-all followed by paste replaces the old name with the whole clipboard text, nothing
    // cut.
    QCOMPARE(name->text(), pasted);
    // The field's check runs when the focus leaves, not at the paste.
    s.form->control<QLineEdit>(QStringLiteral("StartDateDBEdit"))->setFocus();
    if (reason.isEmpty()) {
        QVERIFY(s.f.prompts.log.isEmpty());
        QVERIFY(s.form->SaveSBtnClick());
        QCOMPARE(s.f.folder.scalar(QStringLiteral("select 成果名称 from sqb")), pasted);
        return;
    }
    // One error names the field and gives the reason. Only its first 200 characters are printed on
    // failure, because the 40000-character text may be inside it.
    QCOMPARE(s.f.prompts.log.size(), 1);
    QVERIFY2(s.f.prompts.log.first().startsWith(QStringLiteral("error: 字段“成果名称”")) &&
                 s.f.prompts.log.first().contains(reason),
             qPrintable(s.f.prompts.log.first().left(200)));
    // The refused value keeps the Save from posting, and the stored name stays 旧名称.
    QVERIFY(!s.form->SaveSBtnClick());
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 成果名称 from sqb")), QStringLiteral("旧名称"));
}

// Return in the memo inserts a line break, and the break is stored as \n.
void TestEditorForm::memo()
{
    Setup s;
    s.form->pages->setCurrentIndex(1);
    auto *memo = s.form->control<QPlainTextEdit>(QStringLiteral("内容简介"));
    memo->setFocus();
    QTest::keyClicks(memo, "line 1");
    // The key edits the text; it does not trigger any form action.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "line 2");
    QCOMPARE(s.f.dm->at_sqb->state(), DatasetState::Edit);
    QCOMPARE(memo->toPlainText(), QStringLiteral("line 1\nline 2"));
    QVERIFY(s.form->SaveSBtnClick());
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 内容简介 from sqb")), QStringLiteral("line 1\nline 2"));
}

QTEST_MAIN(TestEditorForm)
#include "tst_editorform.moc"
