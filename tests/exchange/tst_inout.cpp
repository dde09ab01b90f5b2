// The exchange window and the main window's 导入 and 导出, as the user meets them (offscreen): the texts
// of both modes, the folder choice, quitting, a whole export of a search result and a whole import with
// the list afterwards, a run stopped by an error, what the window shows while a run works, and where the
// message boxes and the folder dialog stand.

#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/Statement.h"
#include "exchange/J_InOut.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/ListPanel.h"
#include "mainwindow/QueryTableModel.h"
#include "prompts/QtPrompts.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestInOut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void modeTexts_data();
    void modeTexts();
    void chosenFolder_data();
    void chosenFolder();
    void folderChoiceStartsAtTheTarget();
    void quitChangesNothing_data();
    void quitChangesNothing();
    void exportWithAnEmptyListOpensNothing_data();
    void exportWithAnEmptyListOpensNothing();
    void exportOfASearchResult();
    void importShowsTheWholeYearFromItsFirstRow();
    void reconnectFailureAfterImportIsShown();
    void runStoppedByAnError_data();
    void runStoppedByAnError();
    void runShowsItsProgress();
    void boxesAndFolderDialogStandOverTheWindow();
};

namespace {

QString year()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy"));
}

// Prompts that let a test look at the window at the moment a box would stand over it.
struct WatchedPrompts : ScriptedPrompts
{
    std::function<void(const QString &)> watch;

    void look(const QString &text)
    {
        if (watch)
            watch(text);
    }
    void message(const QString &text) override
    {
        look(text);
        ScriptedPrompts::message(text);
    }
    void information(const QString &text) override
    {
        look(text);
        ScriptedPrompts::information(text);
    }
    void error(const QString &text) override
    {
        look(text);
        ScriptedPrompts::error(text);
    }
    bool informationOkCancel(const QString &text) override
    {
        look(text);
        return ScriptedPrompts::informationOkCancel(text);
    }
};

void makeExportDatabase(const QString &programFolder)
{
    QDir().mkpath(programFolder + QStringLiteral("databak"));
    DatabaseFile::create(programFolder + DatabaseFile::exportPath(), DatabaseFile::programPassword());
}

// The IDs of Common in a database file of the program, in the order they were added.
QStringList idsIn(const QString &path)
{
    Connection c;
    c.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    c.open();
    Statement st(c.handle(), QStringLiteral("select ID from Common order by rowid"));
    QStringList ids;
    while (st.step())
        ids << st.text(0);
    return ids;
}

// A program folder with four achievements of the working year (two of them found by a search for
// 信息), one in the recycle bin and one of another year, its export database, a folder standing for
// drive A, and the data module.
struct ExchangeFixture
{
    TestProgramFolder folder;
    QTemporaryDir driveA;
    WatchedPrompts prompts;
    std::unique_ptr<TJ_dm1> dm;

    explicit ExchangeFixture(bool withExportDatabase = true)
    {
        folder.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values"
                                   " ('A1', '%1', 0, 1, '信息系统研究'),"
                                   " ('A2', '%1', 0, 2, '水稻育种'),"
                                   " ('a3', '%1', 0, 3, '电子信息工程'),"
                                   " ('A4', '%1', 0, 4, '桥梁'),"
                                   " ('D1', '%1', 1, 5, '回收站中的信息'),"
                                   " ('Y1', '1999', 0, 1, '往年的信息')")
                        .arg(year()));
        if (withExportDatabase)
            makeExportDatabase(folder.path());
        dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, Edition::userEditionTitle());
    }
    ExchangePlaces places() const
    {
        return {driveA.path() + QLatin1Char('/'), [](const QString &) { return qint64(1457664); }};
    }
    QString staging() const { return folder.path() + QStringLiteral("InOut"); }
    QString exportDatabase() const { return folder.path() + DatabaseFile::exportPath(); }
    // The IDs of the main list in its order.
    QStringList listIds() const
    {
        QStringList result;
        const int field = dm->aq1->fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < dm->aq1->recordCount(); ++row)
            result << dm->aq1->textAt(row, field);
        return result;
    }
};

