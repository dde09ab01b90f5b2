// The main window and its list panel, offscreen: the menus of either edition and the hooks for later
// functions, the grid, the search and sort rows, the status bar after reloads, the year dialog.

#include "mainwindow/J_MainA.h"
#include "mainwindow/ListPanel.h"
#include "mainwindow/QueryTableModel.h"
#include "pickers/J_WorkDate.h"
#include "register/ListFixture.h"
#include "support/ModalDialogs.h"
#include "widgets/Navigator.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Qt Test runs each private slot below as its own test case, and every case builds a fresh
// ListFixture and TJ_MainAForm, so no list, search or year carries over from one case to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this slot first and then runs menusOfEachEdition once per row it adds, with the
    // row's title, management entries and Word documents fetched by column name.
    void menusOfEachEdition_data();
    void menusOfEachEdition();
    void proxiesFollowTheirActions();
    void grid();
    void gridFollowsTheList();
    void statusBarAfterReloads();
    void searchAndShowAllFromTheRow();
    void sortFromTheRowAndTheHeader();
    void hintsReachPanelZero();
    void detachAndAttach();
    void wordMenu();
    void yearDialogConfirmedTwice();
    void yearWithoutAchievements();
    void quitClosesTheWindow();
    void keysAreOneEachAndLeaveTypingAlone();
};

namespace {

// Keeps only entries that are visible and are not separators, in menu order, so entries an edition
// hides drop out of the comparisons.
QStringList visibleEntries(const QMenu *menu)
{
    QStringList result;
    for (const QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            result << a->text();
    return result;
}

// Matches a top-level menu by its displayed title and returns nullptr when no title matches.
QMenu *menuNamed(const TJ_MainAForm &w, const QString &title)
{
    for (QAction *a : w.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

// The index is one of the ListStatusBar enumerators, such as Year, RowCount, Position or Hint.
QString panel(const TJ_MainAForm &w, int i)
{
    return w.listPanel()->statusBar()->panelText(i);
}

// Picks an item by its exact text. findText gives -1 for a missing text, so the check stops the
// test before setCurrentIndex(-1) would quietly clear the box.
void choose(QComboBox *box, const QString &item)
{
    const int i = box->findText(item);
    QVERIFY2(i >= 0, qPrintable(item));
    box->setCurrentIndex(i);
}

} // namespace

void TestMainWindow::menusOfEachEdition_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("management");
    QTest::addColumn<QStringList>("word");
    // These entries and documents appear in both editions.
    const QStringList four = {"添加", "修改", "删除", "回收站"};
    const QStringList three = {"科技成果鉴定申请表(A4)", "科学技术成果鉴定证书(A4)",
                               "科技成果鉴定函审表（A4）"};
    QTest::newRow("user edition") << Edition::userEditionTitle() << four << three;
    // The full edition adds one management entry and three documents, giving five entries and six
    // documents; menusOfEachEdition tells the editions apart by these counts.
    QTest::newRow("full edition") << Edition::fullEditionTitle() << (four + QStringList{"未鉴定科技成果"})
                                  << (three + QStringList{"澄岭省科学技术厅科技成果鉴定委托书(A3)",
                                                          "澄岭省科技成果主持鉴定项目登记表（A4）",
                                                          "澄岭省科技成果委托鉴定项目登记表（A4）"});
}

void TestMainWindow::menusOfEachEdition()
{
    QFETCH(QString, title);
    QFETCH(QStringList, management);
    QFETCH(QStringList, word);
    ListFixture f(title);
    TJ_MainAForm w(f.dm.get());
    // The window takes the edition title that was passed to the fixture.
    QCOMPARE(w.windowTitle(), title);
    QStringList menus;
    for (QAction *a : w.menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"系统管理", "成果管理", "生成Word", "数据传递", "数据分析", "帮助系统"}));
    QCOMPARE(visibleEntries(menuNamed(w, QStringLiteral("系统管理"))),
             (QStringList{"年度设置", "压缩数据库", "导出到Excel…", "退出系统"}));
    QCOMPARE(visibleEntries(menuNamed(w, QStringLiteral("成果管理"))), management);
    // What the user edition hides cannot be triggered either.
    QCOMPARE(w.action(QStringLiteral("Act_Query1"))->isEnabled(), management.size() == 5);
    // The three documents shown only in the full edition must also be disabled in the user
    // edition.
    for (const char *name : {"wtsPrint", "zcjdxmbPrint", "wtjdxmbPrint"})
        QCOMPARE(w.action(QString::fromLatin1(name))->isEnabled(), word.size() == 6);
    // Each document also as PDF, after the six.
    QStringList withPdf = word;
    // The PDF variants follow all the Word entries in the same order. The user edition gets 3 + 3
    // = 6 entries and the full edition 6 + 6 = 12.
    for (const QString &document : word)
        withPdf << document + QStringLiteral("（PDF）");
    QCOMPARE(visibleEntries(menuNamed(w, QStringLiteral("生成Word"))), withPdf);
    // The pop-up Word menu carries the same entries as the menu bar's 生成Word menu.
    QCOMPARE(visibleEntries(w.wordMenu()), withPdf);
    QCOMPARE(visibleEntries(menuNamed(w, QStringLiteral("数据传递"))), (QStringList{"数据导入", "数据导出"}));
    QCOMPARE(visibleEntries(menuNamed(w, QStringLiteral("帮助系统"))), (QStringList{"系统帮助", "关于系统"}));
    // The tool bar's own captions.
    QStringList buttons;
    // Separators are skipped here, so the listed captions are the buttons only.
    for (QAction *a : w.findChild<QToolBar *>()->actions())
        if (!a->isSeparator())
            buttons << a->text();
    QCOMPARE(buttons,
             (QStringList{"添加", "修改", "删除", "回收站", "导入", "导出", "统计", "Word", "退出"}));
}

