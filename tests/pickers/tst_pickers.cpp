// The pickers: the code tree read level by level, the tree picker's OK and Cancel with the data
// module's PickedCodeText, the split of a picked line, the shared date picker.

#include "app/AppError.h"
#include "app/CodeTree.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "pickers/J_BrDate.h"
#include "pickers/J_TreeView.h"
#include "prompts/QtPrompts.h"
#include "support/ModalDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Each slot builds its own fixture, picker or prompts, so no state carries from one test to the
// next; QtTest runs each _data slot first and calls the slot of the same name once per row it
// adds.
class TestPickers : public QObject
{
    Q_OBJECT
private slots:
    void topLevelAndChildren();
    void deeperLevelsUseTheirAncestorColumn();
    void treeExpandsEveryTime();
    void treeOkAndCancel();
    void okWithoutSelection();
    void pickCodeThroughTheDataModule();
    void splitCodeLine_data();
    void splitCodeLine();
    void dateTitle_data();
    void dateTitle();
    void dateButtons_data();
    void dateButtons();
    void sharedDatePicker();
    void messagesShowTextAsTyped();
};

namespace {

// A small tree in list 21: A (with children, listed out of order), B without a level below, C whose
// 下级 says none although a row names it as its parent.
struct TreeFixture
{
    // A fresh program folder for each fixture; its exec runs statements on the folder's database
    // directly, which later tests also use to change rows while a picker is open.
    TestProgramFolder folder;
    // Scripted answers plus a log of every prompt shown; an empty log at the end of a test means
    // no message or beep came up.
    ScriptedPrompts prompts;
    // Created last, in the constructor, once the tree rows are in place.
    std::unique_ptr<TJ_dm1> dm;
    TreeFixture()
    {
        // Old rows of list 21 go first, so the tree holds only these. A2 is inserted before A1 but
        // has the higher 代码 (5 against 4), so the expected order A1, A2 shows sorting by 代码. A9
        // names A as parent but sits in list 22 and must never show under A. C has an empty 下级
        // while C1 still names it.
        folder.exec(QStringLiteral(
            "delete from codeb where 代码表编号='21';"
            "insert into codeb (代码表编号, 编码, 内容, 代码, 深度, 上级编码1, 上级编码2, 下级) values"
            " ('21', 'A', '甲类', 1, 1, NULL, NULL, '1'),"
            " ('21', 'B', '乙类', 2, 1, NULL, NULL, '0'),"
            " ('21', 'C', '丙类', 3, 1, NULL, NULL, ''),"
            " ('21', 'A2', '甲二-附', 5, 2, 'A', NULL, '0'),"
            " ('21', 'A1', '甲一', 4, 2, 'A', NULL, '1'),"
            " ('21', 'A11', '甲一一', 6, 3, 'A', 'A1', '0'),"
            " ('21', 'C1', '丙一', 7, 2, 'C', NULL, '0'),"
            " ('22', 'A9', '别的代码表', 1, 2, 'A', NULL, '0')"));
        // Built after the statement so that the data module opens a database that already holds
        // the tree.
        dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, Edition::userEditionTitle());
    }
};

// Joins each node's text with a trailing "+" when it is expandable, so one comparison checks label
// and flag together: A, whose 下级 is '1', gives "A-甲类+".
QStringList texts(const QVector<CodeTree::Node> &nodes)
{
    QStringList result;
    for (const CodeTree::Node &n : nodes)
        result << n.text + (n.expandable ? QStringLiteral("+") : QString());
    return result;
}

// Labels of an item's direct children in column 0, in the order the tree shows them.
QStringList childTexts(QTreeWidgetItem *item)
{
    QStringList result;
    for (int i = 0; i < item->childCount(); ++i)
        result << item->child(i)->text(0);
    return result;
}

} // namespace

void TestPickers::topLevelAndChildren()
{
    TreeFixture f;
    // Only depth-1 rows of list 21 come back. C gets no "+" although C1 names it, and B with '0'
    // gets none, so the flag follows 下级 alone.
    QCOMPARE(texts(CodeTree::topLevel(*f.dm->aq2, QStringLiteral("21"))),
             (QStringList{"A-甲类+", "B-乙类", "C-丙类"}));
    // A's children come sorted by 代码, A9 from list 22 is left out, and A1 carries "+" from its 下级
    // of '1'.
    QCOMPARE(texts(CodeTree::children(*f.dm->aq2, QStringLiteral("A"), QStringLiteral("21"))),
             (QStringList{"A1-甲一+", "A2-甲二-附"}));
    // A leaf and a code that is in no row both give an empty list rather than an error.
    QVERIFY(CodeTree::children(*f.dm->aq2, QStringLiteral("B"), QStringLiteral("21")).isEmpty());
    QVERIFY(CodeTree::children(*f.dm->aq2, QStringLiteral("nothing"), QStringLiteral("21")).isEmpty());
    // The shared query object is left closed after the reads.
    QVERIFY(!f.dm->aq2->isActive());
    // Captions come by list number; 22 is the list whose deeper levels are read below.
    QCOMPARE(CodeTree::caption(QStringLiteral("13")), QStringLiteral("隶属省部"));
    QCOMPARE(CodeTree::caption(QStringLiteral("22")), QStringLiteral("中图分类"));
}

