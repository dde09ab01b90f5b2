// The expert selection dialog: it lists the review's experts, moves their table's current row, and
// says OK or Cancel.

#include "DocumentTestSupport.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "editors/J_Selecthszj.h"
#include "prompts/QtPrompts.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Qt Test class for TJ_SelecthszjForm, built on the expert table of achievement A1; all functions
// share one fixture created in initTestCase.
class TestSelecthszj : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listsTheExperts();
    void navigatorAndGridMoveTheTable();
    void okPicksCancelDoesNot_data();
    void okPicksCancelDoesNot();

private:
    QToolButton *navigatorButton(TJ_SelecthszjForm &dialog, const QString &hint);
};

namespace {

// Created in initTestCase and deleted in reverse order in cleanupTestCase, since dm was
// constructed with the folder's path and with prompts.
TestProgramFolder *folder = nullptr;
ScriptedPrompts *prompts = nullptr;
TJ_dm1 *dm = nullptr;

Table &experts()
{
    // Locating A1 first means every test starts from the expert rows of that achievement;
    // listsTheExperts expects three of them.
    dm->at_common->locate(QStringLiteral("ID"), QStringLiteral("A1"));
    return *dm->at_hsb_hszj;
}

// Presses a button of the modal dialog once it is shown.
void pressWhenShown(const QString &button, int row)
{
    // A zero-delay timer fires only once the event loop turns, which happens inside the modal
    // dialog's own loop, so by then the dialog is the active modal widget; it selects the row,
    // then clicks the button whose text matches.
    QTimer::singleShot(0, [button, row] {
        auto *dialog = qobject_cast<TJ_SelecthszjForm *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->grid()->setCurrentIndex(dialog->grid()->model()->index(row, 0));
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == button)
                b->click();
    });
}

} // namespace

void TestSelecthszj::initTestCase()
{
    folder = new TestProgramFolder;
    Fixture::completeAchievement(*folder, QStringLiteral("A1"));
    prompts = new ScriptedPrompts;
    dm = new TJ_dm1(folder->path(), prompts, Edition::fullEditionTitle());
}

void TestSelecthszj::cleanupTestCase()
{
    delete dm;
    delete prompts;
    delete folder;
}

QToolButton *TestSelecthszj::navigatorButton(TJ_SelecthszjForm &dialog, const QString &hint)
{
    // Buttons are found by tooltip; a missing one yields null, and clicking through it would crash
    // the test.
    for (QToolButton *b : dialog.findChildren<QToolButton *>())
        if (b->toolTip() == hint)
            return b;
    return nullptr;
}

void TestSelecthszj::listsTheExperts()
{
    TJ_SelecthszjForm dialog(experts());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("请选择函审专家"));
    QCOMPARE(dialog.size(), QSize(600, 400));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    const QAbstractItemModel *m = dialog.grid()->model();
    QCOMPARE(m->rowCount(), 3);
    // With seventeen columns, indexes such as 15 for the telephone column stay valid.
    QCOMPARE(m->columnCount(), 17); // the opinion and its date are not shown
    QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("函审专家姓名"));
    QCOMPARE(m->index(1, 2).data().toString(), QStringLiteral("专家2"));
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("2005/4/2"));
    QCOMPARE(m->index(2, 15).data().toString(), QStringLiteral("9999-3"));
}

void TestSelecthszj::navigatorAndGridMoveTheTable()
{
    Table &table = experts();
    TJ_SelecthszjForm dialog(table);
    QCOMPARE(dialog.grid()->currentIndex().row(), 0);
    // Table record numbers start at 1 and grid rows at 0, so the last of three records is recNo 3
    // and row 2.
    navigatorButton(dialog, QStringLiteral("最后一条"))->click();
    QCOMPARE(table.recNo(), 3);
    QCOMPARE(dialog.grid()->currentIndex().row(), 2);
    navigatorButton(dialog, QStringLiteral("前一条"))->click();
    QCOMPARE(table.recNo(), 2);
    // First then next lands on record 2, showing that both buttons move the table.
    navigatorButton(dialog, QStringLiteral("第一条记录"))->click();
    navigatorButton(dialog, QStringLiteral("下一条"))->click();
    QCOMPARE(table.recNo(), 2);
    // Choosing a cell in grid row 2 moves the table to record 3, whatever the column.
    dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(2, 4));
    QCOMPARE(table.recNo(), 3);
    QCOMPARE(table.text(QStringLiteral("函审专家姓名")), QStringLiteral("专家3"));
}

void TestSelecthszj::okPicksCancelDoesNot_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("picked");
    QTest::newRow("确定") << QStringLiteral("确定") << true;
    QTest::newRow("取消") << QStringLiteral("取消") << false;
}

void TestSelecthszj::okPicksCancelDoesNot()
{
    QFETCH(QString, button);
    QFETCH(bool, picked);
    Table &table = experts();
    QtPrompts qt;
    // The press is scheduled before the modal call that would otherwise block; row 2 is chosen,
    // which is record 3.
    pressWhenShown(button, 2);
    QCOMPARE(qt.selectReviewExpert(table), picked);
    // The row moved to stays current either way.
    QCOMPARE(table.recNo(), 3);
}

QTEST_MAIN(TestSelecthszj)
#include "tst_selecthszj.moc"
