// The certificate and its three child editors as the user meets them: Save with its three conditions
// and the achievement marked appraised, a refused Save or page change bringing "基本情况" back, the
// opening from the common-data form with its pre-fill and the clean-up of a discarded new certificate,
// the unit's tree pair, the inert 成果登记 group, and a whole application-to-certificate run.

#include "DocumentFormTesting.h"
#include "editors/ChildListPanel.h"
#include "editors/ChildRowsModel.h"
#include "editors/J_common.h"
#include "editors/J_jdzs.h"
#include "editors/J_jdzs_jdwyhmd.h"
#include "editors/J_jdzs_ren.h"
#include "editors/J_jdzs_wcdw.h"
#include "editors/J_sqb.h"
#include "register/AchievementActions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString incomplete =
    QStringLiteral("message: 请先向科技成果鉴定管理部门提交科技成果鉴定申请表，得到鉴定证书"
                   "编号、组织鉴定单位、鉴定形式后才可录入鉴定证书！");

// Clicks a choice of an option group on its circle.
void chooseOption(EditorForm *form, const QString &group, int index)
{
    QRadioButton *b = form->control<QGroupBox>(group)->findChildren<QRadioButton *>().at(index);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

struct Setup
{
    EditorFixture f;
    QPointer<TJ_jdzsForm> form;
    // The stored certificate of achievement A (number, unit, form as SQL literals), the form on it.
    explicit Setup(const QString &values = QStringLiteral("NULL, NULL, NULL"))
    {
        f.addAchievement(QStringLiteral("A"));
        f.dm->ExecSql(
            QStringLiteral("insert into jdzs (ID, 鉴定证书编号, 组织鉴定单位, 鉴定形式) values ('A', %1)")
                .arg(values));
        f.standOn(QStringLiteral("A"));
        form = openForm<TJ_jdzsForm>(f, QStringLiteral("修改科学技术成果鉴定证书--"));
    }
    ~Setup() { closeAndRelease(f, form); }
    QLineEdit *number() const { return form->control<QLineEdit>(QStringLiteral("鉴定证书编号")); }
    bool appraised() const
    {
        return f.count(QStringLiteral("select 是否鉴定 from Common where ID='A'")) == 1;
    }
};

} // namespace

class TestJdzsForm : public QObject
{
    Q_OBJECT
private slots:
    void saveMarksAppraised();
    void refusedSaveBringsBasicsBack();
    void pageChangeSaves();
    void openedFromTheCommonForm_data();
    void openedFromTheCommonForm();
    void unitTreePair();
    void registryNotStored();
    void applicationToCertificate();
    void fitsTheScreen();
};

void TestJdzsForm::saveMarksAppraised()
{
    Setup s;
    typeInto(s.number(), QStringLiteral("澄科鉴委字[2005]第3号"));
    typeInto(s.form->control<QComboBox>(QStringLiteral("组织鉴定单位"))->lineEdit(),
             QStringLiteral("澄岭省科学技术厅"));
    chooseOption(s.form, QStringLiteral("鉴定形式"), 1);
    QVERIFY(!s.appraised());
    QTest::mouseClick(s.form->findChild<QToolButton *>(QStringLiteral("PostSBtn")), Qt::LeftButton);
    QVERIFY(s.f.prompts.log.isEmpty());
    QCOMPARE(s.f.dm->at_jdzs->state(), DatasetState::Browse);
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 鉴定证书编号 || 组织鉴定单位 || 鉴定形式 from jdzs")),
             QStringLiteral("澄科鉴委字[2005]第3号澄岭省科学技术厅2"));
    QVERIFY(s.appraised());
    QCOMPARE(s.f.count(QStringLiteral("select count(*) from (") +
                       AchievementActions::unappraisedListSql(QStringLiteral("2005")) + QStringLiteral(")")),
             0);
}

