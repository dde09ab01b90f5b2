// 导出到Excel… in the windows: where the entries are, what title the workbook gets, what the user is told,
// and the statistics window's 保存Excel.

#include "mainwindow/ExcelExport.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/J_Query.h"
#include "mainwindow/J_recycle.h"
#include "mainwindow/ListPanel.h"
#include "register/ListFixture.h"
#include "statistics/J_TJA.h"
#include "support/XlsxReading.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class TestExcelExport : public QObject
{
    Q_OBJECT
private slots:
    void everyListWindowOffersIt_data();
    void everyListWindowOffersIt();
    void titleNamesOnlyTheAppliedSearch();
    void savedThenOpenedWhenWanted_data();
    void savedThenOpenedWhenWanted();
    void emptyListIsRefused();
    void failureIsShownAndNothingOpened();
    void statisticsWindowSavesTheResult();
};

namespace {

// Looks among the actions the grid itself carries, which under Qt::ActionsContextMenu are exactly
// what its right-click menu shows; returns null when none has the object name ExcelOut, so the
// caller's QVERIFY fails instead of dereferencing.
QAction *excelEntry(QWidget *grid)
{
    for (QAction *a : grid->actions())
        if (a->objectName() == QStringLiteral("ExcelOut"))
            return a;
    return nullptr;
}

} // namespace

void TestExcelExport::everyListWindowOffersIt_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("recycle bin") << "recycle";
    QTest::newRow("unappraised") << "unappraised";
}

void TestExcelExport::everyListWindowOffersIt()
{
    QFETCH(QString, window);
    ListFixture f(Edition::fullEditionTitle());
    // Each branch creates its window on the heap and hands it to w, so the window is destroyed
    // when the row ends, whichever kind it was.
    std::unique_ptr<QWidget> w;
    ListPanel *panel = nullptr;
    if (window == QLatin1String("main")) {
        auto *main = new TJ_MainAForm(f.dm.get());
        w.reset(main);
        panel = main->listPanel();
        // In 系统管理 too.
        QMenu *system = main->menuBar()->actions().first()->menu();
        QVERIFY(system->actions().contains(main->action(QStringLiteral("ExcelOut"))));
    } else if (window == QLatin1String("recycle")) {
        auto *bin = new TJ_recycleForm(f.dm.get(), nullptr);
        w.reset(bin);
        panel = bin->listPanel();
    } else {
        auto *unappraised = new TJ_QueryForm(f.dm.get(), nullptr);
        w.reset(unappraised);
        panel = unappraised->listPanel();
    }
    // Without this policy the grid's actions would exist but no right-click menu would show them.
    QCOMPARE(panel->grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction *entry = excelEntry(panel->grid());
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("导出到Excel…"));
    QVERIFY(entry->isEnabled());
}

// The boxes keep what was typed after a reload; the title names a search only while the list applies it.
void TestExcelExport::titleNamesOnlyTheAppliedSearch()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *panel = w.listPanel();
    panel->searchColumnBox()->setCurrentIndex(panel->searchColumnBox()->findText(QStringLiteral("成果名称")));
    panel->operatorBox()->setCurrentIndex(panel->operatorBox()->findText(QStringLiteral("包含")));
    panel->valueEdit()->setText(QStringLiteral("信息"));
    // The box texts are captured once so both titlesOf calls get identical texts; only whether the
    // list applies the search differs between them.
    const StatisticsCount::SearchTexts boxes{panel->searchColumnBox()->currentText(),
                                             panel->operatorBox()->currentText(), panel->valueEdit()->text()};
    // Before search() the list still runs its base query, so text merely typed into the boxes must
    // not reach the title.
    QVERIFY(!ExcelExport::titlesOf(*f.dm, ListWorkbook::List::Main, boxes)
                 .title.contains(QStringLiteral("检索")));
    panel->search();
    QCOMPARE(ExcelExport::titlesOf(*f.dm, ListWorkbook::List::Main, boxes).title,
             ListFixture::year() + QStringLiteral("年度科技成果列表（检索：成果名称 包含 信息）"));
}

void TestExcelExport::savedThenOpenedWhenWanted_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("opened") << true;
    QTest::newRow("not opened") << false;
}

