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
#include "statistics/J_TJA.h"

#include <QLayout>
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

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
