// The application form and its two child editors as the user meets them: the running number drawn on
// Save, the page change that saves, the user edition's hidden organiser page, the child lists with the
// title-series check, and the size of every page.

#include "DocumentFormTesting.h"
#include "editors/ChildListPanel.h"
#include "editors/ChildRowsModel.h"
#include "editors/DocumentRules.h"
#include "editors/EditRules.h"
#include "editors/J_jdzs_jdwyhmd.h"
#include "editors/J_jdzs_ren.h"
#include "editors/J_sqb.h"
#include "editors/J_sqb_Ren.h"
#include "editors/J_sqb_wcdw.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

struct Setup
{
    EditorFixture f;
    QPointer<TJ_sqbForm> form;
    // The application of achievement A, stored with the given columns, the form on it.
    explicit Setup(const QString &title = Edition::fullEditionTitle(), const QString &columns = {},
                   const QString &values = {})
        : f(title)
    {
        f.addAchievement(QStringLiteral("A"));
        f.dm->ExecSql(QStringLiteral("insert into sqb (ID, 成果名称%1) values ('A', '旧名称'%2)")
                          .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns,
                               values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        f.standOn(QStringLiteral("A"));
        form = openForm<TJ_sqbForm>(f, QStringLiteral("修改科技成果鉴定申请表--"));
    }
    ~Setup() { closeAndRelease(f, form); }
    // Clicks a choice of an option group on its circle.
    void choose(const QString &group, int index) const
    {
        QRadioButton *b = form->control<QGroupBox>(group)->findChildren<QRadioButton *>().at(index);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    QString stored(const QString &expression) const
    {
        return f.folder.scalar(QStringLiteral("select ") + expression + QStringLiteral(" from sqb"));
    }
};

} // namespace

class TestSqbForm : public QObject
{
    Q_OBJECT
private slots:
    void numberDrawnOnSave();
    void pageChangeSaves();
    void userEdition();
    void secrecyLevel();
    void childLists();
    void listsOfANewApplication_data();
    void listsOfANewApplication();
    void titleSeries_data();
    void titleSeries();
    void fitsTheScreen();
};

void TestSqbForm::numberDrawnOnSave()
{
    Setup s;
    s.f.addAchievement(QStringLiteral("B"));
    s.f.dm->ExecSql(QStringLiteral("insert into sqb (ID, 组织形式, 主持鉴定编号) values ('B', '1', 1)"));
    s.f.standOn(QStringLiteral("A"));
    s.form->PageControl2()->setCurrentIndex(5);
    s.form->opinionPages()->setCurrentIndex(3);
    s.choose(QStringLiteral("鉴定形式"), 0);
    s.choose(QStringLiteral("组织形式"), 0);
    QTest::mouseClick(s.form->SaveSBtn(), Qt::LeftButton);
    QCOMPARE(
        s.stored(QStringLiteral("group_concat(ID || coalesce(鉴定形式, '') || 组织形式 || 主持鉴定编号)")),
        QStringLiteral("A112,B11"));
    QVERIFY(s.stored(QStringLiteral("委托鉴定编号")).isEmpty());
    // Switched to 委托: its own series; the 主持 number is given up.
    s.choose(QStringLiteral("组织形式"), 1);
    QVERIFY(s.form->SaveSBtnClick());
    QCOMPARE(s.f.folder.scalar(QStringLiteral(
                 "select coalesce(主持鉴定编号, '-') || '/' || 委托鉴定编号 from sqb where ID='A'")),
             QStringLiteral("-/1"));
    QVERIFY(s.f.prompts.log.isEmpty());
}

void TestSqbForm::pageChangeSaves()
{
    Setup s;
    QTabWidget *pages = s.form->PageControl2();
    typeInto(s.form->control<QLineEdit>(QStringLiteral("成果名称")), QStringLiteral("新名称"));
    pages->setCurrentIndex(1);
    QCOMPARE(s.f.dm->at_sqb->state(), DatasetState::Browse);
    QCOMPARE(s.stored(QStringLiteral("成果名称")), QStringLiteral("新名称"));

    // The end date before the start date: the message on the page change, which happens all the
    // same; nothing is posted and no number drawn.
    pages->setCurrentIndex(0);
    typeInto(s.form->control<QLineEdit>(QStringLiteral("StartDateDBEdit")), QStringLiteral("2005/3/1"));
    typeInto(s.form->control<QLineEdit>(QStringLiteral("EndDateDBEdit")), QStringLiteral("2005/2/28"));
    pages->setCurrentIndex(5);
    s.form->opinionPages()->setCurrentIndex(3);
    s.choose(QStringLiteral("组织形式"), 0);
    pages->setCurrentIndex(1);
    QCOMPARE(pages->currentIndex(), 1);
    QCOMPARE(s.f.prompts.log,
             (QStringList(2, QStringLiteral("message: 请注意：研究起始时间应该比研究终止时间早！"))));
    // The focus stays in sight: keys typed now never reach the start date on the page left behind.
    QVERIFY(!s.form->control<QLineEdit>(QStringLiteral("StartDateDBEdit"))->hasFocus());
    QCOMPARE(s.f.dm->at_sqb->state(), DatasetState::Edit);
    QVERIFY(s.stored(QStringLiteral("coalesce(研究起始时间, 组织形式, 主持鉴定编号)")).isEmpty());

    // A date the field cannot take, the focus still in its edit: the page change refuses it once, and
    // the focus stays on the page now in front.
    pages->setCurrentIndex(0);
    s.f.prompts.log.clear();
    typeInto(s.form->control<QLineEdit>(QStringLiteral("EndDateDBEdit")), QStringLiteral("2005/2/30"));
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QCOMPARE(s.f.prompts.log,
             QStringList{QStringLiteral("error: 字段“研究终止时间”的值“2005/2/30”不是有效的日期。")});
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
}

// The user edition cannot see or set the appraisal and organisation forms, and so draws no number.
void TestSqbForm::userEdition()
{
    for (const bool full : {false, true}) {
        Setup s(full ? Edition::fullEditionTitle() : Edition::userEditionTitle(),
                QStringLiteral("组织鉴定单位意见, 组织形式"),
                full ? QStringLiteral("'同意', '1'") : QStringLiteral("'同意', NULL"));
        QTabWidget *opinions = s.form->opinionPages();
        QCOMPARE(opinions->tabText(3), QStringLiteral("组织鉴定单位意见"));
        QCOMPARE(opinions->isTabEnabled(3), full);
        QCOMPARE(s.form->findChild<QWidget *>(QStringLiteral("organiserPanel"))->isHidden(), !full);
        QVERIFY(opinions->isTabEnabled(0));
        typeInto(s.form->control<QLineEdit>(QStringLiteral("成果名称")), QStringLiteral("新名称"));
        QVERIFY(s.form->SaveSBtnClick());
        QCOMPARE(s.stored(QStringLiteral("成果名称 || coalesce(主持鉴定编号, '-')")),
                 full ? QStringLiteral("新名称1") : QStringLiteral("新名称-"));
    }
}

void TestSqbForm::secrecyLevel()
{
    Setup s(Edition::fullEditionTitle(), QStringLiteral("成果有无密级, 密级"), QStringLiteral("'0', NULL"));
    auto *classified = s.form->control<QComboBox>(QStringLiteral("cgywmjcbb"));
    auto *level = s.form->control<QComboBox>(QStringLiteral("mjcbb"));
    QVERIFY(!level->isEnabled());
    choose(classified, 1);
    QVERIFY(level->isEnabled());
    choose(level, 1);
    QCOMPARE(s.f.dm->at_sqb->text(QStringLiteral("密级")), QStringLiteral("2"));
    choose(classified, 0);
    QVERIFY(!level->isEnabled());
    QVERIFY(s.form->SaveSBtnClick());
    QCOMPARE(s.stored(QStringLiteral("成果有无密级 || coalesce(密级, '空')")), QStringLiteral("0空"));
}

// A researcher and a unit added through the form's lists, each with its editor.
void TestSqbForm::childLists()
{
    Setup s;
    QStringList captions;
    onNextEditor(s.f, [&](EditorForm *editor) {
        captions << editor->windowTitle();
        auto *number = editor->control<QComboBox>(QStringLiteral("序号"));
        QCOMPARE(number->count(), 15);
        QCOMPARE(number->palette().color(QPalette::Text), QColor(0xc0, 0x00, 0x00));
        typeInto(number->lineEdit(), QStringLiteral("16")); // beyond the list: typed
        typeInto(editor->control<QLineEdit>(QStringLiteral("姓名")), QStringLiteral("王五"));
        auto *education = editor->control<QComboBox>(QStringLiteral("文化程度学位"));
        choose(education, 1);
        QTest::mouseClick(editor->SaveSBtn(), Qt::LeftButton);
        QTest::mouseClick(editor->CloseSBtn(), Qt::LeftButton);
    });
    QTest::mouseClick(s.form->findChild<QToolButton *>(QStringLiteral("SpeedButton12")), Qt::LeftButton);
    onNextEditor(s.f, [&](EditorForm *editor) {
        captions << editor->windowTitle();
        QCOMPARE(editor->control<QComboBox>(QStringLiteral("序号"))->count(), 8);
        typeInto(editor->control<QComboBox>(QStringLiteral("序号"))->lineEdit(), QStringLiteral("1"));
        typeInto(editor->control<QLineEdit>(QStringLiteral("单位名称")), QStringLiteral("澄岭大学"));
        QVERIFY(editor->SaveSBtnClick());
    });
    QTest::mouseClick(s.form->findChild<QToolButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    QCOMPARE(captions,
             (QStringList{QStringLiteral("添加：主要研制人员名单"), QStringLiteral("添加：完成单位")}));
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select ID || 序号 || 姓名 || 文化程度学位 from sqb_ren")),
             QStringLiteral("A16王五") + s.form->researchers()->model()->index(0, 5).data().toString());
    QCOMPARE(s.form->researchers()->model()->index(0, 1).data().toString(), QStringLiteral("王五"));
    QCOMPARE(s.form->units()->model()->index(0, 1).data().toString(), QStringLiteral("澄岭大学"));
    QCOMPARE(s.form->researchers()->findChild<QLabel *>(QStringLiteral("note"))->text(),
             QStringLiteral("    注：主要研制人员超过15人可加附页"));

    // 删除 on the units: the name in the question, the row gone.
    s.f.prompts.confirmAnswers << true;
    QTest::mouseClick(s.form->findChild<QToolButton *>(QStringLiteral("SpeedButton2")), Qt::LeftButton);
    QCOMPARE(s.f.prompts.log.first(),
             QStringLiteral("confirm: 你确认要删除记录“澄岭大学”吗？注意：一旦删除，则不可恢复！"));
    QCOMPARE(s.f.count(QStringLiteral("select count(*) from sqb_wcdw")), 0);
}

// A new application whose Save is refused (here on the page change that leads to its lists): 添加 on
// either list saves it first; still refused, no editor opens, nothing is stored and the user is told
// why, so no researcher or unit is left without its application. Once the Save goes through, 添加 stores
// the application and then the row.
void TestSqbForm::listsOfANewApplication_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name"); // the field the child editor names its row by
    QTest::newRow("researchers") << "SpeedButton12" << 3 << "sqb_ren"
                                 << "姓名";
    QTest::newRow("units") << "SpeedButton1" << 4 << "sqb_wcdw"
                           << "单位名称";
}

