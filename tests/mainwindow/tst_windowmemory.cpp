// Window sizes, splitter positions and column widths kept in the program folder between runs, and
// windows that never come up larger than the screen.

#include "mainwindow/J_MainA.h"
#include "mainwindow/J_recycle.h"
#include "mainwindow/ListPanel.h"
#include "mainwindow/QueryTableModel.h"
#include "mainwindow/WindowMemory.h"
#include "register/ListFixture.h"
#include "statistics/J_TJA.h"

#include <QHeaderView>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QtTest>

class TestWindowMemory : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowKeepsItsSizeAndColumnWidths();
    void dialogKeepsItsSizeAndSplitter();
    void dialogNeverLargerThanTheScreen();
};

void TestWindowMemory::mainWindowKeepsItsSizeAndColumnWidths()
{
    ListFixture f;
    std::unique_ptr<WindowMemory> memory(WindowMemory::install(f.folder.path(), nullptr));
    int nameColumn = -1;
    QSize kept;
    {
        TJ_MainAForm w(f.dm.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        kept = w.minimumSizeHint() + QSize(40, 30);
        w.resize(kept);
        nameColumn = w.listPanel()->model()->columnOf(QStringLiteral("成果名称"));
        w.listPanel()->grid()->horizontalHeader()->resizeSection(nameColumn, 333);
        w.close();
    }
    QVERIFY(QFileInfo::exists(f.folder.path() + QStringLiteral("chengjiantong.ini")));

    // The next run: the same size, and the width follows the field even when the list has other columns
    // first (a list window's grid of the same run).
    TJ_MainAForm again(f.dm.get());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), kept);
    QCOMPARE(again.listPanel()->grid()->columnWidth(nameColumn), 333);
    QCOMPARE(again.listPanel()->columnWidths().value(QStringLiteral("成果名称")), 333);
}

void TestWindowMemory::dialogKeepsItsSizeAndSplitter()
{
    ListFixture f;
    std::unique_ptr<WindowMemory> memory(WindowMemory::install(f.folder.path(), nullptr));
    QList<int> sizes;
    QSize kept;
    {
        TJ_TJAForm form(f.dm.get(), {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        kept = form.minimumSizeHint() + QSize(0, 30); // the offscreen screen is narrower than the window
        form.resize(kept);
        auto *split = form.findChild<QSplitter *>();
        split->setSizes({120, 300});
        sizes = split->sizes();
        form.hide();
    }
    TJ_TJAForm again(f.dm.get(), {});
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), kept);
    QCOMPARE(again.findChild<QSplitter *>()->sizes(), sizes);
}

void TestWindowMemory::dialogNeverLargerThanTheScreen()
{
    ListFixture f;
    std::unique_ptr<WindowMemory> memory(WindowMemory::install(f.folder.path(), nullptr));
    {
        TJ_recycleForm bin(f.dm.get(), nullptr);
        bin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bin));
        bin.resize(3000, 3000); // kept from a larger screen
        bin.hide();
    }
    TJ_recycleForm bin(f.dm.get(), nullptr);
    bin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    const QSize screen = bin.screen()->availableGeometry().size();
    QVERIFY2(bin.width() <= screen.width() && bin.height() <= screen.height(),
             qPrintable(QStringLiteral("%1×%2 on %3×%4")
                            .arg(bin.width())
                            .arg(bin.height())
                            .arg(screen.width())
                            .arg(screen.height())));
}

QTEST_MAIN(TestWindowMemory)
#include "tst_windowmemory.moc"
