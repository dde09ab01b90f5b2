// Adding, editing and deleting from the main window, the recycle bin and the unappraised window, as
// the user meets them (offscreen): the messages, the row that is current afterwards in the grid and
// the status bar, the buttons of each window and the hand-over of the list on opening and closing.

#include "editors/FormTesting.h"
#include "editors/J_common.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/J_Query.h"
#include "mainwindow/J_recycle.h"
#include "mainwindow/ListPanel.h"
#include "mainwindow/QueryTableModel.h"
#include "register/AchievementActions.h"
#include "register/ListFixture.h"
#include "widgets/Navigator.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestListWindows : public QObject
{
    Q_OBJECT
private slots:
    void addFromTheMainWindow_data();
    void addFromTheMainWindow();
    void editFromARow();
    void deleteFromTheMainWindow();
    void emptyListRefusals();
    void recycleBinRestoresAndHandsBack();
    void recycleBinEditsAndPurges();
    void failedPurgeIsShown();
    void unappraisedWindow();
    void changesKeepTheSearchAndOrder();
    void compactionShowsTheWholeYearWithEmptyBoxes();
};

namespace {

const QString noRows = QStringLiteral("操作失败，原因可能是表中无数据记录。");

// Runs work on the next modal window of the given class once it is shown. A window that work left
// open (a failed check returns early) is closed, so a failure never leaves the test waiting.
template <class Dialog> void whenShown(const std::function<void(Dialog *)> &work)
{
    QTimer::singleShot(0, [work] {
        QPointer<QDialog> modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *dialog = qobject_cast<Dialog *>(modal);
        if (dialog)
            work(dialog);
        if (modal && modal->isVisible())
            modal->done(QDialog::Rejected);
        QVERIFY2(dialog, Dialog::staticMetaObject.className());
    });
}

// The ID of the row the grid shows as current.
QString gridId(ListPanel *list)
{
    const QModelIndex current = list->grid()->currentIndex();
    return current.isValid()
               ? list->model()->index(current.row(), QueryTableModel::idColumn).data().toString()
               : QString();
}

QString panel(ListPanel *list, int i)
{
    return list->statusBar()->panelText(i);
}

// 成果名称 包含 信息, as the clerk picks and types it.
void searchInformation(ListPanel *list)
{
    list->searchColumnBox()->setCurrentIndex(list->searchColumnBox()->findText(QStringLiteral("成果名称")));
    list->operatorBox()->setCurrentIndex(list->operatorBox()->findText(QStringLiteral("包含")));
    list->valueEdit()->setText(QStringLiteral("信息"));
    list->searchButton()->click();
}

// The texts of the buttons on the navigator's row, left to right.
QStringList buttonTexts(ListPanel *list)
{
    const int row = list->navigator()->geometry().center().y();
    QList<QPushButton *> buttons;
    for (QPushButton *b : list->findChildren<QPushButton *>())
        if (b->isVisible() && qAbs(b->geometry().center().y() - row) < 8)
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    QStringList texts;
    for (QPushButton *b : buttons)
        texts << b->text();
    return texts;
}

// Saves what was typed and closes the form. A refused save is discarded, so the test goes on (and
// finds the refusal in the prompts' log).
void saveAndClose(TJ_CommonForm *form, ScriptedPrompts &prompts)
{
    form->SaveSBtn()->click();
    if (!form->CloseSBtn()->isEnabled())
        prompts.confirmAnswers << true;
    form->close();
}

void selectRow(ListPanel *list, const QString &id)
{
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, QueryTableModel::idColumn).data().toString() == id) {
            list->grid()->setCurrentIndex(list->model()->index(row, 2));
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row ") + id));
}

} // namespace

void TestListWindows::addFromTheMainWindow_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("closed without saving") << false;
}

