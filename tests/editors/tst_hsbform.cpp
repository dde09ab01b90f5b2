// The correspondence-review form as the user meets it: its record saved before a list's editor opens
// and on a page change, the completing units and the review experts with their editors, the expert
// picked for the review document, and the opening from the common-data form.

#include "HsbWtsTesting.h"
#include "editors/ChildListPanel.h"
#include "editors/ChildRowsModel.h"
#include "editors/J_hsb.h"
#include "editors/J_hsb_hszj.h"
#include "editors/J_hsb_wcdw.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// A review record of achievement "A" with a number of experts, its form open for editing.
struct Review
{
    EditorFixture f;
    QPointer<TJ_hsbForm> form;

    explicit Review(int experts = 0)
    {
        f.addAchievement(QStringLiteral("A"));
        f.dm->ExecSql(QStringLiteral(
            "insert into hsb (ID, 成果名称, 组织鉴定单位) values ('A', '旧名称', '澄岭省科学技术厅')"));
        for (int k = 1; k <= experts; ++k)
            f.dm->ExecSql(
                QStringLiteral("insert into hsb_hszj (ID, 序号, 函审专家姓名) values ('A', %1, '专家%1')")
                    .arg(k));
        f.standOn(QStringLiteral("A"));
        form = showActive(new TJ_hsbForm(f.dm.get()), QStringLiteral("修改科技成果鉴定函审表--"));
    }
    ~Review()
    {
        if (!form)
            return;
        if (f.dm->at_hsb->isEditing())
            f.dm->at_hsb->cancel();
        form->close();
    }
    void rename(const QString &name) { typeInto(form->control<QLineEdit>(QStringLiteral("成果名称")), name); }
    QString stored(const QString &sql) const { return f.folder.scalar(sql); }
    // Opens the expert editor on a new row.
    void addExpert(const std::function<void(EditorForm *)> &step)
    {
        form->PageControl4()->setCurrentIndex(3);
        clickOpening(f, form->experts()->addButton(), step);
    }
};

} // namespace

class TestHsbForm : public QObject
{
    Q_OBJECT
private slots:
    void listsSaveTheRecordFirst_data();
    void listsSaveTheRecordFirst();
    void editOnEmptyExpertList();
    void unitNumberBeyondTheList();
    void pageChangeSaves();
    void expertTitleSeries_data();
    void expertTitleSeries();
    void expertTreePairs_data();
    void expertTreePairs();
    void expertDates_data();
    void expertDates();
    void selectionPicksTheCurrentExpert();
    void openedFromTheCommonData_data();
    void openedFromTheCommonData();
    void fitsTheScreen_data();
    void fitsTheScreen();
};

void TestHsbForm::listsSaveTheRecordFirst_data()
{
    QTest::addColumn<bool>("experts");
    QTest::addColumn<bool>("adding");
    QTest::newRow("units, 添加") << false << true;
    QTest::newRow("units, 修改") << false << false;
    QTest::newRow("experts, 添加") << true << true;
    QTest::newRow("experts, 修改") << true << false;
}

// The record's pending change is stored before the child editor opens, whether it adds or edits.
void TestHsbForm::listsSaveTheRecordFirst()
{
    QFETCH(bool, experts);
    QFETCH(bool, adding);
    Review r(1);
    r.f.dm->ExecSql(QStringLiteral("insert into hsb_wcdw (ID, 序号, 单位名称) values ('A', 1, '甲研究院')"));
    r.f.dm->at_hsb_wcdw->refresh();
    r.rename(QStringLiteral("新名称"));
    QCOMPARE(r.f.dm->at_hsb->state(), DatasetState::Edit);
    ChildListPanel *list = experts ? r.form->experts() : r.form->units();
    DatasetState whileOpen = DatasetState::Inactive;
    QString storedWhileOpen, caption;
    clickOpening(r.f, adding ? list->addButton() : list->editButton(), [&](EditorForm *editor) {
        whileOpen = r.f.dm->at_hsb->state();
        storedWhileOpen = r.stored(QStringLiteral("select 成果名称 from hsb"));
        caption = editor->windowTitle();
    });
    QCOMPARE(whileOpen, DatasetState::Browse);
    QCOMPARE(storedWhileOpen, QStringLiteral("新名称"));
    QCOMPARE(caption, (adding ? QStringLiteral("添加：") : QStringLiteral("修改：")) +
                          (experts ? QStringLiteral("函审专家") : QStringLiteral("完成单位")));
    QVERIFY(r.f.prompts.log.size() <= 1); // at most the guard's question for a discarded new row
}