// Every function is enabled; the menu entries and tool buttons that stand for an action follow its
// enabled state and hint, and trigger it.
void TestMainWindow::proxiesFollowTheirActions()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    // QVERIFY2 names the first action found disabled, so a failure shows which one it was.
    for (const char *name :
         {"SetYear", "Quit", "Act_add", "Act_Edit", "Act_Del", "Act_recycle", "HelpSys", "HelpAbout1",
          "sbPrint", "sqbPrint", "jdzsPrint", "hsbPrint", "CompactDB", "Data_tj", "DataIn1", "DataOut1"})
        QVERIFY2(w.action(QString::fromLatin1(name))->isEnabled(), name);
    // A Word entry reaches its document: the current achievement has no application yet.
    w.action(QStringLiteral("sqbPrint"))->trigger();
    // QList::value returns an empty string when nothing was logged, so an empty log fails the
    // comparison without indexing past the end.
    QCOMPARE(f.prompts.log.value(0),
             QStringLiteral("message: 该成果还没有鉴定申请表数据，请先录入澄岭省科技成果鉴定申请表！"));
    QCOMPARE(w.action(QStringLiteral("Act_Edit"))->statusTip(), QStringLiteral("修改当前记录详细内容"));
    QCOMPARE(w.action(QStringLiteral("DataIn1"))->text(), QStringLiteral("科技成果鉴定数据导入"));
    QCOMPARE(w.action(QStringLiteral("sqbPrint"))->statusTip(), QStringLiteral("科技成果鉴定申请表(A4)"));

    QAction *in = w.action(QStringLiteral("DataIn1"));
    QAction *menuEntry = menuNamed(w, QStringLiteral("数据传递"))->actions().first();
    // actions() also counts separators. 导入 is fifth among the captions listed above, yet sits at
    // index 5, so one separator comes before it. The caption check on the next line guards this
    // index.
    QAction *button = w.findChild<QToolBar *>()->actions().at(5);
    QCOMPARE(button->text(), QStringLiteral("导入"));
    disconnect(in, &QAction::triggered, &w, nullptr); // count the triggers instead of opening the window
    // The action is disabled before the counter is connected, so the checks see only the proxies
    // following the enabled state.
    in->setEnabled(false);
    QVERIFY(!menuEntry->isEnabled() && !button->isEnabled());
    int imports = 0;
    connect(in, &QAction::triggered, this, [&] { ++imports; });
    in->setEnabled(true);
    QVERIFY(menuEntry->isEnabled() && button->isEnabled());
    QCOMPARE(menuEntry->statusTip(), QStringLiteral("科技成果鉴定数据导入"));
    menuEntry->trigger();
    button->trigger();
    // One trigger came from the menu entry and one from the tool button, and each reached the
    // import action exactly once.
    QCOMPARE(imports, 2);
}