// 添加: a new achievement with the first free 流水号 of the year (the number of the one in the recycle bin
// stays taken); saved it is current, otherwise the row current before; the list keeps the search it
// showed.
void TestListWindows::addFromTheMainWindow()
{
    QFETCH(bool, save);
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    list->valueEdit()->setText(QStringLiteral("信息"));
    f.dm->SearchSql = f.dm->BaseSql + QStringLiteral(" and 成果名称 like '%信息%'");
    f.dm->OpenListQuery(f.dm->SearchSql);
    selectRow(list, QStringLiteral("a3"));

    QString caption, number;
    whenShown<TJ_CommonForm>([&](TJ_CommonForm *form) {
        caption = form->windowTitle();
        number = f.dm->at_common->text(QStringLiteral("流水号"));
        typeInto(form->control<QLineEdit>(QStringLiteral("成果名称")), QStringLiteral("新的信息成果"));
        if (save) {
            saveAndClose(form, f.prompts);
        } else {
            f.prompts.confirmAnswers << true;
            form->close();
        }
    });
    w.action(QStringLiteral("Act_add"))->trigger();
    QCOMPARE(caption, QStringLiteral("添加科技成果--成鉴通"));
    QCOMPARE(number, QStringLiteral("5")); // 1, 2, 3 and 10 listed, 4 in the recycle bin
    QCOMPARE(f.dm->aq1->sql(), f.dm->SearchSql);
    QCOMPARE(list->valueEdit()->text(), QStringLiteral("信息"));
    QCOMPARE(panel(list, ListStatusBar::RowCount), save ? QStringLiteral("3") : QStringLiteral("2"));
    const QString current = ListSearch::currentId(*f.dm->aq1);
    QCOMPARE(gridId(list), current);
    if (save) {
        QCOMPARE(f.dm->aq1->text(QStringLiteral("成果名称")), QStringLiteral("新的信息成果"));
        QCOMPARE(f.dm->aq1->text(QStringLiteral("流水号")), QStringLiteral("5"));
        QCOMPARE(list->grid()->statusTip(), QStringLiteral("新的信息成果"));
    } else {
        QCOMPARE(current, QStringLiteral("a3"));
        QCOMPARE(f.folder.scalar(QStringLiteral("select count(*) from Common")), QStringLiteral("6"));
    }
    QCOMPARE(f.prompts.log.filter(QStringLiteral("message")), QStringList());
}

// Enter or a double click on a row opens the common-data form on that achievement; afterwards the same
// achievement is current again, not the first row.
void TestListWindows::editFromARow()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    selectRow(list, QStringLiteral("a3"));
    QString caption, shown;
    whenShown<TJ_CommonForm>([&](TJ_CommonForm *form) {
        caption = form->windowTitle();
        shown = form->control<QLineEdit>(QStringLiteral("成果名称"))->text();
        typeInto(form->control<QLineEdit>(QStringLiteral("成果名称")), QStringLiteral("斜拉桥"));
        saveAndClose(form, f.prompts);
    });
    emit list->grid()->activated(list->grid()->currentIndex());
    QCOMPARE(caption, QStringLiteral("修改科技成果--成鉴通"));
    QCOMPARE(shown, QStringLiteral("电子信息工程"));
    QCOMPARE(gridId(list), QStringLiteral("a3"));
    QCOMPARE(panel(list, ListStatusBar::Position), QStringLiteral("3"));
    QCOMPARE(list->grid()->statusTip(), QStringLiteral("斜拉桥"));
    QVERIFY(f.prompts.log.isEmpty());
}

void TestListWindows::deleteFromTheMainWindow()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    selectRow(list, QStringLiteral("A2"));
    QAction *del = w.action(QStringLiteral("Act_Del"));
    const QString question = QStringLiteral("confirm: 你确认要删除记录“O'Brien 水稻”吗？");

    f.prompts.confirmAnswers << false;
    del->trigger();
    QCOMPARE(f.prompts.log, (QStringList{question, QStringLiteral("message: 你放弃了本次删除操作")}));
    QCOMPARE(gridId(list), QStringLiteral("A2"));
    f.prompts.log.clear();

    f.prompts.confirmAnswers << true;
    del->trigger();
    QCOMPARE(f.prompts.log, (QStringList{question, QStringLiteral("message: 成功删除记录“O'Brien 水稻”。")}));
    QCOMPARE(panel(list, ListStatusBar::RowCount), QStringLiteral("3"));
    QCOMPARE(gridId(list), QStringLiteral("a3")); // the row at the same position
    QCOMPARE(panel(list, ListStatusBar::Position), QStringLiteral("2"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 是否删除 from Common where ID='A2'")),
             QStringLiteral("1"));
}