// Saved from another page with no number: the message once, "基本情况" in front, the focus on the number;
// nothing stored, the achievement not marked.
void TestJdzsForm::refusedSaveBringsBasicsBack()
{
    Setup s(QStringLiteral("NULL, '澄岭省科学技术厅', '1'"));
    QTabWidget *pages = s.form->PageControl4();
    pages->setCurrentIndex(2);
    auto *memo = s.form->control<QPlainTextEdit>(QStringLiteral("简要技术说明及主要技术性能指标"));
    memo->setFocus();
    QTest::keyClicks(memo, "abc");
    QTest::mouseClick(s.form->SaveSBtn(), Qt::LeftButton);
    QCOMPARE(s.f.prompts.log, QStringList{incomplete});
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), s.number());
    QCOMPARE(s.f.dm->at_jdzs->state(), DatasetState::Edit);
    QVERIFY(s.f.folder.scalar(QStringLiteral("select 简要技术说明及主要技术性能指标 from jdzs")).isEmpty());
    QVERIFY(!s.appraised());
}

void TestJdzsForm::pageChangeSaves()
{
    Setup s(QStringLiteral("'澄科鉴字[2005]第3号', '澄岭省科学技术厅', '1'"));
    QTabWidget *pages = s.form->PageControl4();
    // A wrong number on a page change: the message, and "基本情况" comes back.
    typeInto(s.number(), QStringLiteral(" 澄科鉴字[2005]第3号"));
    pages->setCurrentIndex(4);
    QCOMPARE(s.f.prompts.log, QStringList{incomplete});
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(!s.appraised());
    // Put right: the page change saves and marks the achievement.
    typeInto(s.number(), QStringLiteral("澄科鉴字[2005]第4号"));
    pages->setCurrentIndex(4);
    QCOMPARE(pages->currentIndex(), 4);
    QCOMPARE(s.f.dm->at_jdzs->state(), DatasetState::Browse);
    QCOMPARE(s.f.folder.scalar(QStringLiteral("select 鉴定证书编号 from jdzs")),
             QStringLiteral("澄科鉴字[2005]第4号"));
    QVERIFY(s.appraised());
}

void TestJdzsForm::openedFromTheCommonForm_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("organisation"); // the application's 组织形式, 鉴定形式 as SQL literals
    QTest::addColumn<QString>("number");
    QTest::newRow("full edition, 主持") << true << "'1', '1'"
                                        << "澄科鉴字[2005]第12号";
    QTest::newRow("full edition, 委托") << true << "'2', '3'"
                                        << "澄科鉴委字[2005]第3号";
    QTest::newRow("user edition, no forms chosen") << false << "NULL, NULL"
                                                   << "";
}