// Writes a folder package of achievements made on another installation (values of ID, 年度, 是否删除,
// 流水号, 成果名称) into target.
void writePackage(const QString &target, const QString &values)
{
    TestProgramFolder other;
    other.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values ") + values);
    makeExportDatabase(other.path());
    ScriptedPrompts prompts;
    prompts.confirmAnswers << true;
    TJ_dm1 dm(other.path(), &prompts, Edition::userEditionTitle());
    DataExchange exchange(dm, ExchangePlaces::withDriveA(other.path() + QStringLiteral("floppy")));
    exchange.setTargetDir(target);
    QVERIFY2(exchange.ExportData(), qPrintable(prompts.log.join(QLatin1Char('\n'))));
}

// Runs work on the next modal window of the given class once it is shown. A window that work left open
// is closed, so a failed check never leaves the test waiting.
template <class Dialog> void whenShown(const std::function<void(Dialog *)> &work)
{
    QTimer::singleShot(0, [work] {
        QPointer<QDialog> modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *dialog = qobject_cast<Dialog *>(modal);
        if (dialog)
            work(dialog);
        if (modal && modal->isVisible()) {
            if (auto *form = qobject_cast<TJ_InOutForm *>(modal); form && form->isRunning())
                return;
            modal->done(QDialog::Rejected);
        }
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

// The main list narrowed to the achievements whose name contains 信息 (A1 and a3), a3 current.
void searchInformation(ListPanel *list, TJ_dm1 &dm)
{
    list->searchColumnBox()->setCurrentText(QStringLiteral("成果名称"));
    list->operatorBox()->setCurrentText(QStringLiteral("包含"));
    list->valueEdit()->setText(QStringLiteral("信息"));
    list->search();
    QCOMPARE(dm.aq1->recordCount(), 2);
    QVERIFY(dm.aq1->locate(QStringLiteral("ID"), QStringLiteral("a3")));
}

} // namespace

// The folder dialog keeps its state in the user's settings: the tests keep theirs apart.
void TestInOut::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestInOut::modeTexts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("description"); // %1: the staging folder
    QTest::newRow("export") << QStringLiteral("数据导出") << QStringLiteral("导出数据")
                            << QStringLiteral("系统会将数据导出到%1");
    QTest::newRow("import") << QStringLiteral("数据导入") << QStringLiteral("导入数据")
                            << QStringLiteral("系统将从%1导入数据");
}

// On showing, the window describes the run of its mode with the staging folder, which is the target.
void TestInOut::modeTexts()
{
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(QString, description);
    ExchangeFixture f;
    TJ_InOutForm form(f.dm.get(), f.places());
    form.Label1()->setText(mode);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("数据导出与引入"));
    QCOMPARE(form.size(), QSize(494, 268));
    QCOMPARE(form.Label1()->text(), mode);
    QCOMPARE(form.Label2()->text(), description.arg(f.staging()));
    QCOMPARE(form.Button1()->text(), start);
    QCOMPARE(form.Button2()->text(), QStringLiteral("放弃退出"));
    QCOMPARE(form.Button3()->text(), QStringLiteral("选择目录"));
    QCOMPARE(form.exchange().TargetDir, f.staging() + QLatin1Char('/'));
    QVERIFY(!form.exchange().targetIsDriveA());
    QVERIFY(!form.Animate1()->isVisible());
    QCOMPARE(form.pb1()->value(), 0);
    // The three buttons from left to right.
    QVERIFY(form.Button3()->x() < form.Button1()->x() && form.Button1()->x() < form.Button2()->x());
    QVERIFY(f.prompts.log.isEmpty());
}