void TestMainWindow::grid()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    QTableView *grid = w.listPanel()->grid();
    QueryTableModel *model = w.listPanel()->model();
    // The tester checks the model's consistency on every change while it lives, so the reload and
    // the close further down are checked too, with failures reported through QtTest.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid->objectName(), QStringLiteral("DBGrid1"));
    QCOMPARE(model->rowCount(), 4);
    // 51 columns is the ID plus 50 fields. The 50 matches the counts of the search and sort boxes
    // in searchAndShowAllFromTheRow.
    QCOMPARE(model->columnCount(), 51);
    QCOMPARE(model->fieldNameOf(0), QStringLiteral("ID"));
    QVERIFY(grid->isColumnHidden(0));
    QCOMPARE(model->fieldNameOf(1), QStringLiteral("流水号"));
    QCOMPARE(model->fieldNameOf(50), QStringLiteral("经济效益_其中创收外汇_本年度"));
    for (int c = 1; c < 51; ++c)
        QVERIFY(!grid->isColumnHidden(c));
    // A header can span two lines: the unit name sits under its group title.
    QCOMPARE(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("成果第一完成单位\n单位名称"));

    const int name = model->columnOf(QStringLiteral("成果名称"));
    const int start = model->columnOf(QStringLiteral("研究起始时间"));
    const int amount = model->columnOf(QStringLiteral("科研投入_国家投入"));
    QCOMPARE(model->index(1, name).data().toString(), QStringLiteral("O'Brien 水稻"));
    // Only the name column gets a foreground colour; the start-date cell of the same row has no
    // foreground role.
    QCOMPARE(model->index(1, name).data(Qt::ForegroundRole).value<QColor>(), QColor(0x10, 0x3c, 0xc8));
    QVERIFY(!model->index(1, start).data(Qt::ForegroundRole).isValid());
    // Dates show as year/month/day without leading zeros, and a row with no date shows an empty
    // cell.
    QCOMPARE(model->index(0, start).data().toString(), QStringLiteral("2005/3/1"));
    QCOMPARE(model->index(2, start).data().toString(), QString());
    // Amounts show four decimals and are aligned right.
    QCOMPARE(model->index(0, amount).data().toString(), QStringLiteral("12.5000"));
    QCOMPARE(model->index(0, amount).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The model follows reloads, and shows nothing while the list is closed.
    f.dm->OpenListQuery(f.dm->BaseSql + QStringLiteral(" and 流水号=10"));
    QCOMPARE(model->rowCount(), 1);
    // After a reload the ID column must still be hidden.
    QVERIFY(grid->isColumnHidden(0));
    f.dm->aq1->close();
    // With the dataset closed the model is empty in both dimensions.
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(model->columnCount(), 0);
}

// Several rows can be marked; the current row is the list's current row, both ways.
void TestMainWindow::gridFollowsTheList()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    QTableView *grid = w.listPanel()->grid();
    grid->setCurrentIndex(grid->model()->index(2, 3));
    // Grid rows count from 0 and record numbers from 1, so row 2 is record 3, and the position
    // panel shows 3.
    QCOMPARE(f.dm->aq1->recNo(), 3);
    QCOMPARE(panel(w, ListStatusBar::Position), QStringLiteral("3"));
    grid->selectionModel()->select(grid->model()->index(0, 1),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Adding row 0 to the marked rows gives two selected rows but leaves the current record at 3.
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(f.dm->aq1->recNo(), 3);

    Navigator *navigator = w.listPanel()->navigator();
    navigator->lastButton()->click();
    QCOMPARE(grid->currentIndex().row(), 3);
    // At the last of four rows, next and last are disabled; at the first row, prior is disabled
    // and next is enabled.
    QVERIFY(!navigator->nextButton()->isEnabled() && !navigator->lastButton()->isEnabled());
    navigator->firstButton()->click();
    QCOMPARE(grid->currentIndex().row(), 0);
    QVERIFY(!navigator->priorButton()->isEnabled() && navigator->nextButton()->isEnabled());
    navigator->nextButton()->click();
    // next from row 0 gives record number 2, shown in grid row 1.
    QCOMPARE(f.dm->aq1->recNo(), 2);
    QCOMPARE(grid->currentIndex().row(), 1);
}