void TestHsbForm::editOnEmptyExpertList()
{
    Review r;
    r.rename(QStringLiteral("新名称"));
    r.form->PageControl4()->setCurrentIndex(3); // the page change saves
    r.rename(QStringLiteral("又一个名称"));
    QTest::mouseClick(r.form->experts()->editButton(), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(r.f.prompts.log,
             (QStringList{QStringLiteral("beep"),
                          QStringLiteral("message: 修改操作失败，原因可能是表中无数据记录。")}));
    QCOMPARE(r.stored(QStringLiteral("select 成果名称 from hsb")),
             QStringLiteral("又一个名称")); // saved all the same
}

// The list offers 1 to 8; a 9 typed in is stored.
void TestHsbForm::unitNumberBeyondTheList()
{
    Review r;
    clickOpening(r.f, r.form->units()->addButton(), [&](EditorForm *editor) {
        typeInto(editor->control<QComboBox>(QStringLiteral("序号"))->lineEdit(), QStringLiteral("9"));
        typeInto(editor->control<QLineEdit>(QStringLiteral("单位名称")), QStringLiteral("丙研究所"));
        QVERIFY(editor->SaveSBtnClick());
        editor->close();
    });
    QCOMPARE(r.stored(QStringLiteral("select ID || '/' || 序号 || '/' || 单位名称 from hsb_wcdw")),
             QStringLiteral("A/9/丙研究所"));
    QCOMPARE(r.form->units()->model()->rowCount(), 1);
}

void TestHsbForm::pageChangeSaves()
{
    Review r;
    r.rename(QStringLiteral("新名称"));
    r.form->PageControl4()->setCurrentIndex(3); // 基本情况 → 函审专家
    QCOMPARE(r.f.dm->at_hsb->state(), DatasetState::Browse);
    QCOMPARE(r.stored(QStringLiteral("select 成果名称 from hsb")), QStringLiteral("新名称"));

    // The memo pages save alike.
    r.form->PageControl4()->setCurrentIndex(1);
    auto *summary = r.form->control<QPlainTextEdit>(QStringLiteral("函审成果内容简介"));
    summary->setFocus();
    QTest::keyClicks(summary, "abc");
    r.form->PageControl4()->setCurrentIndex(2);
    QCOMPARE(r.stored(QStringLiteral("select 函审成果内容简介 from hsb")), QStringLiteral("abc"));
    QVERIFY(r.f.prompts.log.isEmpty());
}

void TestHsbForm::expertTitleSeries_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a series") << "工程技术" << true;
    QTest::newRow("a grade within a series") << "高级工程师" << false;
    QTest::newRow("typed by hand") << "特聘专家" << false;
}

void TestHsbForm::expertTitleSeries()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    Review r;
    bool saved = false;
    bool focusOnTitle = false;
    r.addExpert([&](EditorForm *editor) {
        auto *titles = editor->control<QComboBox>(QStringLiteral("技术职务"));
        typeInto(titles->lineEdit(), title);
        typeInto(editor->control<QLineEdit>(QStringLiteral("函审专家姓名")), QStringLiteral("张三"));
        saved = editor->SaveSBtnClick();
        focusOnTitle =
            titles->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == titles;
    });
    QCOMPARE(saved, !refused);
    QCOMPARE(focusOnTitle, refused);
    QCOMPARE(r.f.prompts.log.contains(QStringLiteral("message: 请选择职务系列中的系列等级！")), refused);
    QCOMPARE(r.stored(QStringLiteral("select group_concat(技术职务) from hsb_hszj")),
             refused ? QString() : title);
}