// The certificate opened by the common-data form's button: pre-filled from the application, its units
// and researchers copied; discarded, it leaves no row and no copied list rows behind.
void TestJdzsForm::openedFromTheCommonForm()
{
    QFETCH(bool, full);
    QFETCH(QString, organisation);
    QFETCH(QString, number);
    EditorFixture f(full ? Edition::fullEditionTitle() : Edition::userEditionTitle());
    addCompleteAchievement(f, QStringLiteral("A"));
    f.dm->ExecSql(
        QStringLiteral("insert into sqb (ID, 组织形式, 鉴定形式, 主持鉴定编号, 委托鉴定编号) values "
                       "('A', %1, 12, 3);"
                       "insert into sqb_wcdw (ID, 序号, 单位名称) values ('A', 1, '澄岭省农业科学院');"
                       "insert into sqb_ren (ID, 序号, 姓名, 文化程度学位) values ('A', 1, '张三', "
                       "'博士'), ('A', 2, '李四', '硕士')")
            .arg(organisation));
    f.standOn(QStringLiteral("A"));
    QPointer<TJ_CommonForm> common = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    QString caption, shownNumber, name;
    int units = -1, researchers = -1;
    onNextEditor(f, [&](EditorForm *editor) {
        auto *certificate = qobject_cast<TJ_jdzsForm *>(editor);
        QVERIFY(certificate);
        caption = editor->windowTitle();
        shownNumber = editor->control<QLineEdit>(QStringLiteral("鉴定证书编号"))->text();
        name = editor->control<QLineEdit>(QStringLiteral("成果名称"))->text();
        units = certificate->units()->model()->rowCount();
        researchers = certificate->researchers()->model()->rowCount();
        f.prompts.confirmAnswers << true;
        editor->close(); // discarded
    });
    QTest::mouseClick(common->findChild<QToolButton *>(QStringLiteral("sbjdzs")), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("添加科学技术成果鉴定证书--成鉴通"));
    QCOMPARE(shownNumber, number);
    QCOMPARE(name, QStringLiteral("稻田节水灌溉技术"));
    QCOMPARE(units, 1);
    QCOMPARE(researchers, 2);
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("confirm: 没有保存已经编辑的数据，确认要退出吗？")});
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs")), 0);
    QCOMPARE(
        f.count(QStringLiteral("select (select count(*) from jdzs_wcdw) + (select count(*) from jdzs_ren)")),
        0);
    QCOMPARE(
        f.count(QStringLiteral("select (select count(*) from sqb_wcdw) + (select count(*) from sqb_ren)")),
        3);
    QCOMPARE(f.count(QStringLiteral("select 是否鉴定 from Common")), 0);
    closeAndRelease(f, common);
}

// Either combo of the unit's pair opens the tree of list 13 and fills both fields.
void TestJdzsForm::unitTreePair()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    f.dm->ExecSql(QStringLiteral("insert into jdzs (ID) values ('A')"));
    f.standOn(QStringLiteral("A"));
    f.dm->at_jdzs_wcdw->append();
    QPointer<TJ_jdzs_wcdwForm> form = openForm<TJ_jdzs_wcdwForm>(f, QStringLiteral("添加："));
    const Table &units = *f.dm->at_jdzs_wcdw;
    f.prompts.codeAnswers << QStringLiteral("110000-北京市") << QStringLiteral("不详") << std::nullopt;
    form->control<QComboBox>(QStringLiteral("lssbmccbb"))->showPopup();
    QCOMPARE(units.text(QStringLiteral("所在省市代码")) + QLatin1Char('/') +
                 units.text(QStringLiteral("隶属省部")),
             QStringLiteral("110000/北京市"));
    QCOMPARE(form->control<QComboBox>(QStringLiteral("lssbdmcbb"))->currentText(), QStringLiteral("110000"));
    form->control<QComboBox>(QStringLiteral("lssbdmcbb"))->showPopup(); // a line without "-"
    QCOMPARE(units.text(QStringLiteral("所在省市代码")) + QLatin1Char('/') +
                 units.text(QStringLiteral("隶属省部")),
             QStringLiteral("/不详"));
    form->control<QComboBox>(QStringLiteral("lssbdmcbb"))->showPopup(); // cancelled
    QCOMPARE(units.text(QStringLiteral("隶属省部")), QStringLiteral("不详"));
    QCOMPARE(f.prompts.codePickersShown, QStringList(3, QStringLiteral("13: 隶属省部")));
    // No 单位属性 chosen: saved all the same, empty.
    QVERIFY(form->SaveSBtnClick());
    QCOMPARE(f.folder.scalar(QStringLiteral("select ID || coalesce(所在省市代码, '') || 隶属省部 || "
                                            "coalesce(单位属性, '空') from jdzs_wcdw")),
             QStringLiteral("A不详空"));
    closeAndRelease(f, form);
}