void TestMainWindow::statusBarAfterReloads()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    QCOMPARE(panel(w, ListStatusBar::YearLabel), QStringLiteral("工作年度"));
    QCOMPARE(panel(w, ListStatusBar::Year), ListFixture::year());
    QCOMPARE(panel(w, ListStatusBar::RowCountLabel), QStringLiteral("总记录数"));
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("4"));
    QCOMPARE(panel(w, ListStatusBar::PositionLabel), QStringLiteral("当前记录号"));
    QCOMPARE(panel(w, ListStatusBar::Position), QStringLiteral("1"));
    // The grid's status tip carries the name of the current achievement, which is 信息系统研究 for the
    // first row.
    QCOMPARE(w.listPanel()->grid()->statusTip(), QStringLiteral("信息系统研究"));

    // moveTo counts from 1, so 4 is the last of the four rows.
    f.dm->aq1->moveTo(4);
    QCOMPARE(panel(w, ListStatusBar::Position), QStringLiteral("4"));
    QCOMPARE(w.listPanel()->grid()->statusTip(), QStringLiteral("桥梁"));

    // A reload whose first row is the same achievement still counts again.
    QVERIFY(w.listPanel()->reload({QStringLiteral("A1")}));
    f.folder.exec(QStringLiteral("update Common set 是否删除=1 where ID='A4'"));
    QVERIFY(w.listPanel()->reload({QStringLiteral("A1")}));
    // Hiding A4 drops the count from 4 to 3 even though the first row stays A1.
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("3"));
    QCOMPARE(panel(w, ListStatusBar::Position), QStringLiteral("1"));

    // Empty after rows, and a list the engine refused.
    f.dm->OpenListQuery(f.dm->BaseSql + QStringLiteral(" and 1=0"));
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("0"));
    // An empty list shows position 0, not 1, and clears the name tip.
    QCOMPARE(panel(w, ListStatusBar::Position), QStringLiteral("0"));
    QCOMPARE(w.listPanel()->grid()->statusTip(), QString());
    // ListSearch::run returns false for a query on a missing table. The count then stays 0 and the
    // navigator stays disabled.
    QVERIFY(!ListSearch::run(*f.dm, QStringLiteral("select * from nothing")));
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("0"));
    QVERIFY(!w.listPanel()->navigator()->nextButton()->isEnabled());
}

void TestMainWindow::searchAndShowAllFromTheRow()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    // 50 searchable fields, one fewer than the model's 51 columns, which leaves out the hidden ID.
    QCOMPARE(list->searchColumnBox()->count(), 50);
    QCOMPARE(list->searchColumnBox()->itemText(0), QStringLiteral("流水号"));
    QCOMPARE(list->sortColumnBox()->count(), 50);
    QCOMPARE(list->searchColumnBox()->currentIndex(), -1);
    QCOMPARE(list->orderBox()->currentText(), QStringLiteral("升序"));
    // Searching stays disabled until a field, an operator and a value are all given.
    QVERIFY(!list->searchButton()->isEnabled());

    choose(list->searchColumnBox(), QStringLiteral("研究起始时间"));
    choose(list->operatorBox(), QStringLiteral("等于"));
    QVERIFY(!list->searchButton()->isEnabled());
    QTest::keyClicks(list->valueEdit(), QStringLiteral("2005/3/1"));
    QVERIFY(list->searchButton()->isEnabled());
    // Return in the value box runs the search. The typed date 2005/3/1 is written into the SQL as
    // '2005-03-01'.
    QTest::keyClick(list->valueEdit(), Qt::Key_Return);
    QCOMPARE(f.dm->aq1->sql(), ListFixture::baseSql() + QStringLiteral(" and 研究起始时间='2005-03-01'"));
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("1"));

    // Show all puts both the query and SearchSql back to the base SQL, empties the value box and
    // clears all four boxes, including the order box that started at 升序.
    list->showAllButton()->click();
    QCOMPARE(f.dm->aq1->sql(), ListFixture::baseSql());
    QCOMPARE(f.dm->SearchSql, ListFixture::baseSql());
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("4"));
    QCOMPARE(list->valueEdit()->text(), QString());
    for (QComboBox *box :
         {list->searchColumnBox(), list->operatorBox(), list->sortColumnBox(), list->orderBox()})
        QCOMPARE(box->currentIndex(), -1);
    QVERIFY(f.prompts.log.isEmpty());
}