void TestInOut::chosenFolder_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("chosen"); // "" cancels; %1 the temporary folder, %2 drive A
    QTest::addColumn<QString>("target"); // "" the staging folder
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("driveA");
    const QString out = QStringLiteral("数据导出"), in = QStringLiteral("数据导入");
    QTest::newRow("export to a folder") << out << QStringLiteral("%1/pkg") << QStringLiteral("%1/pkg/")
                                        << QStringLiteral("系统会将数据导出到%1/pkg/") << false;
    QTest::newRow("import from a folder") << in << QStringLiteral("%1/pkg") << QStringLiteral("%1/pkg/")
                                          << QStringLiteral("系统将从%1/pkg/导入数据") << false;
    QTest::newRow("the root keeps its slash")
        << in << QStringLiteral("/") << QStringLiteral("/") << QStringLiteral("系统将从/导入数据") << false;
    QTest::newRow("export to drive A") << out << QStringLiteral("%2") << QStringLiteral("%2/")
                                       << QStringLiteral("系统会将数据导出到%2/") << true;
    QTest::newRow("import from a folder on drive A")
        << in << QStringLiteral("%2/sub") << QStringLiteral("%2/sub/")
        << QStringLiteral("系统将从%2/sub/导入数据") << true;
    QTest::newRow("export, cancelled")
        << out << QString() << QString() << QStringLiteral("系统会将数据导出到%3") << false;
    QTest::newRow("import, cancelled")
        << in << QString() << QString() << QStringLiteral("系统将从%3导入数据") << false;
}

// 选择目录: the chosen folder becomes the target with '/' appended where it lacks one, and the description
// names it; drive A or a folder inside it means the disk procedure. Cancel leaves both as they were.
void TestInOut::chosenFolder()
{
    QFETCH(QString, mode);
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QFETCH(QString, description);
    QFETCH(bool, driveA);
    ExchangeFixture f;
    QTemporaryDir somewhere;
    const QString floppy = f.driveA.path();
    auto place = [&](QString text) {
        return text.replace(QStringLiteral("%1"), somewhere.path())
            .replace(QStringLiteral("%2"), floppy)
            .replace(QStringLiteral("%3"), f.staging());
    };
    TJ_InOutForm form(f.dm.get(), f.places());
    form.Label1()->setText(mode);
    form.show();
    f.prompts.folderAnswers << (chosen.isEmpty() ? std::nullopt : std::optional<QString>(place(chosen)));
    form.Button3()->click();
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("folder: 选择目录")});
    QCOMPARE(form.exchange().TargetDir, target.isEmpty() ? f.staging() + QLatin1Char('/') : place(target));
    QCOMPARE(form.Label2()->text(), place(description));
    QCOMPARE(form.exchange().targetIsDriveA(), driveA);
    QVERIFY(form.isVisible() && form.Button1()->isEnabled() && form.Button2()->isEnabled());
}

// The folder dialog opens on the target when that folder exists, otherwise where it opens by itself.
void TestInOut::folderChoiceStartsAtTheTarget()
{
    ExchangeFixture f;
    QTemporaryDir somewhere;
    TJ_InOutForm form(f.dm.get(), f.places());
    form.Label1()->setText(TJ_InOutForm::importMode());
    form.show();
    form.Button3()->click(); // no InOut yet
    QDir().mkpath(f.staging());
    form.Button3()->click();
    f.prompts.folderAnswers << somewhere.path() + QStringLiteral("/gone");
    form.Button3()->click();
    form.Button3()->click(); // the chosen folder does not exist
    f.prompts.folderAnswers << somewhere.path();
    form.Button3()->click();
    form.Button3()->click();
    QCOMPARE(f.prompts.folderStarts,
             (QStringList{QString(), f.staging() + QLatin1Char('/'), f.staging() + QLatin1Char('/'),
                          QString(), QString(), somewhere.path() + QLatin1Char('/')}));
}

void TestInOut::quitChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("export") << QStringLiteral("DataOut1");
    QTest::newRow("import") << QStringLiteral("DataIn1");
}