// 修改 and 删除 of an empty list, and the three buttons of an empty recycle bin.
void TestListWindows::emptyListRefusals()
{
    ListFixture f;
    f.folder.exec(QStringLiteral("delete from Common"));
    TJ_MainAForm w(f.dm.get());
    QVERIFY(w.listPanel()->reload());
    w.action(QStringLiteral("Act_Edit"))->trigger();
    w.action(QStringLiteral("Act_Del"))->trigger();
    whenShown<TJ_recycleForm>([](TJ_recycleForm *bin) {
        for (const char *name : {"RestoreBtn", "EditBtn", "DeleteBtn"})
            bin->button(QString::fromLatin1(name))->click();
        bin->button(QStringLiteral("CloseBtn"))->click();
    });
    w.action(QStringLiteral("Act_recycle"))->trigger();
    QStringList expected;
    for (const char *action : {"修改", "删除", "还原", "修改", "删除"})
        expected << QStringLiteral("beep")
                 << QStringLiteral("message: ") + QString::fromUtf8(action) + noRows;
    QCOMPARE(f.prompts.log, expected);
}

// The bin lists the year's deleted achievements; it sorts its own list; 还原 puts one back; on closing
// the main window's list comes back with its two SQL texts and its current row, now with the restored
// achievement.
void TestListWindows::recycleBinRestoresAndHandsBack()
{
    ListFixture f;
    f.folder.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values "
                                 "('D2', '%1', 1, 5, '另一项删除的成果')")
                      .arg(ListFixture::year()));
    TJ_MainAForm w(f.dm.get());
    ListPanel *main = w.listPanel();
    const QString base = f.dm->BaseSql;
    const QString searched = base + QStringLiteral(" and 流水号>'1'");
    f.dm->SearchSql = searched;
    selectRow(main, QStringLiteral("a3"));
    const QString bin = QStringLiteral("select * from common where 年度='") + ListFixture::year() +
                        QStringLiteral("' and 是否删除=true");

    whenShown<TJ_recycleForm>([&](TJ_recycleForm *window) {
        ListPanel *list = window->listPanel();
        QCOMPARE(window->windowTitle(), QStringLiteral("回收站"));
        QCOMPARE(window->size(), QSize(800, 600));
        QCOMPARE(buttonTexts(list), (QStringList{"还原", "修改", "删除", "退出"}));
        QCOMPARE(f.dm->BaseSql, bin);
        QCOMPARE(f.dm->SearchSql, bin);
        QVERIFY(!main->isAttached());
        QCOMPARE(main->model()->rowCount(), 0);
        QCOMPARE(list->searchColumnBox()->count(), 50);
        QCOMPARE(panel(list, ListStatusBar::Year), ListFixture::year());
        QCOMPARE(panel(list, ListStatusBar::RowCount), QStringLiteral("2"));

        // Sorting at once sorts the deleted achievements.
        emit list->grid()->horizontalHeader()->sectionClicked(
            list->model()->columnOf(QStringLiteral("流水号")));
        emit list->grid()->horizontalHeader()->sectionClicked(
            list->model()->columnOf(QStringLiteral("流水号")));
        QCOMPARE(f.dm->aq1->sql(), bin + QStringLiteral(" order by 流水号 DESC"));
        QCOMPARE(gridId(list), QStringLiteral("D2"));

        selectRow(list, QStringLiteral("D1"));
        const QString question = QStringLiteral("confirm: 你确认要还原记录“回收站中的信息”吗？");
        f.prompts.confirmAnswers << false << true;
        window->button(QStringLiteral("RestoreBtn"))->click();
        // The button's key, shown in its hint, does the same.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(list->grid(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(f.prompts.log.size(), 4); // a key presses the button as a click does, shown briefly
        QVERIFY(
            window->button(QStringLiteral("RestoreBtn"))->toolTip().endsWith(QStringLiteral("（Ctrl+R）")));
        QCOMPARE(f.prompts.log,
                 (QStringList{question, QStringLiteral("message: 你放弃了本次还原操作"), question,
                              QStringLiteral("message: 成功还原记录“回收站中的信息”。")}));
        QCOMPARE(f.dm->aq1->sql(), bin + QStringLiteral(" order by 流水号 DESC")); // still sorted
        QCOMPARE(panel(list, ListStatusBar::RowCount), QStringLiteral("1"));
        QCOMPARE(gridId(list), QStringLiteral("D2"));
        QTest::keyClick(window, Qt::Key_Escape); // the close box and Esc hand back as 退出 does
    });
    w.action(QStringLiteral("Act_recycle"))->trigger();

    QCOMPARE(f.dm->BaseSql, base);
    QCOMPARE(f.dm->SearchSql, searched); // kept for the next sort
    QCOMPARE(f.dm->aq1->sql(), base);
    QVERIFY(main->isAttached());
    QCOMPARE(main->model()->rowCount(), 5);
    QCOMPARE(panel(main, ListStatusBar::RowCount), QStringLiteral("5"));
    QCOMPARE(gridId(main), QStringLiteral("a3"));
    QCOMPARE(ListSearch::currentId(*f.dm->aq1), QStringLiteral("a3"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 流水号 from Common where ID='D1'")), QStringLiteral("4"));
}

// 修改 in the bin corrects a deleted achievement without restoring it; 删除 purges one for good.
void TestListWindows::recycleBinEditsAndPurges()
{
    ListFixture f;
    f.folder.exec(
        QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values "
                       "('D2', '%1', 1, 5, '另一项删除的成果');"
                       "insert into sqb (ID) values ('D1'); insert into sqb_ren (ID) values ('D1');"
                       "insert into jdzs_jdwyhmd (ID) values ('D1'); insert into wts (ID) values ('D1')")
            .arg(ListFixture::year()));
    TJ_MainAForm w(f.dm.get());
    selectRow(w.listPanel(), QStringLiteral("A2"));

    whenShown<TJ_recycleForm>([&](TJ_recycleForm *window) {
        ListPanel *list = window->listPanel();
        selectRow(list, QStringLiteral("D2"));
        QString caption;
        whenShown<TJ_CommonForm>([&](TJ_CommonForm *form) {
            caption = form->windowTitle();
            typeInto(form->control<QLineEdit>(QStringLiteral("成果名称")), QStringLiteral("改过的删除成果"));
            saveAndClose(form, f.prompts);
        });
        window->button(QStringLiteral("EditBtn"))->click();
        QCOMPARE(caption, QStringLiteral("修改科技成果--成鉴通"));
        QCOMPARE(gridId(list), QStringLiteral("D2"));
        QCOMPARE(list->grid()->statusTip(), QStringLiteral("改过的删除成果"));
        QCOMPARE(panel(list, ListStatusBar::RowCount), QStringLiteral("2"));

        selectRow(list, QStringLiteral("D1"));
        const QString question =
            QStringLiteral("confirm: 你确认要删除记录“回收站中的信息”吗？注意：一旦删除，不可恢复！");
        f.prompts.confirmAnswers << false << true;
        window->button(QStringLiteral("DeleteBtn"))->click();
        QCOMPARE(f.folder.scalar(QStringLiteral("select count(*) from sqb_ren where ID='D1'")),
                 QStringLiteral("1"));
        window->button(QStringLiteral("DeleteBtn"))->click();
        QCOMPARE(f.prompts.log,
                 (QStringList{question, QStringLiteral("message: 你放弃了本次删除操作"), question,
                              QStringLiteral("message: 成功删除记录“回收站中的信息”。")}));
        QCOMPARE(panel(list, ListStatusBar::RowCount), QStringLiteral("1"));
        window->button(QStringLiteral("CloseBtn"))->click();
    });
    w.action(QStringLiteral("Act_recycle"))->trigger();

    for (const char *table : {"Common", "sqb", "sqb_ren", "jdzs_jdwyhmd", "wts"})
        QCOMPARE(f.folder.scalar(
                     QStringLiteral("select count(*) from %1 where ID='D1'").arg(QLatin1String(table))),
                 QStringLiteral("0"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 是否删除 || 成果名称 from Common where ID='D2'")),
             QStringLiteral("1改过的删除成果"));
    QCOMPARE(gridId(w.listPanel()), QStringLiteral("A2"));
    QCOMPARE(panel(w.listPanel(), ListStatusBar::RowCount), QStringLiteral("4"));
}

// A purge the database refuses half way says why in an error box, claims no success and keeps every row.
void TestListWindows::failedPurgeIsShown()
{
    ListFixture f;
    f.folder.exec(QStringLiteral(
        "insert into sqb (ID) values ('D1'); insert into hsb (ID) values ('D1');"
        "insert into wts (ID) values ('D1');"
        "create trigger refuse before delete on hsb begin select raise(abort, '拒绝删除'); end"));
    TJ_MainAForm w(f.dm.get());
    whenShown<TJ_recycleForm>([&](TJ_recycleForm *window) {
        f.prompts.confirmAnswers << true;
        window->button(QStringLiteral("DeleteBtn"))->click();
        QCOMPARE(gridId(window->listPanel()), QStringLiteral("D1"));
        window->button(QStringLiteral("CloseBtn"))->click();
    });
    w.action(QStringLiteral("Act_recycle"))->trigger();
    QCOMPARE(f.prompts.log.size(), 2);
    QVERIFY2(f.prompts.log.at(1).startsWith(QStringLiteral("error: ")) &&
                 f.prompts.log.at(1).contains(QStringLiteral("拒绝删除")),
             qPrintable(f.prompts.log.at(1)));
    for (const char *table : {"Common", "sqb", "hsb", "wts"})
        QCOMPARE(f.folder.scalar(
                     QStringLiteral("select count(*) from %1 where ID='D1'").arg(QLatin1String(table))),
                 QStringLiteral("1"));
}

// The full edition's 未鉴定项目: neither deleted nor appraised, with or without an application; 删除
// moves one into the recycle bin; closing hands the list back.
void TestListWindows::unappraisedWindow()
{
    ListFixture f(Edition::fullEditionTitle());
    f.folder.exec(
        QStringLiteral("update Common set 是否鉴定=1 where ID='A2'; insert into sqb (ID) values ('A1')"));
    TJ_MainAForm w(f.dm.get());
    ListPanel *main = w.listPanel();
    QVERIFY(w.action(QStringLiteral("Act_Query1"))->isEnabled());
    selectRow(main, QStringLiteral("A2"));
    const QString base = f.dm->BaseSql;

    whenShown<TJ_QueryForm>([&](TJ_QueryForm *window) {
        ListPanel *list = window->listPanel();
        QCOMPARE(window->windowTitle(), QStringLiteral("未鉴定项目"));
        QCOMPARE(buttonTexts(list), (QStringList{"修改", "删除", "退出"}));
        QCOMPARE(f.dm->BaseSql, QStringLiteral("select * from common where 年度='") + ListFixture::year() +
                                    QStringLiteral("' and 是否删除=false and 是否鉴定=false"));
        QCOMPARE(f.ids(), (QStringList{"A1", "a3", "A4"}));
        QCOMPARE(panel(list, ListStatusBar::RowCount), QStringLiteral("3"));

        selectRow(list, QStringLiteral("a3"));
        f.prompts.confirmAnswers << true;
        window->button(QStringLiteral("DeleteBtn"))->click();
        QCOMPARE(f.prompts.log, (QStringList{QStringLiteral("confirm: 你确认要删除记录“电子信息工程”吗？"),
                                             QStringLiteral("message: 成功删除记录“电子信息工程”。")}));
        QCOMPARE(f.ids(), (QStringList{"A1", "A4"}));
        QCOMPARE(gridId(list), QStringLiteral("A4"));

        whenShown<TJ_CommonForm>([](TJ_CommonForm *form) { form->close(); });
        selectRow(list, QStringLiteral("A4"));
        window->button(QStringLiteral("EditBtn"))->click();
        QCOMPARE(gridId(list), QStringLiteral("A4"));
        window->button(QStringLiteral("CloseBtn"))->click();
    });
    w.action(QStringLiteral("Act_Query1"))->trigger();

    QCOMPARE(f.dm->BaseSql, base);
    QCOMPARE(f.ids(), (QStringList{"A1", "A2", "A4"}));
    QCOMPARE(gridId(main), QStringLiteral("A2"));
    QCOMPARE(f.dm->aq1->recordCount(), 3);
    f.dm->OpenListQuery(AchievementActions::recycleListSql(ListFixture::year()));
    QCOMPARE(f.ids(), (QStringList{"a3", "D1"}));
}

// A clerk working through a search: after 修改, 添加, 删除 and a visit to the recycle bin the list still
// runs the search in its order, as its boxes and its header say, on the achievement just changed (or
// the row where it stood), and each change reads the list once.
void TestListWindows::changesKeepTheSearchAndOrder()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    searchInformation(list);
    list->sortColumnBox()->setCurrentIndex(0); // 流水号
    list->orderBox()->setCurrentIndex(1);      // 降序
    list->sortButton()->click();
    const QString shown = f.dm->aq1->sql();
    QCOMPARE(shown,
             f.dm->BaseSql + QStringLiteral(" and 成果名称 like '%信息%' escape '\\' order by 流水号 DESC"));
    QCOMPARE(f.ids(), (QStringList{"a3", "A1"}));
    QHeaderView *header = list->grid()->horizontalHeader();
    const int numberColumn = list->model()->columnOf(QStringLiteral("流水号"));

    int reads = 0;
    connect(f.dm->aq1, &Dataset::stateChanged, this,
            [&reads](DatasetState s) { reads += s == DatasetState::Browse; });
    auto expectList = [&](const QStringList &ids, const QString &current, int expectedReads) {
        QCOMPARE(f.dm->aq1->sql(), shown);
        QCOMPARE(f.ids(), ids);
        QCOMPARE(gridId(list), current);
        QCOMPARE(ListSearch::currentId(*f.dm->aq1), current);
        QCOMPARE(panel(list, ListStatusBar::RowCount), QString::number(ids.size()));
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), numberColumn);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(list->valueEdit()->text(), QStringLiteral("信息"));
        QCOMPARE(list->sortColumnBox()->currentText(), QStringLiteral("流水号"));
        QCOMPARE(reads, expectedReads);
        reads = 0;
    };
    auto rename = [&](const QString &name) {
        whenShown<TJ_CommonForm>([&, name](TJ_CommonForm *form) {
            typeInto(form->control<QLineEdit>(QStringLiteral("成果名称")), name);
            saveAndClose(form, f.prompts);
        });
    };

    // Edited and still found: it stays current in its place.
    selectRow(list, QStringLiteral("A1"));
    rename(QStringLiteral("信息管理系统"));
    w.action(QStringLiteral("Act_Edit"))->trigger();
    expectList({"a3", "A1"}, QStringLiteral("A1"), 1);

    // Edited out of the search: the row that took its place.
    selectRow(list, QStringLiteral("a3"));
    rename(QStringLiteral("斜拉桥"));
    w.action(QStringLiteral("Act_Edit"))->trigger();
    expectList({"A1"}, QStringLiteral("A1"), 1);

    // Added and found by the search: current, in the list's order (流水号 5 before 1).
    rename(QStringLiteral("新的信息成果"));
    w.action(QStringLiteral("Act_add"))->trigger();
    const QString added = f.folder.scalar(QStringLiteral("select ID from Common where 流水号=5"));
    expectList({added, "A1"}, added, 1);

    // Deleted: the row at its position.
    f.prompts.confirmAnswers << true;
    w.action(QStringLiteral("Act_Del"))->trigger();
    expectList({"A1"}, QStringLiteral("A1"), 1);

    // Restored in the recycle bin: back in the searched list, sorted, once the bin closes.
    whenShown<TJ_recycleForm>([&](TJ_recycleForm *window) {
        selectRow(window->listPanel(), QStringLiteral("D1"));
        f.prompts.confirmAnswers << true;
        window->button(QStringLiteral("RestoreBtn"))->click();
        window->button(QStringLiteral("CloseBtn"))->click();
    });
    w.action(QStringLiteral("Act_recycle"))->trigger();
    expectList({"D1", "A1"}, QStringLiteral("A1"), 3); // the bin's list, after the restore, ours again
    QCOMPARE(f.prompts.log.filter(QStringLiteral("error")), QStringList());

    // 显示全部 still shows the whole year and empties the boxes.
    list->showAllButton()->click();
    QCOMPARE(f.dm->aq1->sql(), f.dm->BaseSql);
    QCOMPARE(f.ids().size(), 5);
    QVERIFY(!header->isSortIndicatorShown());
    QCOMPARE(list->valueEdit()->text(), QString());
}

// Compaction reads the whole year again: the boxes no longer name the search made before.
void TestListWindows::compactionShowsTheWholeYearWithEmptyBoxes()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    searchInformation(list);
    QCOMPARE(f.ids().size(), 2);

    f.prompts.confirmAnswers << true;
    w.action(QStringLiteral("CompactDB"))->trigger();
    QVERIFY2(f.prompts.log.filter(QStringLiteral("压缩数据库成功")).size() == 1,
             qPrintable(f.prompts.log.join(QLatin1Char('\n'))));
    QCOMPARE(f.dm->aq1->sql(), f.dm->BaseSql);
    QCOMPARE(f.ids().size(), 4);
    QCOMPARE(list->valueEdit()->text(), QString());
    QCOMPARE(list->searchColumnBox()->currentIndex(), -1);
    QCOMPARE(list->operatorBox()->currentIndex(), -1);
}

QTEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