void TestMainWindow::sortFromTheRowAndTheHeader()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    choose(list->sortColumnBox(), QStringLiteral("流水号"));
    choose(list->orderBox(), QStringLiteral("降序"));
    list->sortButton()->click();
    QCOMPARE(f.dm->aq1->sql(), ListFixture::baseSql() + QStringLiteral(" order by 流水号 DESC"));
    // A4 comes first because it holds the highest 流水号.
    QCOMPARE(f.ids().first(), QStringLiteral("A4"));
    QVERIFY(list->grid()->horizontalHeader()->isSortIndicatorShown());

    // After show all, sorting does nothing until an order is chosen again.
    list->showAll();
    QVERIFY(!list->grid()->horizontalHeader()->isSortIndicatorShown());
    choose(list->sortColumnBox(), QStringLiteral("成果名称"));
    QVERIFY(!list->sortButton()->isEnabled());
    // With the order box cleared, the sort button is disabled, and calling sort() directly also
    // leaves the base SQL unchanged.
    list->sort();
    QCOMPARE(f.dm->aq1->sql(), ListFixture::baseSql());

    // A click on a column title sorts by it, a second click turns the order round.
    QHeaderView *header = list->grid()->horizontalHeader();
    const int name = list->model()->columnOf(QStringLiteral("成果名称"));
    // A title click sorts by the pinyin key of the name, with ID breaking ties so that equal names
    // keep a fixed order.
    emit header->sectionClicked(name);
    // Names in pinyin order: 电子 (dian), 桥梁 (qiao), 信息 (xin), then Latin.
    QCOMPARE(f.dm->aq1->sql(), ListFixture::baseSql() + QStringLiteral(" order by pinyin_key(成果名称),ID"));
    QCOMPARE(f.ids(), (QStringList{"a3", "A4", "A1", "A2"}));
    // The second click reverses only the name key; ID stays ascending. The order box and the
    // header's sort indicator follow the change.
    emit header->sectionClicked(name);
    QCOMPARE(f.dm->aq1->sql(),
             ListFixture::baseSql() + QStringLiteral(" order by pinyin_key(成果名称) DESC,ID"));
    QCOMPARE(f.ids(), (QStringList{"A2", "A1", "A4", "a3"}));
    QCOMPARE(list->orderBox()->currentText(), QStringLiteral("降序"));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Panel 0 shows the hint of what the mouse is over, menu entries included.
void TestMainWindow::hintsReachPanelZero()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    // Shown and exposed, so the status-tip event and showStatusText reach a live window.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStatusTipEvent tip(QStringLiteral("执行检索操作"));
    // The tip sent to the search button ends up in the hint panel.
    QApplication::sendEvent(w.listPanel()->searchButton(), &tip);
    QCOMPARE(panel(w, ListStatusBar::Hint), QStringLiteral("执行检索操作"));
    w.action(QStringLiteral("HelpAbout1"))->showStatusText(&w);
    QCOMPARE(panel(w, ListStatusBar::Hint), QStringLiteral("显示系统信息、版本号和版权等"));
    QCOMPARE(panel(w, ListStatusBar::Year), ListFixture::year()); // the panels stay
    // An achievement's name that looks like markup shows as typed.
    const QString name = QStringLiteral("<b>P</b>型硅材料");
    QStatusTipEvent nameTip(name);
    QApplication::sendEvent(w.listPanel()->grid(), &nameTip);
    QCOMPARE(panel(w, ListStatusBar::Hint), name);
    // Finds the panel label that shows the name and checks that it uses plain text, so the tags
    // are shown rather than rendered.
    const QList<QLabel *> panels = w.listPanel()->statusBar()->findChildren<QLabel *>();
    const auto shown =
        std::find_if(panels.cbegin(), panels.cend(), [&](QLabel *l) { return l->text() == name; });
    QVERIFY(shown != panels.cend());
    QCOMPARE((*shown)->textFormat(), Qt::PlainText);
}