// A node at level 2 finds its children through 上级编码2, whatever their 上级编码1 says.
void TestPickers::deeperLevelsUseTheirAncestorColumn()
{
    TreeFixture f;
    // For A1 at depth 2 the statement filters on 上级编码2, the column numbered after the parent's own
    // depth, and asks for depth 3 ordered by 代码.
    QCOMPARE(CodeTree::childrenSql(QStringLiteral("A1"), 2, QStringLiteral("21")),
             QStringLiteral(
                 "select * from codeb where 上级编码2='A1' and 深度=3 and 代码表编号='21' order by 代码"));
    // A11 also has 上级编码1 'A', yet it appears only as a child of A1, through 上级编码2.
    QCOMPARE(texts(CodeTree::children(*f.dm->aq2, QStringLiteral("A1"), QStringLiteral("21"))),
             QStringList{"A11-甲一一"});
    // A code with a quote cannot break the statement.
    QVERIFY(CodeTree::children(*f.dm->aq2, QStringLiteral("A'1"), QStringLiteral("21")).isEmpty());
    // The shipped library classification reaches its fifth level: TP31 lies at level 4.
    const QVector<CodeTree::Node> below =
        CodeTree::children(*f.dm->aq2, QStringLiteral("TP31"), QStringLiteral("22"));
    // Asking for the children of TP31 in list 22 must find rows one level further down.
    QVERIFY(!below.isEmpty());
    // The child labels open with their code, and in this classification a child's code begins with
    // its parent's.
    QVERIFY(below.first().text.startsWith(QStringLiteral("TP31")));
}