// What is typed into 登记号 and 批准日期 neither starts an edit nor is kept: the certificate has no
// columns for them.
void TestJdzsForm::registryNotStored()
{
    Setup s(QStringLiteral("'澄科鉴字[2005]第3号', '澄岭省科学技术厅', '1'"));
    typeInto(s.form->findChild<QLineEdit *>(QStringLiteral("djhEdit")), QStringLiteral("2005-0001"));
    typeInto(s.form->findChild<QLineEdit *>(QStringLiteral("pzrqEdit")), QStringLiteral("2005/6/1"));
    QCOMPARE(s.f.dm->at_jdzs->state(), DatasetState::Browse);
    QVERIFY(s.form->SaveSBtn()->isEnabled() == false);
    QVERIFY(!s.form->findChild<QToolButton *>(QStringLiteral("pzrqsb"))->isEnabled());
    closeAndRelease(s.f, s.form);
    s.form = openForm<TJ_jdzsForm>(s.f, QStringLiteral("修改科学技术成果鉴定证书--"));
    QVERIFY(s.form->findChild<QLineEdit *>(QStringLiteral("djhEdit"))->text().isEmpty());
    QVERIFY(s.f.prompts.log.isEmpty());
}

// The whole run: an application with a researcher and a unit, its running number, the certificate
// pre-filled from it, completed and saved, the achievement appraised.
void TestJdzsForm::applicationToCertificate()
{
    EditorFixture f(Edition::fullEditionTitle());
    addCompleteAchievement(f, QStringLiteral("A"));
    QPointer<TJ_CommonForm> common = openForm<TJ_CommonForm>(f, QStringLiteral("修改科技成果--"));
    const auto click = [](QWidget *form, const QString &button) {
        QTest::mouseClick(form->findChild<QToolButton *>(button), Qt::LeftButton);
    };

    onNextEditor(f, [&](EditorForm *editor) {
        auto *application = qobject_cast<TJ_sqbForm *>(editor);
        QVERIFY(application);
        QCOMPARE(application->control<QLineEdit>(QStringLiteral("成果名称"))->text(),
                 QStringLiteral("稻田节水灌溉技术"));
        application->PageControl2()->setCurrentIndex(5); // saves the new application
        application->opinionPages()->setCurrentIndex(3);
        chooseOption(application, QStringLiteral("鉴定形式"), 0);
        chooseOption(application, QStringLiteral("组织形式"), 0);
        click(application, QStringLiteral("SaveSBtn"));

        application->PageControl2()->setCurrentIndex(3);
        onNextEditor(f, [&](EditorForm *researcher) {
            typeInto(researcher->control<QLineEdit>(QStringLiteral("姓名")), QStringLiteral("张三"));
            typeInto(researcher->control<QComboBox>(QStringLiteral("技术职称"))->lineEdit(),
                     QStringLiteral("高级工程师"));
            click(researcher, QStringLiteral("SaveSBtn"));
            click(researcher, QStringLiteral("CloseSBtn"));
        });
        click(application, QStringLiteral("SpeedButton12"));
        application->PageControl2()->setCurrentIndex(4);
        onNextEditor(f, [&](EditorForm *unit) {
            typeInto(unit->control<QLineEdit>(QStringLiteral("单位名称")),
                     QStringLiteral("澄岭省农业科学院"));
            click(unit, QStringLiteral("SaveSBtn"));
            click(unit, QStringLiteral("CloseSBtn"));
        });
        click(application, QStringLiteral("SpeedButton1"));
        click(application, QStringLiteral("CloseSBtn"));
    });
    click(common, QStringLiteral("sbsqb"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 鉴定形式 || 组织形式 || 主持鉴定编号 from sqb")),
             QStringLiteral("111"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from sqb_ren where 姓名='张三' and ID='A'")), 1);

    onNextEditor(f, [&](EditorForm *editor) {
        auto *certificate = qobject_cast<TJ_jdzsForm *>(editor);
        QVERIFY(certificate);
        QCOMPARE(certificate->control<QLineEdit>(QStringLiteral("鉴定证书编号"))->text(),
                 QStringLiteral("澄科鉴字[2005]第1号"));
        QCOMPARE(certificate->units()->model()->index(0, 1).data().toString(),
                 QStringLiteral("澄岭省农业科学院"));
        QCOMPARE(certificate->researchers()->model()->index(0, 4).data().toString(),
                 QStringLiteral("高级工程师"));
        auto *unit = certificate->control<QComboBox>(QStringLiteral("组织鉴定单位"));
        choose(unit, unit->findText(QStringLiteral("澄岭省科学技术厅")));
        chooseOption(certificate, QStringLiteral("鉴定形式"), 0);
        click(certificate, QStringLiteral("PostSBtn"));
        click(certificate, QStringLiteral("CloseSBtn"));
    });
    click(common, QStringLiteral("sbjdzs"));
    QVERIFY(f.prompts.log.isEmpty());
    QCOMPARE(f.folder.scalar(QStringLiteral("select 鉴定证书编号 || 组织鉴定单位 || 鉴定形式 from jdzs")),
             QStringLiteral("澄科鉴字[2005]第1号澄岭省科学技术厅1"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_ren where 姓名='张三'")), 1);
    QCOMPARE(f.count(QStringLiteral("select 是否鉴定 from Common where ID='A'")), 1);
    closeAndRelease(f, common);
}

void TestJdzsForm::fitsTheScreen()
{
    Setup s;
    // The notes: in blue on "基本情况", line by line under the units.
    auto *note = s.form->findChild<QLabel *>(QStringLiteral("basicsNote"));
    QCOMPARE(QLatin1String("message: ") + note->text(), incomplete);
    QCOMPARE(note->palette().color(QPalette::WindowText), QColor(Qt::blue));
    const QStringList unitsNote =
        s.form->units()->findChild<QLabel *>(QStringLiteral("note"))->text().split(QLatin1Char('\n'));
    // The certificate's own notes, broken where the form has always broken them.
    const QStringList expectedNote{
        QStringLiteral("注：1、完成单位序号超过8个可加附页。其顺序必须与鉴定证书封面上的顺序完全一致。"),
        QStringLiteral("    2、完成单位名称必须填写全称，不得简化，与单位公章完全一致，并填入第一栏中。"
                       "其下属机构名称则填入第二栏中。"),
        QStringLiteral(
            "    3、所在省市代码由组织鉴定单位按省、自治区、直辖市和国务院各部门及其他机构名称代码填写。"),
        QStringLiteral(
            "    4、详细通信地址要写明省（自治区、直辖市）、市（地区）、县（区）、街道和门牌号码。"),
        QStringLiteral("    5、隶属省部是指本单位和行政关系隶属于那一个省、自治区、直辖市或国务院部门主管。"
                       "并将其名称填入表中。如果本单位有地方/部门双"),
        QStringLiteral("       重隶属关系，请按主要的隶属关系填写。"),
        QStringLiteral("    6、单位属性是指本单位性质属于哪一类，并在栏中选填相应的数字即可。"),
    };
    QCOMPARE(unitsNote, expectedNote);
    QTabWidget *pages = s.form->PageControl4();
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        for (int sub = 0; sub < (page == pages->count() - 1 ? 2 : 1); ++sub) {
            s.form->opinionPages()->setCurrentIndex(sub);
            checkFitsTheScreen(s.form);
        }
    }
    for (EditorForm *editor : {static_cast<EditorForm *>(new TJ_jdzs_wcdwForm(s.f.dm.get())),
                               static_cast<EditorForm *>(new TJ_jdzs_renForm(s.f.dm.get())),
                               static_cast<EditorForm *>(new TJ_jdzs_jdwyhmdForm(s.f.dm.get()))}) {
        editor->setModeCaption(QStringLiteral("添加："));
        editor->show();
        checkFitsTheScreen(editor);
        closeAndRelease(s.f, editor);
    }
}

QTEST_MAIN(TestJdzsForm)
#include "tst_jdzsform.moc"