// While another window has the list, the main window's grid, navigator and status bar leave it alone.
void TestMainWindow::detachAndAttach()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    // Once detached, the panel empties its model and disables the navigator. The later reload and
    // move to the last row leave the count panel at 4.
    list->setAttached(false);
    QCOMPARE(list->model()->rowCount(), 0);
    QVERIFY(!list->navigator()->nextButton()->isEnabled());
    f.dm->OpenListQuery(f.dm->BaseSql + QStringLiteral(" and 流水号>1"));
    f.dm->aq1->last();
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("4"));
    list->setAttached(true);
    // Reattaching catches up with the list reloaded meanwhile: 3 rows, position 3 on the last
    // record, grid row 2.
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("3"));
    QCOMPARE(panel(w, ListStatusBar::Position), QStringLiteral("3"));
    QCOMPARE(list->grid()->currentIndex().row(), 2);
}

// The tool button and a right click on 显示全部 open the Word menu.
void TestMainWindow::wordMenu()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The Word pop-up menu has the object name ppm1.
    QCOMPARE(w.wordMenu()->objectName(), QStringLiteral("ppm1"));
    // The sbPrint action opens the Word menu. QTRY_VERIFY keeps the event loop running until the
    // pop-up shows, and each check hides it again so the next check cannot pass on the earlier
    // pop-up.
    w.action(QStringLiteral("sbPrint"))->trigger();
    QTRY_VERIFY(w.wordMenu()->isVisible());
    w.wordMenu()->hide();
    QPushButton *showAll = w.listPanel()->showAllButton();
    // A point inside the button reaches the same handler that a right click does.
    emit showAll->customContextMenuRequested(QPoint(2, 2));
    QTRY_VERIFY(w.wordMenu()->isVisible());
    w.wordMenu()->hide();
}

// Confirming the year unchanged right after start-up reloads once (the working date loses its time of
// day); confirming it unchanged again does nothing.
void TestMainWindow::yearDialogConfirmedTwice()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    int reloads = 0;
    // Each move into the Browse state counts as one read of the list.
    connect(f.dm->aq1, &Dataset::stateChanged, this,
            [&](DatasetState s) { reloads += s == DatasetState::Browse; });
    f.dm->OpenListQuery(f.dm->BaseSql + QStringLiteral(" and 流水号=1"));
    // The count is reset after the narrowed read, so only reads caused by the dialog are counted.
    reloads = 0;
    QDateTime shown;
    // Records the date the dialog offers, checks its title, its year-only format and its disabled
    // Help button, then presses OK.
    auto confirm = [&shown](TJ_WorkDateForm *d) {
        shown = d->dateTime();
        QCOMPARE(d->windowTitle(), QStringLiteral("设置系统年度"));
        QCOMPARE(d->dtpMain()->displayFormat(), QStringLiteral("yyyy"));
        QVERIFY(!d->findChild<QPushButton *>(QStringLiteral("Help"))->isEnabled());
        d->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    };
    whenShown<TJ_WorkDateForm>(confirm);
    w.action(QStringLiteral("SetYear"))->trigger();
    // The dialog offers today at midnight. Start-up set a working date with a time of day, so the
    // first OK counts as a change and reads the list once.
    QCOMPARE(shown, QDateTime(QDate::currentDate(), QTime(0, 0)));
    QCOMPARE(reloads, 1);
    QCOMPARE(f.dm->WorkingDate, shown);
    // That read uses the base SQL, dropping the narrowed query, so all four rows return.
    QCOMPARE(f.dm->aq1->sql(), ListFixture::baseSql());
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("4"));

    whenShown<TJ_WorkDateForm>(confirm);
    w.action(QStringLiteral("SetYear"))->trigger();
    // A second OK on the same date reads nothing.
    QCOMPARE(reloads, 1);

    // Cancel changes nothing either.
    whenShown<TJ_WorkDateForm>([](TJ_WorkDateForm *d) {
        // The date is moved to 1999 before Cancel, so an unchanged year proves that Cancel
        // discarded it.
        d->dtpMain()->setDate(QDate(1999, 1, 1));
        d->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    });
    w.action(QStringLiteral("SetYear"))->trigger();
    QCOMPARE(reloads, 1);
    QCOMPARE(f.dm->WorkingYear(), ListFixture::year());
}