void TestPickers::treeExpandsEveryTime()
{
    TreeFixture f;
    // A left-over pick is planted so the next check can show that showing the picker empties it.
    f.dm->PickedCodeText = QStringLiteral("left over");
    TJ_TreeViewForm picker(f.dm.get());
    picker.CodeTableNo = QStringLiteral("21");
    picker.show();
    QTreeWidget *tree = picker.tree();
    QCOMPARE(f.dm->PickedCodeText, QString());
    // All three top-level rows of list 21; the children are not read until a row is expanded.
    QCOMPARE(tree->topLevelItemCount(), 3);
    // Only A shows an expand arrow: B has '0' and C an empty 下级, whatever rows name them.
    QCOMPARE(tree->topLevelItem(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(tree->topLevelItem(1)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    QCOMPARE(tree->topLevelItem(2)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);

    QTreeWidgetItem *a = tree->topLevelItem(0);
    // Expanding A reads its children at that moment, ordered by 代码.
    tree->expandItem(a);
    QCOMPARE(childTexts(a), (QStringList{"A1-甲一", "A2-甲二-附"}));
    // Opened again, the children are read again and not added twice.
    f.folder.exec(
        QStringLiteral("insert into codeb (代码表编号, 编码, 内容, 代码, 深度, 上级编码1, 下级) values "
                       "('21', 'A0', '甲零', 3, 2, 'A', '0')"));
    // Collapse and expand again: A0 was inserted with 代码 3, so it must now come first, and A1 and
    // A2 must appear once each, not twice.
    tree->collapseItem(a);
    tree->expandItem(a);
    QCOMPARE(childTexts(a), (QStringList{"A0-甲零", "A1-甲一", "A2-甲二-附"}));
    // After the reload child(1) is A1; its child A11 sits at depth 3 and is found through 上级编码2.
    tree->expandItem(a->child(1));
    QCOMPARE(childTexts(a->child(1)), QStringList{"A11-甲一一"});
    // Reading and expanding never raised a prompt.
    QVERIFY(f.prompts.log.isEmpty());
}

void TestPickers::treeOkAndCancel()
{
    TreeFixture f;
    TJ_TreeViewForm picker(f.dm.get());
    picker.CodeTableNo = QStringLiteral("21");
    picker.show();
    QTreeWidget *tree = picker.tree();
    // OK stays disabled until some item is current.
    QVERIFY(!picker.okButton()->isEnabled());
    tree->expandItem(tree->topLevelItem(0));
    // child(1) of A is A2, given the order A1, A2.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    QVERIFY(picker.okButton()->isEnabled());
    picker.okButton()->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // The pick is stored as the full line "code-name", just as the tree shows it.
    QCOMPARE(f.dm->PickedCodeText, QStringLiteral("A2-甲二-附"));

    // Showing it again empties the last pick; Cancel leaves it empty.
    picker.show();
    // Showing the same picker again empties the previous pick before anything is chosen.
    QCOMPARE(f.dm->PickedCodeText, QString());
    tree->setCurrentItem(tree->topLevelItem(1));
    // The Cancel button is found by its object name; cancelling with B current must store nothing.
    picker.findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QCOMPARE(f.dm->PickedCodeText, QString());
}

void TestPickers::okWithoutSelection()
{
    TreeFixture f;
    TJ_TreeViewForm picker(f.dm.get());
    picker.CodeTableNo = QStringLiteral("21");
    picker.show();
    // With no current item, confirm() is called directly rather than through the disabled button.
    picker.tree()->setCurrentItem(nullptr);
    picker.confirm();
    // Confirming with nothing chosen ends as Rejected, not as Accepted with an empty pick.
    QCOMPARE(picker.result(), int(QDialog::Rejected));
    QCOMPARE(f.dm->PickedCodeText, QString());
    QVERIFY(f.prompts.log.isEmpty());
}

// The program's tree picker through the prompts, and the data module's service over any prompts.
void TestPickers::pickCodeThroughTheDataModule()
{
    TreeFixture f;
    QtPrompts qt;
    qt.setDataModule(f.dm.get());
    // The handler plays the user on the picker that pickCode opens: it checks the window title
    // passed in and picks B, the second top-level row.
    whenShown<TJ_TreeViewForm>([](TJ_TreeViewForm *picker) {
        QCOMPARE(picker->windowTitle(), QStringLiteral("学科分类"));
        picker->tree()->setCurrentItem(picker->tree()->topLevelItem(1));
        picker->okButton()->click();
    });
    // A pick comes back as the full "B-乙类" line; a rejected picker gives std::nullopt below.
    QCOMPARE(qt.pickCode(QStringLiteral("21"), QStringLiteral("学科分类")),
             std::optional<QString>(QStringLiteral("B-乙类")));
    whenShown<TJ_TreeViewForm>([](TJ_TreeViewForm *picker) { picker->reject(); });
    QCOMPARE(qt.pickCode(QStringLiteral("21"), QStringLiteral("学科分类")), std::nullopt);

    // The scripted prompts take these answers in order, so the first PickCode gets the line and
    // the second gets nothing.
    f.prompts.codeAnswers = {QStringLiteral("A2-甲二-附"), std::nullopt};
    QCOMPARE(f.dm->PickCode(QStringLiteral("14"), QStringLiteral("所在地区")),
             std::optional<QString>(QStringLiteral("A2-甲二-附")));
    // The data module keeps the last answer in PickedCodeText and empties it when the answer is
    // nothing.
    QCOMPARE(f.dm->PickedCodeText, QStringLiteral("A2-甲二-附"));
    QCOMPARE(f.dm->PickCode(QStringLiteral("14"), QStringLiteral("所在地区")), std::nullopt);
    QCOMPARE(f.dm->PickedCodeText, QString());
    // Each call is logged as "list: title", with the list number and title passed through
    // unchanged.
    QCOMPARE(f.prompts.codePickersShown, (QStringList{"14: 所在地区", "14: 所在地区"}));
}

void TestPickers::splitCodeLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // A line splits at its first dash: "A2-甲二-附" gives code "A2" and name "甲二-附". With no dash the
    // whole line becomes the name and the code stays empty.
    QTest::newRow("plain") << "110000-北京市"
                           << "110000"
                           << "北京市";
    QTest::newRow("name with a dash") << "A2-甲二-附"
                                      << "A2"
                                      << "甲二-附";
    QTest::newRow("empty name") << "A2-"
                                << "A2"
                                << "";
    QTest::newRow("no dash") << "甲二"
                             << ""
                             << "甲二";
}

void TestPickers::splitCodeLine()
{
    QFETCH(QString, line);
    QFETCH(QString, code);
    QFETCH(QString, name);
    // SplitCodeLine returns the code and the name as a pair, unpacked here in that order.
    const auto [c, n] = TJ_dm1::SplitCodeLine(line);
    QCOMPARE(c, code);
    QCOMPARE(n, name);
}

void TestPickers::dateTitle_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");
    // The title puts a four-digit year before the month name, so year 987 is padded to "0987".
    QTest::newRow("December") << QDate(2026, 12, 12) << "2026年十二月";
    QTest::newRow("January") << QDate(2005, 1, 31) << "2005年一月";
    QTest::newRow("short year") << QDate(987, 3, 1) << "0987年三月";
}

void TestPickers::dateTitle()
{
    QFETCH(QDate, date);
    QFETCH(QString, title);
    TJ_BrDateForm picker;
    picker.setDate(date);
    QCOMPARE(picker.titleText(), title);
    // The label named TitleLine must show the same text that titleText() returns.
    QCOMPARE(picker.findChild<QLabel *>(QStringLiteral("TitleLine"))->text(), title);
}

void TestPickers::dateButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The year and month buttons keep the day where they can and clamp it otherwise: 29 February
    // 2024 moves to 28 February in 2023 or 2025, 31 March to 28 February, and 15 December forward
    // to 15 January of the next year.
    QTest::newRow("<< from a leap day") << "YearBack" << QDate(2024, 2, 29) << QDate(2023, 2, 28);
    QTest::newRow(">>") << "YearOn" << QDate(2024, 2, 29) << QDate(2025, 2, 28);
    QTest::newRow("< to a shorter month") << "MonthBack" << QDate(2026, 3, 31) << QDate(2026, 2, 28);
    QTest::newRow("> across the year") << "MonthOn" << QDate(2026, 12, 15) << QDate(2027, 1, 15);
    // Today ignores the starting date and jumps to the current date.
    QTest::newRow("today") << "Today" << QDate(2001, 5, 5) << QDate::currentDate();
}