void TestExcelExport::savedThenOpenedWhenWanted()
{
    QFETCH(bool, open);
    ListFixture f;
    // The only scripted answer replies to the confirm box shown after saving; true asks for the
    // workbook to be opened, which documentsOpened then records.
    f.prompts.confirmAnswers = {open};
    QTemporaryDir out;
    // withSuffix appends .xlsx to a name that lacks it, so 列表 becomes 列表.xlsx.
    const QString path = ExcelExport::withSuffix(out.filePath(QStringLiteral("列表")));
    QCOMPARE(path, out.filePath(QStringLiteral("列表.xlsx")));
    QVERIFY(ExcelExport::saveListTo(*f.dm, ExcelExport::titlesOf(*f.dm, ListWorkbook::List::Main, {}), path));
    // The four listed achievements, also counted in the confirm text, fill four rows; the last row
    // is 6, so two rows are not achievements.
    QCOMPARE(readXlsx(path).lastRow, 6);
    QCOMPARE(f.prompts.log.size(), 1);
    QVERIFY(f.prompts.log.first().startsWith(QStringLiteral("confirm: 已把 4 项成果保存到：")));
    QVERIFY(f.prompts.log.first().contains(path));
    QCOMPARE(f.prompts.documentsOpened, open ? QStringList{path} : QStringList{});
}

void TestExcelExport::emptyListIsRefused()
{
    ListFixture f;
    // Appending 1=0 keeps the base query's filter but matches nothing, so the list query is open
    // yet has no rows.
    f.dm->OpenListQuery(f.dm->BaseSql + QStringLiteral(" and 1=0"));
    // With an empty list the log holds only the beep and the failure message, so no confirm box or
    // other prompt may appear.
    ExcelExport::saveList(*f.dm, ListWorkbook::List::Main, {}, nullptr);
    QCOMPARE(f.prompts.log,
             (QStringList{QStringLiteral("beep"),
                          QStringLiteral("message: 导出操作失败，原因可能是表中无数据记录。")}));
}

void TestExcelExport::failureIsShownAndNothingOpened()
{
    ListFixture f;
    QTemporaryDir out;
    // The subfolder gone is never created, so saving must fail and the error must give 文件夹不存在 as
    // its reason.
    const QString path = out.filePath(QStringLiteral("gone/列表.xlsx"));
    QVERIFY(
        !ExcelExport::saveListTo(*f.dm, ExcelExport::titlesOf(*f.dm, ListWorkbook::List::Main, {}), path));
    QCOMPARE(f.prompts.log.size(), 1);
    QVERIFY(f.prompts.log.first().startsWith(QStringLiteral("error: Excel文件没有保存：")));
    QVERIFY(f.prompts.log.first().contains(QStringLiteral("文件夹不存在")));
    QVERIFY(f.prompts.documentsOpened.isEmpty());
}

void TestExcelExport::statisticsWindowSavesTheResult()
{
    ListFixture f;
    TJ_TJAForm form(f.dm.get(), {});
    auto *save = form.findChild<QPushButton *>(QStringLiteral("ButtonXlsx"));
    QVERIFY(save);
    // The save button starts disabled; it is enabled only once Button5Click, run with 分类 chosen in
    // hzcb1, has produced a result.
    QVERIFY(!save->isEnabled());
    auto *field = form.findChild<QComboBox *>(QStringLiteral("hzcb1"));
    field->setCurrentIndex(field->findText(QStringLiteral("分类")));
    form.Button5Click();
    QVERIFY(save->isEnabled());
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("统计.xlsx"));
    QVERIFY(form.saveXlsx(path));
    const XlsxSheet sheet = readXlsx(path);
    QCOMPARE(sheet.cell(QStringLiteral("A1")).text, form.panelCaption());
    QCOMPARE(sheet.sheetName, ListFixture::year() + QStringLiteral("年度按分类统计"));
    // The sheet has two rows above the result rows and one row after them; in the example of four
    // achievements the B cell of that last row is 4.
    QCOMPARE(sheet.lastRow, 2 + int(form.result().rows.size()) + 1);
    QCOMPARE(sheet.cell(QStringLiteral("B") + QString::number(sheet.lastRow)).number, 4.0);
    QCOMPARE(f.prompts.log.last(), QStringLiteral("information: 统计结果已保存到：") + path);
}

// QTEST_MAIN creates the application object and runs each private slot; the moc include provides
// the meta-object that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
