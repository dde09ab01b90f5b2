// The statistics window as the user meets it (offscreen): opened from the main window with its titles,
// refused on an empty list, a count shown in the grid and the chart, the report and the chart saved,
// and what stays of the result when the window closes.

#include "mainwindow/J_MainA.h"
#include "mainwindow/ListPanel.h"
#include "register/ListFixture.h"
#include "statistics/J_TJA.h"
#include "widgets/Navigator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestStatisticsWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensFromTheMainWindow_data();
    void opensFromTheMainWindow();
    void emptyListIsRefused();
    void countShowsTheResultAndSavesIt();
    void resultStaysUntilClosedByButton4();
};

namespace {

// Runs work on the modal window of the given class that the next step opens, then closes it; false
// when no such window came up.
template <class Dialog> std::shared_ptr<bool> whenShown(const std::function<void(Dialog *)> &work)
{
    auto found = std::make_shared<bool>(false);
    QTimer::singleShot(0, [work, found] {
        QPointer<QDialog> modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (auto *dialog = qobject_cast<Dialog *>(modal)) {
            *found = true;
            work(dialog);
        }
        if (modal && modal->isVisible())
            modal->done(QDialog::Rejected);
    });
    return found;
}

// The fixture's achievements classified: two of one class (one with a trailing blank), one of another,
// one without.
void classify(ListFixture &f)
{
    f.folder.exec(QStringLiteral("update Common set 分类='基础理论成果' where ID='A1';"
                                 "update Common set 分类='应用技术成果' where ID='A2';"
                                 "update Common set 分类='应用技术成果 ' where ID='a3'"));
    f.dm->OpenListQuery(f.dm->BaseSql);
}

template <class T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

QStringList gridColumn(QTableView *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

void TestStatisticsWindow::opensFromTheMainWindow_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("condition"); // in the titles
    QTest::newRow("whole year") << "none" << QString();
    QTest::newRow("searched") << "searched"
                              << "对[成果名称包含信息]";
    QTest::newRow("typed but not searched") << "typed" << QString();
}

void TestStatisticsWindow::opensFromTheMainWindow()
{
    QFETCH(QString, situation);
    QFETCH(QString, condition);
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    ListPanel *list = w.listPanel();
    if (situation != QLatin1String("none")) {
        list->searchColumnBox()->setCurrentIndex(
            list->searchColumnBox()->findText(QStringLiteral("成果名称")));
        list->operatorBox()->setCurrentIndex(list->operatorBox()->findText(QStringLiteral("包含")));
        list->valueEdit()->setText(QStringLiteral("信息"));
    }
    if (situation == QLatin1String("searched"))
        list->search();
    const QString year = ListFixture::year();

    QString panel, chart;
    QStringList fields;
    int chosen = 0;
    bool previewEnabled = true, progressShown = true;
    QStringList titles;
    const auto found = whenShown<TJ_TJAForm>([&](TJ_TJAForm *form) {
        panel = form->panelCaption();
        chart = form->chartTitle();
        auto *hzcb1 = child<QComboBox>(form, "hzcb1");
        for (int i = 0; i < hzcb1->count(); ++i)
            fields << hzcb1->itemText(i);
        chosen = hzcb1->currentIndex();
        previewEnabled = child<QPushButton>(form, "Button3")->isEnabled();
        progressShown = !child<QProgressBar>(form, "ProgressBar1")->isHidden();
        auto *grid = child<QTableView>(form, "DBGrid2");
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    });
    w.action(QStringLiteral("Data_tj"))->trigger();
    QVERIFY(*found);
    QCOMPARE(panel, year + QStringLiteral("年澄岭省科技成果鉴定") + condition + QStringLiteral("统计结果表"));
    QCOMPARE(chart, year + QStringLiteral("年澄岭省科技成果鉴定") + condition + QStringLiteral("统计结果图"));
    QCOMPARE(fields, StatisticsCount::fieldNames());
    QCOMPARE(chosen, -1);
    QVERIFY(!previewEnabled && !progressShown);
    QCOMPARE(titles, (QStringList{"统计内容", "统计结果", "统计结果/总数*100"}));
    QVERIFY(f.prompts.log.isEmpty());
}

void TestStatisticsWindow::emptyListIsRefused()
{
    ListFixture f;
    TJ_MainAForm w(f.dm.get());
    f.dm->OpenListQuery(f.dm->BaseSql + QStringLiteral(" and 成果名称='没有这项成果'"));
    const auto found = whenShown<TJ_TJAForm>([](TJ_TJAForm *) {});
    w.action(QStringLiteral("Data_tj"))->trigger();
    QApplication::processEvents();
    QVERIFY(!*found);
    QCOMPARE(f.prompts.log, (QStringList{"beep", "message: 统计操作失败，原因可能是表中无数据记录。"}));
}

void TestStatisticsWindow::countShowsTheResultAndSavesIt()
{
    ListFixture f;
    classify(f);
    TJ_TJAForm form(f.dm.get(), {});
    form.show();
    auto *hzcb1 = child<QComboBox>(&form, "hzcb1");
    auto *grid = child<QTableView>(&form, "DBGrid2");

    child<QPushButton>(&form, "Button5")->click();
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("message: 你必须先选择一个统计字段！")});
    QVERIFY(!f.dm->attj->isActive());

    hzcb1->setCurrentIndex(0); // 分类
    child<QPushButton>(&form, "Button5")->click();
    QCOMPARE(form.panelCaption(),
             ListFixture::year() + QStringLiteral("年澄岭省科技成果鉴定按[分类]统计结果表"));
    QCOMPARE(form.chartTitle(),
             ListFixture::year() + QStringLiteral("年澄岭省科技成果鉴定按[分类]统计结果图"));
    QCOMPARE(gridColumn(grid, 0), (QStringList{"", "基础理论成果", "应用技术成果"}));
    QCOMPARE(gridColumn(grid, 1), (QStringList{"1", "1", "2"}));
    QCOMPARE(gridColumn(grid, 2), (QStringList{"25", "25", "50"}));
    for (const char *name : {"Button3", "ButtonPdf", "ButtonPng"})
        QVERIFY2(child<QPushButton>(&form, name)->isEnabled(), name);
    QVERIFY(child<QProgressBar>(&form, "ProgressBar1")->isHidden());
    QCOMPARE(f.dm->aq1->recNo(), f.dm->aq1->recordCount()); // the main list on its last row

    // The grid follows the navigator over attj, and a click in the grid moves attj.
    form.findChild<Navigator *>()->lastButton()->click();
    QCOMPARE(grid->currentIndex().row(), 2);
    grid->clicked(grid->model()->index(1, 0));
    QCOMPARE(f.dm->attj->recNo(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("统计报表.pdf"));
    QVERIFY(form.savePdf(pdf));
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly) && written.read(5) == "%PDF-");
    QCOMPARE(f.prompts.log.last(),
             QStringLiteral("information: 统计报表已保存到：") + QDir::toNativeSeparators(pdf));
    const QString nowhere = dir.filePath(QStringLiteral("没有的文件夹/统计图.png"));
    QVERIFY(!form.savePng(nowhere));
    QVERIFY(f.prompts.log.last().startsWith(QStringLiteral("error: 统计图没有保存：")));
    QVERIFY(!QFileInfo::exists(nowhere));
}

void TestStatisticsWindow::resultStaysUntilClosedByButton4()
{
    ListFixture f;
    classify(f);
    auto counted = [&] {
        auto form = std::make_unique<TJ_TJAForm>(f.dm.get(), StatisticsCount::SearchTexts{});
        form->show();
        child<QComboBox>(form.get(), "hzcb1")->setCurrentIndex(0);
        form->Button5Click();
        return form;
    };
    {
        auto form = counted();
        form->Button4Click();
        QVERIFY(!form->isVisible());
        QVERIFY(!f.dm->attj->isActive());
    }
    {
        auto form = counted();
        form->close(); // the title bar's close box
        QVERIFY(f.dm->attj->isActive());
    }
    // The next window shows the previous result until a new count; printing waits for that count.
    TJ_TJAForm next(f.dm.get(), {});
    QCOMPARE(child<QTableView>(&next, "DBGrid2")->model()->rowCount(), 3);
    QCOMPARE(next.result().total, qint64(4));
    QVERIFY(!child<QPushButton>(&next, "Button3")->isEnabled());
}

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