// 放弃退出 before starting: no message, no file written, nothing in either database changed, whatever
// folder was chosen meanwhile.
void TestInOut::quitChangesNothing()
{
    QFETCH(QString, action);
    ExchangeFixture f;
    QTemporaryDir package;
    writePackage(package.path(), QStringLiteral("('B1', '%1', 0, 1, '新成果')").arg(year()));
    const QStringList packageFiles = QDir(package.path()).entryList(QDir::Files);
    TJ_MainAForm w(f.dm.get());
    w.setExchangePlaces(f.places());
    bool shown = false;
    whenShown<TJ_InOutForm>([&](TJ_InOutForm *form) {
        shown = true;
        f.prompts.folderAnswers << package.path();
        form->Button3()->click();
        form->Button2()->click();
        QVERIFY(!form->isVisible());
    });
    w.action(action)->trigger();
    QVERIFY(shown);
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("folder: 选择目录")});
    QVERIFY(!QFileInfo::exists(f.staging()));
    QVERIFY(!QFileInfo::exists(f.folder.path() + QStringLiteral("data/backup")));
    QCOMPARE(QDir(package.path()).entryList(QDir::Files), packageFiles);
    QCOMPARE(idsIn(f.exportDatabase()), QStringList());
    QCOMPARE(idsIn(f.folder.databasePath()), (QStringList{"A1", "A2", "a3", "A4", "D1", "Y1"}));
    QCOMPARE(f.listIds(), (QStringList{"A1", "A2", "a3", "A4"}));
}

void TestInOut::exportWithAnEmptyListOpensNothing_data()
{
    QTest::addColumn<bool>("otherYear");
    QTest::newRow("a search that found nothing") << false;
    QTest::newRow("a year without achievements") << true;
}

// With nothing listed there is nothing to export: the window does not open and the list stays as it is.
void TestInOut::exportWithAnEmptyListOpensNothing()
{
    QFETCH(bool, otherYear);
    ExchangeFixture f;
    TJ_MainAForm w(f.dm.get());
    w.setExchangePlaces(f.places());
    if (otherYear) {
        f.dm->WorkingDate = QDateTime(QDate(1990, 6, 1), QTime(12, 0));
        f.dm->BaseSql = f.dm->SearchSql = f.dm->YearListSql();
    } else {
        f.dm->SearchSql = f.dm->BaseSql + QStringLiteral(" and 成果名称 like '%没有%'");
    }
    f.dm->OpenListQuery(f.dm->SearchSql);
    QVERIFY(f.dm->aq1->isEmpty());
    QString opened;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->metaObject()->className();
            modal->close();
        }
        looked = true;
    });
    w.action(QStringLiteral("DataOut1"))->trigger();
    QTRY_VERIFY(looked);
    QCOMPARE(opened, QString());
    QVERIFY(f.prompts.log.isEmpty());
    QCOMPARE(f.dm->aq1->sql(), f.dm->SearchSql);
    QVERIFY(w.listPanel()->isAttached());
    QVERIFY(!QFileInfo::exists(f.staging()));
}

// Export from a search result packs only the achievements found; afterwards the main list shows the
// whole working year again, on the achievement that was current, with the status bar in step.
void TestInOut::exportOfASearchResult()
{
    ExchangeFixture f;
    QTemporaryDir package;
    TJ_MainAForm w(f.dm.get());
    w.setExchangePlaces(f.places());
    ListPanel *list = w.listPanel();
    searchInformation(list, *f.dm);
    QCOMPARE(gridId(list), QStringLiteral("a3"));

    bool attachedMeanwhile = true;
    whenShown<TJ_InOutForm>([&](TJ_InOutForm *form) {
        attachedMeanwhile = list->isAttached();
        f.prompts.folderAnswers << package.path();
        form->Button3()->click();
        f.prompts.confirmAnswers << true; // the announcement
        form->Button1()->click();
        QVERIFY(!form->isVisible());
    });
    w.action(QStringLiteral("DataOut1"))->trigger();
    QVERIFY(!attachedMeanwhile);
    QCOMPARE(f.prompts.log,
             (QStringList{QStringLiteral("folder: 选择目录"), QStringLiteral("information: 压缩数据库成功"),
                          QStringLiteral("okcancel:     下面开始将导出的数据写到") + package.path() +
                              QLatin1Char('/'),
                          QStringLiteral("message: 数据写入完毕,请妥善保存数据盘")}));
    QCOMPARE(idsIn(f.exportDatabase()), (QStringList{"A1", "a3"}));
    QCOMPARE(QDir(package.path()).entryList(QDir::Files),
             (QStringList{"_cljdgldbbak.kbx", "cljdgldbbak1.kbx", "disk.kbx"}));

    QVERIFY(list->isAttached());
    QCOMPARE(f.dm->aq1->sql(), f.dm->BaseSql);
    QCOMPARE(f.listIds(), (QStringList{"A1", "A2", "a3", "A4"}));
    QCOMPARE(ListSearch::currentId(*f.dm->aq1), QStringLiteral("a3"));
    QCOMPARE(gridId(list), QStringLiteral("a3"));
    QCOMPARE(list->statusBar()->panelText(ListStatusBar::RowCount), QStringLiteral("4"));
    QCOMPARE(list->statusBar()->panelText(ListStatusBar::Position), QStringLiteral("3"));
    QCOMPARE(list->grid()->statusTip(), QStringLiteral("电子信息工程"));
    // The search boxes no longer name a search the list does not run.
    QCOMPARE(list->valueEdit()->text(), QString());
    QCOMPARE(list->searchColumnBox()->currentIndex(), -1);
}