void TestHsbForm::expertTreePairs_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("pair");
    QTest::newRow("所在地区 by its code combo") << "szdqdmcbb"
                                                << "14: 所在地区"
                                                << "110105-朝阳区"
                                                << "专家所在单位_所在地区";
    QTest::newRow("所在地区 by its name combo") << "szdqmccbb"
                                                << "14: 所在地区"
                                                << "110105-朝阳区"
                                                << "专家所在单位_所在地区";
    QTest::newRow("隶属省部 by its code combo") << "lssbdmcbb"
                                                << "13: 隶属省部"
                                                << "360000-江西省"
                                                << "专家所在单位_隶属省部";
    QTest::newRow("隶属省部 by its name combo") << "lssbmccbb"
                                                << "13: 隶属省部"
                                                << "360000-江西省"
                                                << "专家所在单位_隶属省部";
}

// Either combo of a pair opens the tree picker; the picked line fills code and name.
void TestHsbForm::expertTreePairs()
{
    QFETCH(QString, combo);
    QFETCH(QString, picker);
    QFETCH(QString, line);
    QFETCH(QString, pair);
    Review r;
    r.f.prompts.codeAnswers << line;
    QString codeShown, nameShown;
    r.addExpert([&](EditorForm *editor) {
        editor->control<QComboBox>(combo)->showPopup();
        const bool region = pair.endsWith(QStringLiteral("所在地区"));
        codeShown =
            editor->control<QComboBox>(region ? QStringLiteral("szdqdmcbb") : QStringLiteral("lssbdmcbb"))
                ->currentText();
        nameShown =
            editor->control<QComboBox>(region ? QStringLiteral("szdqmccbb") : QStringLiteral("lssbmccbb"))
                ->currentText();
        QVERIFY(editor->SaveSBtnClick());
    });
    QCOMPARE(r.f.prompts.codePickersShown, QStringList{picker});
    const QString code = line.section(QLatin1Char('-'), 0, 0);
    const QString name = line.section(QLatin1Char('-'), 1);
    QCOMPARE(codeShown, code);
    QCOMPARE(nameShown, name);
    QCOMPARE(r.stored(QStringLiteral("select %1_代码 || '/' || %1_名称 from hsb_hszj").arg(pair)),
             code + QLatin1Char('/') + name);
}

void TestHsbForm::expertDates_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("position");
    QTest::newRow("送审日期") << "SpeedButton1"
                              << "送审日期" << 3;
    QTest::newRow("出生年月") << "csnysb"
                              << "出生年月" << 5;
    QTest::newRow("函审意见_日期") << "SpeedButton2"
                                   << "函审意见_日期" << 20;
}

// Each calendar button stores the picked date into its column, which stands where the date service
// addresses it.
void TestHsbForm::expertDates()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(int, position);
    Review r(1);
    const Table &experts = *r.f.dm->at_hsb_hszj;
    QCOMPARE(experts.fieldPosition(column), position);
    r.f.prompts.dateAnswers << QDate(2005, 3, 1);
    r.form->PageControl4()->setCurrentIndex(3);
    QDate picked;
    clickOpening(r.f, r.form->experts()->editButton(), [&](EditorForm *editor) {
        QTest::mouseClick(editor->control<QToolButton>(button), Qt::LeftButton);
        picked = experts.date(position);
        QVERIFY(editor->SaveSBtnClick());
    });
    QCOMPARE(picked, QDate(2005, 3, 1));
    QCOMPARE(r.stored(QStringLiteral("select %1 from hsb_hszj").arg(column)), QStringLiteral("2005-03-01"));
}

// The selection of the expert a review document is made for moves the experts' table; the review form's
// list shows the picked expert afterwards, and a cancelled selection leaves it where the user moved it.
void TestHsbForm::selectionPicksTheCurrentExpert()
{
    Review r(4);
    r.form->PageControl4()->setCurrentIndex(3);
    Table &experts = *r.f.dm->at_hsb_hszj;
    auto *current = r.form->experts()->findChild<QLineEdit *>(QStringLiteral("currentRecord"));
    QCOMPARE(current->text(), QStringLiteral("专家1"));

    r.f.prompts.expertAnswers << 3 << std::nullopt;
    QVERIFY(r.f.prompts.selectReviewExpert(experts));
    QCOMPARE(experts.text(QStringLiteral("函审专家姓名")), QStringLiteral("专家3"));
    QCOMPARE(r.form->experts()->grid()->currentIndex().row(), 2);
    QCOMPARE(current->text(), QStringLiteral("专家3"));

    QVERIFY(!r.f.prompts.selectReviewExpert(experts));
    QCOMPARE(experts.text(QStringLiteral("函审专家姓名")), QStringLiteral("专家3"));
}

