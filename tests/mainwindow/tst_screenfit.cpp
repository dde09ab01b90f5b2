// Every window of the program fits a 1024 × 768 screen (also what 200 % scaling leaves of a 2048 × 1536
// one): its layout's minimum size, with room for a panel, is no larger. Tab goes through each window's
// controls in the order they stand on screen.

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
#include "register/ListFixture.h"
#include "statistics/J_TJA.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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
    void tabFollowsTheScreen_data() { fits_data(); }
    void tabFollowsTheScreen();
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

namespace {

// The page a control stands on: the innermost tab page holding it, or the window.
const QWidget *pageOf(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            return p;
    return window;
}

// True when b comes before a on screen: clearly above it, or on the same line and to its left.
bool before(const QRect &b, const QRect &a)
{
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    const bool sameLine = overlap > std::min(a.height(), b.height()) / 2;
    if (!sameLine)
        return b.bottom() < a.top() + a.height() / 2 && b.top() < a.top();
    return b.right() < a.left();
}

// The outermost group box holding a control on its page, or the control itself: Tab finishes a group
// before it goes on to what stands beside the group.
const QWidget *placeOf(const QWidget *w, const QWidget *page)
{
    const QWidget *place = w;
    for (const QWidget *p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const QGroupBox *>(p))
            place = p;
    return place;
}

QRect rectOf(const QWidget *w, const QWidget *window)
{
    return {w->mapTo(window, QPoint()), w->size()};
}

QString describe(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

} // namespace

void TestScreenFit::tabFollowsTheScreen()
{
    QFETCH(Make, make);
    ListFixture f(Edition::fullEditionTitle());
    std::unique_ptr<QWidget> window(make(f.dm.get()));
    window->resize(1024, 728);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Every page of every tab control laid out, as if it were the one shown.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *page = tabs->widget(i);
            page->resize(tabs->currentWidget()->size());
            if (page->layout())
                page->layout()->activate();
        }
    }
    // The controls Tab reaches on each page, in the order of the focus chain.
    QHash<const QWidget *, QList<const QWidget *>> pages;
    QList<const QWidget *> pageOrder;
    for (QWidget *w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain()) {
        const QWidget *page = pageOf(w, window.get());
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(page) || w->focusProxy())
            continue;
        if (!pages.contains(page))
            pageOrder << page;
        pages[page] << w;
    }
    // The chain is a ring: on each page, going round it turns back up the screen once.
    for (const QWidget *page : std::as_const(pageOrder)) {
        const QList<const QWidget *> &chain = pages[page];
        QStringList backwards;
        for (int i = 0; i < chain.size(); ++i) {
            const QWidget *a = chain[i];
            const QWidget *b = chain[(i + 1) % chain.size()];
            const QWidget *pa = placeOf(a, page);
            const QWidget *pb = placeOf(b, page);
            const bool sameGroup = pa == pb;
            if (before(rectOf(sameGroup ? b : pb, window.get()), rectOf(sameGroup ? a : pa, window.get())))
                backwards << describe(a) + QStringLiteral(" → ") + describe(b);
        }
        QVERIFY2(backwards.size() <= 1, qPrintable(backwards.join(QStringLiteral("; "))));
    }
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