// After an import the data module works on a fresh connection and the main list shows the whole
// working year, the added achievements included, from its first row; a search made before is dropped.
void TestInOut::importShowsTheWholeYearFromItsFirstRow()
{
    ExchangeFixture f;
    QTemporaryDir package;
    writePackage(package.path(), QStringLiteral("('B1', '%1', 0, 7, '新成果甲'), ('A1', '%1', 0, 1, "
                                                "'信息系统研究'), ('B2', '%1', 0, 9, '新成果乙')")
                                     .arg(year()));
    TJ_MainAForm w(f.dm.get());
    w.setExchangePlaces(f.places());
    ListPanel *list = w.listPanel();
    searchInformation(list, *f.dm);

    whenShown<TJ_InOutForm>([&](TJ_InOutForm *form) {
        f.prompts.folderAnswers << package.path();
        form->Button3()->click();
        f.prompts.confirmAnswers << true; // 你的确要导入成鉴通数据吗？
        form->Button1()->click();
        QVERIFY(!form->isVisible());
    });
    w.action(QStringLiteral("DataIn1"))->trigger();
    QCOMPARE(f.prompts.log.value(1), QStringLiteral("confirm: 你的确要导入成鉴通数据吗？"));
    QVERIFY2(f.prompts.log.value(2).startsWith(QStringLiteral("message: 本次共导入2条新记录；")),
             qPrintable(f.prompts.log.join(QLatin1Char('\n'))));
    QVERIFY(f.prompts.log.value(2).contains(QStringLiteral("导入前的数据库已备份到：")));
    QCOMPARE(f.prompts.log.size(), 3);

    QVERIFY(f.dm->ac1->isConnected() && f.dm->at_common->isActive());
    QCOMPARE(f.dm->aq1->sql(), f.dm->BaseSql);
    QCOMPARE(f.listIds(), (QStringList{"A1", "A2", "a3", "A4", "B1", "B2"}));
    QCOMPARE(ListSearch::currentId(*f.dm->aq1), QStringLiteral("A1"));
    QCOMPARE(gridId(list), QStringLiteral("A1"));
    QCOMPARE(list->statusBar()->panelText(ListStatusBar::RowCount), QStringLiteral("6"));
    QCOMPARE(list->statusBar()->panelText(ListStatusBar::Position), QStringLiteral("1"));
    QCOMPARE(list->valueEdit()->text(), QString());
    QCOMPARE(list->searchColumnBox()->currentIndex(), -1);
    // The added achievements drew the next running numbers of the year.
    QVERIFY(f.dm->aq1->locate(QStringLiteral("ID"), QStringLiteral("B2")));
    QCOMPARE(f.dm->aq1->text(QStringLiteral("流水号")), QStringLiteral("7"));
}

