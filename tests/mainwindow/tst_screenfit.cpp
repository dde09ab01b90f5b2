// Every window of the program fits a 1024 × 768 screen (also what 200 % scaling leaves of a 2048 × 1536
// one): its layout's minimum size, with room for a panel, is no larger.

#include "ListFixture.h"
#include "editors/J_common.h"
#include "editors/J_hsb.h"
#include "editors/J_hsb_hszj.h"
#include "editors/J_hsb_wcdw.h"
#include "editors/J_jdzs.h"
#include "editors/J_jdzs_jdwyhmd.h"
#include "editors/J_jdzs_ren.h"
#include "editors/J_jdzs_wcdw.h"
#include "editors/J_sqb.h"
#include "editors/J_sqb_Ren.h"
#include "editors/J_sqb_wcdw.h"
#include "editors/J_wts.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/J_Query.h"
#include "mainwindow/J_recycle.h"
#include "mainwindow/ListPanel.h"
#include "statistics/J_TJA.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

using Make = std::function<QWidget *(TJ_dm1 *)>;
Q_DECLARE_METATYPE(Make)

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void fits_data();
    void fits();
    void searchRowFitsItsNames_data();
    void searchRowFitsItsNames();
};

void TestScreenFit::fits_data()
{
    QTest::addColumn<Make>("make");
    QTest::newRow("main window") << Make([](TJ_dm1 *dm) { return new TJ_MainAForm(dm); });
    QTest::newRow("recycle bin") << Make([](TJ_dm1 *dm) { return new TJ_recycleForm(dm, nullptr); });
    QTest::newRow("unappraised") << Make([](TJ_dm1 *dm) { return new TJ_QueryForm(dm, nullptr); });
    QTest::newRow("statistics") << Make([](TJ_dm1 *dm) { return new TJ_TJAForm(dm, {}); });
    QTest::newRow("common data") << Make([](TJ_dm1 *dm) { return new TJ_CommonForm(dm); });
    QTest::newRow("application") << Make([](TJ_dm1 *dm) { return new TJ_sqbForm(dm); });
    QTest::newRow("application researcher")
        << Make([](TJ_dm1 *dm) { return new TJ_sqb_RenForm(dm, nullptr); });
    QTest::newRow("application unit") << Make([](TJ_dm1 *dm) { return new TJ_sqb_wcdwForm(dm, nullptr); });
    QTest::newRow("certificate") << Make([](TJ_dm1 *dm) { return new TJ_jdzsForm(dm); });
    QTest::newRow("certificate unit") << Make([](TJ_dm1 *dm) { return new TJ_jdzs_wcdwForm(dm, nullptr); });
    QTest::newRow("certificate researcher")
        << Make([](TJ_dm1 *dm) { return new TJ_jdzs_renForm(dm, nullptr); });
    QTest::newRow("committee member")
        << Make([](TJ_dm1 *dm) { return new TJ_jdzs_jdwyhmdForm(dm, nullptr); });
    QTest::newRow("review form") << Make([](TJ_dm1 *dm) { return new TJ_hsbForm(dm); });
    QTest::newRow("review unit") << Make([](TJ_dm1 *dm) { return new TJ_hsb_wcdwForm(dm, nullptr); });
    QTest::newRow("review expert") << Make([](TJ_dm1 *dm) { return new TJ_hsb_hszjForm(dm, nullptr); });
    QTest::newRow("entrustment letter") << Make([](TJ_dm1 *dm) { return new TJ_wtsForm(dm); });
}

void TestScreenFit::fits()
{
    QFETCH(Make, make);
    ListFixture f(Edition::fullEditionTitle());
    std::unique_ptr<QWidget> window(make(f.dm.get()));
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    const QSize needed = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize screen(1024, 768 - 40); // a panel or a task bar takes the rest
    QVERIFY2(needed.width() <= screen.width() && needed.height() <= screen.height(),
             qPrintable(QStringLiteral("%1 needs %2 × %3")
                            .arg(QString::fromLatin1(window->metaObject()->className()))
                            .arg(needed.width())
                            .arg(needed.height())));
}

// The search and sort row of a list window at the window widths of real screens: no control overlaps
// another or leaves the window; where there is room the field boxes show the longest column name whole;
// choosing that name and typing a long value moves nothing.
void TestScreenFit::searchRowFitsItsNames_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("roomForNames");
    const Make main = [](TJ_dm1 *dm) { return new TJ_MainAForm(dm); };
    QTest::newRow("main window, 1024 px") << main << 1024 << false;
    QTest::newRow("main window, 1366 px") << main << 1366 << true;
    QTest::newRow("main window, 1920 px") << main << 1920 << true;
    QTest::newRow("recycle bin, 800 px")
        << Make([](TJ_dm1 *dm) { return new TJ_recycleForm(dm, nullptr); }) << 800 << true;
}

void TestScreenFit::searchRowFitsItsNames()
{
    QFETCH(Make, make);
    QFETCH(int, width);
    QFETCH(bool, roomForNames);
    ListFixture f(Edition::fullEditionTitle());
    std::unique_ptr<QWidget> window(make(f.dm.get()));
    window->resize(width, 700);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->width(), width);
    auto *panel = window->findChild<ListPanel *>();
    QVERIFY(panel);
    const QList<QWidget *> row = {panel->searchColumnBox(), panel->operatorBox(),   panel->valueEdit(),
                                  panel->searchButton(),    panel->showAllButton(), panel->sortColumnBox(),
                                  panel->orderBox(),        panel->sortButton()};
    auto geometries = [&] {
        // Whatever layout work the last change asked for is done first.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        QList<QRect> rects;
        for (QWidget *w : row)
            rects << QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        return rects;
    };
    const QList<QRect> before = geometries();
    for (int i = 0; i < row.size(); ++i) {
        QVERIFY2(window->rect().contains(before[i]), qPrintable(row[i]->objectName()));
        for (int j = i + 1; j < row.size(); ++j)
            QVERIFY2(!before[i].intersects(before[j]),
                     qPrintable(row[i]->objectName() + QStringLiteral(" overlaps ") + row[j]->objectName()));
    }

    // The longest name, chosen in both boxes, and a value longer than the box.
    for (QComboBox *box : {panel->searchColumnBox(), panel->sortColumnBox()}) {
        int longest = 0;
        for (int i = 1; i < box->count(); ++i)
            if (box->fontMetrics().horizontalAdvance(box->itemText(i)) >
                box->fontMetrics().horizontalAdvance(box->itemText(longest)))
                longest = i;
        box->setCurrentIndex(longest);
        if (roomForNames)
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->currentText()) + 20,
                     qPrintable(QStringLiteral("%1: %2 px for %3")
                                    .arg(box->objectName())
                                    .arg(box->width())
                                    .arg(box->currentText())));
        // The list shows every name whole.
        QVERIFY(box->view()->minimumWidth() >= box->fontMetrics().horizontalAdvance(box->currentText()));
    }
    panel->valueEdit()->setText(QString(60, QChar(0x6C34)));
    QCOMPARE(geometries(), before);
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