void TestSqbForm::listsOfANewApplication()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QString, list);
    QFETCH(QString, name);
    EditorFixture f(Edition::fullEditionTitle());
    addCompleteAchievement(f, QStringLiteral("A"));
    // Made before the new row, as a document button does.
    QPointer<TJ_sqbForm> form = new TJ_sqbForm(f.dm.get());
    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Application);
    QVERIFY(opening.isNew);
    form->setModeCaption(opening.caption);
    form->show();
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    typeInto(form->control<QLineEdit>(QStringLiteral("EndDateDBEdit")), QStringLiteral("2003/2/28"));
    form->PageControl2()->setCurrentIndex(page);
    const QString refusedDates = QStringLiteral("message: ") + EditRules::researchDateOrderMessage();
    QCOMPARE(f.prompts.log, QStringList{refusedDates});
    f.prompts.log.clear();

    int opened = 0;
    auto addRow = [&] {
        onNextEditor(f, [&](EditorForm *editor) {
            ++opened;
            typeInto(editor->control<QLineEdit>(name), QStringLiteral("澄岭大学"));
            QVERIFY(editor->SaveSBtnClick());
        });
        QTest::mouseClick(form->findChild<QToolButton *>(button), Qt::LeftButton);
        QCoreApplication::processEvents(); // the step above has run, editor or not
    };
    addRow();
    QCOMPARE(opened, 0);
    QCOMPARE(f.prompts.log,
             (QStringList{refusedDates, QStringLiteral("message: ") + EditRules::unsavedParentMessage()}));
    QCOMPARE(f.dm->at_sqb->state(), DatasetState::Insert);
    QCOMPARE(f.count(QStringLiteral("select count(*) from sqb")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from %1").arg(list)), 0);

    // The dates corrected: the application is stored before its first row.
    f.prompts.log.clear();
    f.dm->at_sqb->setValue(QStringLiteral("研究终止时间"), QStringLiteral("2004-12-31"));
    addRow();
    QCOMPARE(opened, 1);
    QCOMPARE(f.prompts.log, QStringList());
    QCOMPARE(f.dm->at_sqb->state(), DatasetState::Browse);
    QCOMPARE(f.count(QStringLiteral("select count(*) from sqb where ID='A'")), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from %1 where ID='A'").arg(list)), 1);
    closeAndRelease(f, form);
    DocumentRules::finish(*f.dm, opening);
}

void TestSqbForm::titleSeries_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    QTest::newRow("application researcher, a series") << "sqb_ren"
                                                      << "工程技术" << true;
    QTest::newRow("application researcher, a grade") << "sqb_ren"
                                                     << "高级工程师" << false;
    QTest::newRow("certificate researcher, a series") << "jdzs_ren"
                                                      << "工程技术" << true;
    QTest::newRow("committee member, a series") << "jdzs_jdwyhmd"
                                                << "工程技术" << true;
    QTest::newRow("committee member, a grade") << "jdzs_jdwyhmd"
                                               << "高级工程师" << false;
    QTest::newRow("committee member, a title not in the list") << "jdzs_jdwyhmd"
                                                               << "客座研究员" << false;
}

void TestSqbForm::titleSeries()
{
    QFETCH(QString, editor);
    QFETCH(QString, title);
    QFETCH(bool, refused);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID) values ('A'); insert into jdzs (ID) values ('A')"));
    f.standOn(QStringLiteral("A"));
    EditorForm *form = nullptr;
    QString titleCombo = QStringLiteral("技术职称");
    if (editor == QLatin1String("sqb_ren")) {
        form = new TJ_sqb_RenForm(f.dm.get());
    } else if (editor == QLatin1String("jdzs_ren")) {
        form = new TJ_jdzs_renForm(f.dm.get());
    } else {
        form = new TJ_jdzs_jdwyhmdForm(f.dm.get());
        titleCombo = QStringLiteral("职称职务");
    }
    const struct Release
    {
        EditorFixture &f;
        QPointer<EditorForm> form;
        ~Release() { closeAndRelease(f, form); }
    } release{f, form};
    form->editedTable()->append();
    form->setModeCaption(QStringLiteral("添加："));
    form->show();
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));
    auto *combo = form->control<QComboBox>(titleCombo);
    QVERIFY(combo->count() > 100); // list 12
    typeInto(combo->lineEdit(), title);
    QCOMPARE(form->SaveSBtnClick(), !refused);
    QCOMPARE(f.prompts.log,
             refused ? QStringList{QStringLiteral("message: 请选择职务系列中的系列等级！")} : QStringList());
    if (refused) {
        QCOMPARE(QApplication::focusWidget(), combo);
        QCOMPARE(form->editedTable()->state(), DatasetState::Insert);
        form->editedTable()->cancel();
    }
    QCOMPARE(f.folder.scalar(
                 QStringLiteral("select coalesce(group_concat(%1), '') from %2").arg(titleCombo, editor)),
             refused ? QString() : title);
}

// Every page of the form, in both editions, and the two child editors fit the screen.
void TestSqbForm::fitsTheScreen()
{
    for (const bool full : {false, true}) {
        Setup s(full ? Edition::fullEditionTitle() : Edition::userEditionTitle());
        for (int page = 0; page < s.form->PageControl2()->count(); ++page) {
            s.form->PageControl2()->setCurrentIndex(page);
            for (int sub = 0; sub < (page == 5 ? 4 : 1); ++sub) {
                s.form->opinionPages()->setCurrentIndex(sub);
                checkFitsTheScreen(s.form);
            }
        }
    }
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID) values ('A')"));
    f.standOn(QStringLiteral("A"));
    for (EditorForm *editor : {static_cast<EditorForm *>(new TJ_sqb_RenForm(f.dm.get())),
                               static_cast<EditorForm *>(new TJ_sqb_wcdwForm(f.dm.get()))}) {
        editor->setModeCaption(QStringLiteral("添加："));
        editor->show();
        checkFitsTheScreen(editor);
        closeAndRelease(f, editor);
    }
}

QTEST_MAIN(TestSqbForm)
#include "tst_sqbform.moc"