// When the database cannot be opened again after the window closed, the engine's reason is shown once
// and the list is closed instead of showing rows of a database that is not open.
void TestInOut::reconnectFailureAfterImportIsShown()
{
    ExchangeFixture f;
    TJ_MainAForm w(f.dm.get());
    w.setExchangePlaces(f.places());
    ListPanel *list = w.listPanel();
    whenShown<TJ_InOutForm>([&](TJ_InOutForm *form) {
        QVERIFY(QFile::rename(f.folder.databasePath(), f.folder.databasePath() + QStringLiteral(".away")));
        form->Button2()->click();
    });
    w.action(QStringLiteral("DataIn1"))->trigger();
    QCOMPARE(f.prompts.log,
             QStringList{QStringLiteral("error: 数据库文件不存在：") + f.folder.databasePath()});
    QVERIFY(!f.dm->aq1->isActive());
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(list->statusBar()->panelText(ListStatusBar::RowCount), QStringLiteral("0"));
}

void TestInOut::runStoppedByAnError_data()
{
    QTest::addColumn<QByteArray>("exportFile"); // "-": no file
    QTest::newRow("export database missing") << QByteArray("-");
    QTest::newRow("export database not a database") << QByteArray("这不是数据库文件，只是几个字。");
}

// An export the core stops with an error shows the error and leaves the window open with 导出数据 and
// 放弃退出 disabled; 选择目录 still works and the close box closes the window. The list comes back.
void TestInOut::runStoppedByAnError()
{
    QFETCH(QByteArray, exportFile);
    ExchangeFixture f(false);
    QDir().mkpath(f.folder.path() + QStringLiteral("databak"));
    if (exportFile != "-") {
        QFile file(f.exportDatabase());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(exportFile.repeated(400));
    }
    TJ_MainAForm w(f.dm.get());
    w.setExchangePlaces(f.places());
    QTemporaryDir somewhere;
    bool leftOpen = false;
    whenShown<TJ_InOutForm>([&](TJ_InOutForm *form) {
        form->Button1()->click();
        QVERIFY(!form->isRunning());
        leftOpen = form->isVisible();
        QVERIFY(!form->Button1()->isEnabled() && !form->Button2()->isEnabled());
        QVERIFY(form->Button3()->isEnabled());
        QVERIFY(!form->Animate1()->isVisible());
        QCOMPARE(form->pb1()->value(), 0);
        const QString error = f.prompts.log.value(0);
        QVERIFY2(error.startsWith(QStringLiteral("error: ")) && error.size() > 10, qPrintable(error));
        QCOMPARE(QStringLiteral("error: ") + form->Label2()->text(), error);
        f.prompts.folderAnswers << somewhere.path();
        form->Button3()->click();
        QCOMPARE(form->exchange().TargetDir, somewhere.path() + QLatin1Char('/'));
        QVERIFY(form->close());
    });
    w.action(QStringLiteral("DataOut1"))->trigger();
    QVERIFY(leftOpen);
    QCOMPARE(f.prompts.log.size(), 2); // the error and the folder choice
    QVERIFY(w.listPanel()->isAttached());
    QCOMPARE(f.listIds(), (QStringList{"A1", "A2", "a3", "A4"}));
}

// While a run works, the window shows the core's status line and the busy indicator, keeps its progress
// bar a real bar, and neither its close box nor Esc ends it; between the steps the bar is empty.
void TestInOut::runShowsItsProgress()
{
    ExchangeFixture f;
    QTemporaryDir package;
    TJ_InOutForm form(f.dm.get(), f.places());
    form.Label1()->setText(TJ_InOutForm::exportMode());
    form.show();
    f.prompts.folderAnswers << package.path();
    form.Button3()->click();
    struct Seen
    {
        QString label2;
        bool busy;
        int maximum;
        bool stillOpen;
    };
    QList<Seen> seen;
    f.prompts.watch = [&](const QString &) {
        form.close();
        QTest::keyClick(&form, Qt::Key_Escape);
        seen << Seen{form.Label2()->text(), form.Animate1()->isVisible(), form.pb1()->maximum(),
                     form.isVisible() && form.isRunning()};
    };
    f.prompts.confirmAnswers << true;
    form.Button1()->click();
    QCOMPARE(seen.size(), 3);
    // 压缩数据库成功: while the export database is compacted.
    QCOMPARE(seen[0].label2, QStringLiteral("正在压缩导出的数据……"));
    QVERIFY(seen[0].busy);
    QVERIFY(seen[0].maximum > 0);
    QVERIFY(seen[0].stillOpen);
    // The announcement: packing is done, the bar emptied, the indicator stopped, nothing written yet.
    QCOMPARE(seen[1].label2, QString());
    QVERIFY(!seen[1].busy);
    QVERIFY(seen[1].maximum > 0);
    QVERIFY(seen[1].stillOpen);
    QCOMPARE(form.pb1()->value(), 0);
    // The run ended normally: the window closed after the final report.
    QVERIFY(!form.isVisible());
    QVERIFY(!form.Animate1()->isVisible());
}