void TestHsbForm::openedFromTheCommonData_data()
{
    QTest::addColumn<bool>("fullEdition");
    QTest::addColumn<QString>("appraisalForm");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("full edition, by correspondence") << true << "2" << QString();
    QTest::newRow("full edition, at a meeting")
        << true << "1"
        << "科技成果鉴定申请表中鉴定形式不是函审，不能输入科技成果鉴定函审表！";
    QTest::newRow("user edition, at a meeting") << false << "1" << QString();
}

// 鉴定函审表 of the common-data form: the application's appraisal form checked in the full edition; a new
// record pre-filled and stored by Save; the stored record edited on the next opening.
void TestHsbForm::openedFromTheCommonData()
{
    QFETCH(bool, fullEdition);
    QFETCH(QString, appraisalForm);
    QFETCH(QString, refusal);
    EditorFixture f(fullEdition ? Edition::fullEditionTitle() : Edition::userEditionTitle());
    addReadyAchievement(f, appraisalForm, QStringLiteral("1"));
    QPointer<TJ_CommonForm> common =
        showActive(new TJ_CommonForm(f.dm.get()), QStringLiteral("修改科技成果--"));
    auto *button = common->findChild<QToolButton *>(QStringLiteral("sbhsb"));
    if (!refusal.isEmpty()) {
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f.prompts.log, QStringList{QStringLiteral("message: ") + refusal});
        QCOMPARE(f.count(QStringLiteral("select count(*) from hsb")), 0);
        common->close();
        return;
    }

    QString caption, name, organiser;
    int units = -1;
    clickOpening(f, button, [&](EditorForm *editor) {
        auto *review = qobject_cast<TJ_hsbForm *>(editor);
        QVERIFY(review);
        caption = editor->windowTitle();
        name = editor->control<QLineEdit>(QStringLiteral("成果名称"))->text();
        organiser = editor->control<QComboBox>(QStringLiteral("组织鉴定单位"))->currentText();
        units = review->units()->model()->rowCount();
        QVERIFY(editor->SaveSBtnClick());
    });
    QCOMPARE(caption, QStringLiteral("添加科技成果鉴定函审表--成鉴通"));
    QCOMPARE(name, QStringLiteral("桥梁快速检测技术"));
    QCOMPARE(organiser, QStringLiteral("澄岭省科学技术厅"));
    QCOMPARE(units, 2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from hsb where ID='A'")), 1);

    clickOpening(f, button, [&](EditorForm *editor) { caption = editor->windowTitle(); });
    QCOMPARE(caption, QStringLiteral("修改科技成果鉴定函审表--成鉴通"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from hsb_wcdw")), 2); // copied once
    QVERIFY(f.prompts.log.isEmpty());
    common->close();
}

void TestHsbForm::fitsTheScreen_data()
{
    QTest::addColumn<int>("form");
    QTest::newRow("review form") << 0;
    QTest::newRow("unit") << 1;
    QTest::newRow("expert") << 2;
}

// At 1366×768 each form shows whole, every label and group title whole.
void TestHsbForm::fitsTheScreen()
{
    QFETCH(int, form);
    Review r(2);
    EditorForm *shown = r.form;
    if (form > 0) {
        shown = form == 1 ? static_cast<EditorForm *>(new TJ_hsb_wcdwForm(r.f.dm.get()))
                          : static_cast<EditorForm *>(new TJ_hsb_hszjForm(r.f.dm.get()));
        showActive(shown, QStringLiteral("修改："));
    }
    QVERIFY(shown->width() <= 1366 && shown->height() <= 768 - 60);
    QVERIFY(shown->minimumSizeHint().width() <= shown->width());
    QVERIFY(shown->minimumSizeHint().height() <= shown->height());
    for (const QLabel *label : shown->findChildren<QLabel *>())
        if (label->isVisible())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    for (const QGroupBox *box : shown->findChildren<QGroupBox *>())
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->title()) + 16,
                 qPrintable(box->title()));
    if (shown != r.form)
        shown->close();
}

QTEST_MAIN(TestHsbForm)
#include "tst_hsbform.moc"