void TestPickers::dateButtons()
{
    QFETCH(QString, button);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    TJ_BrDateForm picker;
    QCOMPARE(picker.windowTitle(), QStringLiteral("选择日期"));
    // The calendar's weeks start on Sunday.
    QCOMPARE(picker.calendar()->firstDayOfWeek(), Qt::Sunday);
    picker.setDate(from);
    auto *b = picker.findChild<QAbstractButton *>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(picker.date(), to);
    // After every move the title follows the new date, computed by the same titleFor used
    // elsewhere.
    QCOMPARE(picker.titleText(), TJ_BrDateForm::titleFor(to));
    // The calendar page turns to the month of the new date.
    QCOMPARE(picker.calendar()->monthShown(), to.month());
    QVERIFY(!picker.isVisible() || picker.result() == 0); // moving never closes it
}

// One picker, made at start-up and reused; OK gives the chosen day, Cancel nothing.
void TestPickers::sharedDatePicker()
{
    TJ_BrDateForm shared;
    QCOMPARE(shared.findChild<QPushButton *>(QStringLiteral("OK"))->text(), QStringLiteral("确定&O"));
    QVERIFY(shared.findChild<QPushButton *>(QStringLiteral("OK"))->isDefault());
    QCOMPARE(shared.findChild<QToolButton *>(QStringLiteral("YearBack"))->toolTip(),
             QStringLiteral("上一年"));
    QtPrompts qt;
    // The prompts are given this one picker to reuse instead of building a new one on each call.
    qt.setDatePicker(&shared);
    whenShown<TJ_BrDateForm>([&shared](TJ_BrDateForm *picker) {
        // The dialog that pickDate shows is the very instance handed over above.
        QCOMPARE(picker, &shared);
        // pickDate opens the picker on the date it was passed.
        QCOMPARE(picker->date(), QDate(2005, 3, 1));
        picker->calendar()->setSelectedDate(QDate(2005, 3, 9));
        picker->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    });
    QCOMPARE(qt.pickDate(QDate(2005, 3, 1)), std::optional<QDate>(QDate(2005, 3, 9)));
    whenShown<TJ_BrDateForm>([](TJ_BrDateForm *picker) {
        picker->calendar()->setSelectedDate(QDate(2010, 1, 1));
        picker->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    });
    // Cancel gives nothing, even though another day had been selected first.
    QCOMPARE(qt.pickDate(QDate(2005, 3, 1)), std::nullopt);
    // Either way the shared picker ends hidden, ready for the next call.
    QVERIFY(!shared.isVisible());
}

// A name that looks like markup (“<P>型”) is shown as typed in every box, not read as HTML.
void TestPickers::messagesShowTextAsTyped()
{
    QtPrompts qt;
    const QString question = QStringLiteral("你确认要删除记录“<P>型硅材料<b>研究</b>”吗？");
    whenShown<QMessageBox>([&question](QMessageBox *box) {
        // qt_msgbox_label is the object name QMessageBox gives its text label.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        // Plain text format keeps "<P>" and "<b>" as literal characters rather than tags.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), question);
        box->button(QMessageBox::Yes)->click();
    });
    // Clicking Yes makes confirmYesNo return true.
    QVERIFY(qt.confirmYesNo(question));
}

// QTEST_MAIN creates a full application object, which these widget tests need.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