// While the window is open, the program's message boxes stand over it and its folder dialog (Qt's own,
// without a button to make folders) offers its drive A in the side bar; afterwards both are as before.
void TestInOut::boxesAndFolderDialogStandOverTheWindow()
{
    TestProgramFolder folder;
    QTemporaryDir driveA;
    QtPrompts prompts;
    TJ_dm1 dm(folder.path(), &prompts, Edition::userEditionTitle());
    TJ_MainAForm w(&dm);
    prompts.setParent(&w);
    const ExchangePlaces places = ExchangePlaces::withDriveA(driveA.path());
    w.setExchangePlaces(places);
    QDir().mkpath(folder.path() + QStringLiteral("InOut"));

    QString dialogTitle, dialogStart, afterClick, target, description, boxText;
    bool newFolderShown = true;
    bool shown = false, dialogOverWindow = false, boxOverWindow = false;
    whenShown<TJ_InOutForm>([&](TJ_InOutForm *window) {
        shown = true;
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            dialogTitle = dialog->windowTitle();
            dialogOverWindow = dialog->parentWidget() == window;
            dialogStart = dialog->directory().absolutePath();
            auto *newFolder = dialog->findChild<QToolButton *>(QStringLiteral("newFolderButton"));
            newFolderShown = newFolder && newFolder->isVisible();
            auto *sideBar = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
            QVERIFY(sideBar);
            for (int row = 0; row < sideBar->model()->rowCount(); ++row) {
                const QModelIndex entry = sideBar->model()->index(row, 0);
                if (entry.data(Qt::UserRole + 1).toUrl() == QUrl::fromLocalFile(driveA.path()))
                    sideBar->setCurrentIndex(entry);
            }
            afterClick = dialog->directory().absolutePath();
            QMetaObject::invokeMethod(dialog, "accept");
        });
        window->Button3()->click();
        target = window->exchange().TargetDir;
        description = window->Label2()->text();
        // Back to InOut, where nothing is staged: the import says so in a plain box.
        whenShown<QMessageBox>([&](QMessageBox *box) {
            boxOverWindow = box->parentWidget() == window;
            boxText = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        window->exchange().setTargetDir(folder.path() + QStringLiteral("InOut"));
        window->Button1()->click();
    });
    w.action(QStringLiteral("DataIn1"))->trigger();
    QVERIFY(shown);
    QCOMPARE(dialogTitle, QStringLiteral("选择目录"));
    QVERIFY(dialogOverWindow);
    QCOMPARE(dialogStart, folder.path() + QStringLiteral("InOut"));
    QVERIFY(!newFolderShown);
    QCOMPARE(afterClick, driveA.path());
    QCOMPARE(target, driveA.path() + QLatin1Char('/'));
    QCOMPARE(description, QStringLiteral("系统将从") + target + QStringLiteral("导入数据"));
    QVERIFY(boxOverWindow);
    QCOMPARE(boxText, QStringLiteral("对不起，请先将成鉴通数据文件拷贝到文件夹") + folder.path() +
                          QStringLiteral("InOut下"));
    QVERIFY(prompts.parent() == &w);
    QCOMPARE(prompts.offeredFolder().path, QString());
}

QTEST_MAIN(TestInOut)
#include "tst_inout.moc"