void TestMainWindow::yearWithoutAchievements()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    // A search is running first, so the checks after the year change show it was cleared.
    choose(list->searchColumnBox(), QStringLiteral("成果名称"));
    choose(list->operatorBox(), QStringLiteral("包含"));
    list->valueEdit()->setText(QStringLiteral("信息"));
    list->search();
    whenShown<TJ_WorkDateForm>([](TJ_WorkDateForm *d) {
        // Up in the year-only editor adds one year, and accept() closes the dialog without
        // pressing OK.
        QTest::keyClick(d->dtpMain(), Qt::Key_Up); // one year on
        d->accept();
    });
    w.action(QStringLiteral("SetYear"))->trigger();
    const QString next = QString::number(QDate::currentDate().year() + 1);
    QCOMPARE(f.dm->WorkingYear(), next);
    const QString base =
        QStringLiteral("select * from common where 年度='") + next + QStringLiteral("' and 是否删除<>true");
    // For the new year, BaseSql, SearchSql and the running query are all the same base text, built
    // with 是否删除<>true.
    QCOMPARE(f.dm->BaseSql, base);
    QCOMPARE(f.dm->SearchSql, base);
    QCOMPARE(f.dm->aq1->sql(), base);
    QCOMPARE(panel(w, ListStatusBar::Year), next);
    // The boxes no longer name the old year's search.
    QCOMPARE(list->valueEdit()->text(), QString());
    QCOMPARE(list->searchColumnBox()->currentIndex(), -1);
    QCOMPARE(panel(w, ListStatusBar::RowCount), QStringLiteral("0"));
    // A year without rows shows count 0 and position 0.
    QCOMPARE(panel(w, ListStatusBar::Position), QStringLiteral("0"));
    // With no rows in the year, numbering starts at 1.
    QCOMPARE(f.dm->NextNumberInYear(QStringLiteral("common"), QStringLiteral("流水号")), 1);
}

void TestMainWindow::quitClosesTheWindow()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Ctrl+Q is checked here, and keysAreOneEachAndLeaveTypingAlone checks that no other action
    // shares it.
    QCOMPARE(w.action(QStringLiteral("Quit"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    w.action(QStringLiteral("Quit"))->trigger();
    // Triggering Quit hides the main window.
    QVERIFY(!w.isVisible());
    QVERIFY(f.dm->ac1->isConnected()); // the data module disconnects only when it is destroyed
}

// Two actions on one key would both stay silent; the Delete key of 删除 must not take the Delete key
// from the search box, nor F2 or Ctrl+N fire while nothing is listed.
void TestMainWindow::keysAreOneEachAndLeaveTypingAlone()
{
    ListFixture f(Edition::fullEditionTitle());
    TJ_MainAForm w(f.dm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Maps each shortcut text to the first action that holds it. A second holder fails the test
    // and names both actions.
    QHash<QString, QString> owners;
    for (const QAction *a : w.findChildren<QAction *>()) {
        if (a->shortcut().isEmpty())
            continue;
        const QString key = a->shortcut().toString();
        QVERIFY2(!owners.contains(key), qPrintable(key + QStringLiteral(": ") + owners.value(key) +
                                                   QStringLiteral(", ") + a->objectName()));
        owners.insert(key, a->objectName());
    }
    // Each of these actions must have a key of its own.
    for (const char *name : {"SetYear", "Act_add", "Act_Edit", "Act_Del", "Act_recycle", "Act_Query1",
                             "DataIn1", "DataOut1", "Data_tj", "ExcelOut", "HelpSys", "Quit"})
        QVERIFY2(!w.action(QString::fromLatin1(name))->shortcut().isEmpty(), name);

    QLineEdit *edit = w.listPanel()->valueEdit();
    edit->setFocus();
    edit->setText(QStringLiteral("水稻"));
    edit->setCursorPosition(0);
    // With the cursor before 水, Delete removes that character in the box and leaves 稻.
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("稻"));
    QVERIFY(f.prompts.log.isEmpty()); // no question whether to delete an achievement
    w.listPanel()->grid()->setFocus();
    // The same key on the grid reaches 删除 and asks the delete question.
    QTest::keyClick(w.listPanel()->grid(), Qt::Key_Delete);
    QVERIFY(!f.prompts.log.isEmpty()); // now the question, answered no
    QVERIFY(f.prompts.log.first().startsWith(QStringLiteral("confirm: 你确认要删除记录")));
}

// QTEST_MAIN creates the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
