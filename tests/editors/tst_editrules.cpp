// The editing rules that need no window: titles, dates, tree picks, child-list messages, the common
// data's required fields and totals, the filling instructions' display lines.

#include "EditorFixture.h"
#include "documents/TextSplitter.h"
#include "editors/CommonData.h"
#include "editors/EditRules.h"
#include "editors/InstructionLines.h"

#include <QtTest>

// Tests the rules that need no window, each against the fixture's data or a table row set up
// inside the test.
class TestEditRules : public QObject
{
    Q_OBJECT
private slots:
    void titleSeries_data();
    void titleSeries();
    void dateOrder_data();
    void dateOrder();
    void treePick_data();
    void treePick();
    void treePickCancelled();
    void childListMessages();
    void requiredFields_data();
    void requiredFields();
    void totals();
    void instructionLines_data();
    void instructionLines();
    void formInstructions_data();
    void formInstructions();
};

void TestEditRules::titleSeries_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    QTest::newRow("series") << "工程技术" << true;
    QTest::newRow("grade of a series") << "高级工程师" << false;
    QTest::newRow("typed by hand") << "首席顾问" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("apostrophe, not listed") << "O'Neil's title" << false;
    // The apostrophe in the typed title must match the row inserted with the quote doubled, and
    // that row, with 编码 '98', is refused.
    QTest::newRow("apostrophe, a series") << "Director's series" << true;
    // 双重 is listed under two codes, '97' and '9701', and that title is not refused.
    QTest::newRow("two entries with the text") << "双重" << false;
}

void TestEditRules::titleSeries()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    EditorFixture f;
    // These rows go under 代码表编号 '12'. 首席顾问 is put under '05', so a title found only in another
    // code table is never refused.
    f.dm->ExecSql(QStringLiteral(
        "insert into codeb (代码表编号, 编码, 内容, 代码) values ('12', '98', 'Director''s series', 900),"
        " ('12', '97', '双重', 901), ('12', '9701', '双重', 902), ('05', '01', '首席顾问', 1)"));
    QCOMPARE(EditRules::titleSeriesComplaint(*f.dm, title),
             refused ? QStringLiteral("请选择职务系列中的系列等级！") : QString());
    QVERIFY(!f.dm->aq2->isActive());
}

void TestEditRules::dateOrder_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("inOrder");
    QTest::newRow("end a day before start") << "2005-03-01"
                                            << "2005-02-28" << false;
    QTest::newRow("equal") << "2005-03-01"
                           << "2005-03-01" << true;
    QTest::newRow("in order") << "2004-12-31"
                              << "2005-01-01" << true;
    // A filled start with an empty end is out of order.
    QTest::newRow("empty end after a filled start") << "2005-03-01"
                                                    << "" << false;
    // An empty start is in order against any end, empty or filled.
    QTest::newRow("empty start") << ""
                                 << "2005-03-01" << true;
    QTest::newRow("both empty") << ""
                                << "" << true;
}

void TestEditRules::dateOrder()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, inOrder);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    Table &t = *f.dm->at_common;
    t.edit();
    t.setValue(QStringLiteral("研究起始时间"), start);
    t.setValue(QStringLiteral("研究终止时间"), end);
    QCOMPARE(EditRules::datesInOrder(t, QStringLiteral("研究起始时间"), QStringLiteral("研究终止时间")),
             inOrder);
}

void TestEditRules::treePick_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("code and name") << "110000-北京市"
                                   << "110000"
                                   << "北京市";
    // The line is split at its first dash only, so "1-中-外合作" gives code 1 and the name 中-外合作.
    QTest::newRow("a name holding a dash stays whole") << "1-中-外合作"
                                                       << "1"
                                                       << "中-外合作";
    QTest::newRow("no dash: empty code, whole text as name") << "北京市"
                                                             << ""
                                                             << "北京市";
    // A leading dash gives an empty code and the rest of the line as the name.
    QTest::newRow("blank code") << "-不分类"
                                << ""
                                << "不分类";
}

void TestEditRules::treePick()
{
    QFETCH(QString, line);
    QFETCH(QString, code);
    QFETCH(QString, name);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    Table &t = *f.dm->at_common;
    // Two answers are queued, one for each of the two picks below.
    f.prompts.codeAnswers << line << line;
    QVERIFY(EditRules::pickCodeIntoPair(*f.dm, t, QStringLiteral("13"), QStringLiteral("隶属省部"),
                                        QStringLiteral("成果第一完成单位_隶属省部_代码"),
                                        QStringLiteral("成果第一完成单位_隶属省部_名称")));
    QCOMPARE(t.state(), DatasetState::Edit);
    // The picked line is also kept whole in PickedCodeText.
    QCOMPARE(f.dm->PickedCodeText, line);
    QCOMPARE(t.text(QStringLiteral("成果第一完成单位_隶属省部_代码")), code);
    QCOMPARE(t.text(QStringLiteral("成果第一完成单位_隶属省部_名称")), name);
    // A single field takes the whole line.
    QVERIFY(EditRules::pickCodeIntoField(*f.dm, t, QStringLiteral("21"), QStringLiteral("学科分类"),
                                         QStringLiteral("学科分类")));
    // Into a single field the whole line goes, dash and code included.
    QCOMPARE(t.text(QStringLiteral("学科分类")), line);
    // Each picker opening is logged as its code-table number and caption, in the order they
    // opened.
    QCOMPARE(f.prompts.codePickersShown,
             (QStringList{QStringLiteral("13: 隶属省部"), QStringLiteral("21: 学科分类")}));
}

void TestEditRules::treePickCancelled()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"), QStringLiteral("学科分类"), QStringLiteral("'110-数学'"));
    // Left-over text is planted so the test can check that opening the picker empties it.
    f.dm->PickedCodeText = QStringLiteral("left over");
    // With no answer queued, the pick returns false, the row stays in Browse and the field keeps
    // its stored value.
    QVERIFY(!EditRules::pickCodeIntoField(*f.dm, *f.dm->at_common, QStringLiteral("21"),
                                          QStringLiteral("学科分类"), QStringLiteral("学科分类")));
    QCOMPARE(f.dm->at_common->state(), DatasetState::Browse);
    QCOMPARE(f.dm->at_common->text(QStringLiteral("学科分类")), QStringLiteral("110-数学"));
    QVERIFY(f.dm->PickedCodeText.isEmpty()); // emptied whenever the picker opens
}

void TestEditRules::childListMessages()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID) values ('A')"));
    f.standOn(QStringLiteral("A"));
    Table &ren = *f.dm->at_sqb_ren;
    QVERIFY(ren.isEmpty());
    const QString none = QStringLiteral("message: 删除操作失败，原因可能是表中无数据记录。");

    // On an empty list only adding opens an editor.
    QVERIFY(EditRules::childEditorMayOpen(*f.dm, ren, QStringLiteral("添加")));
    QVERIFY(!EditRules::childEditorMayOpen(*f.dm, ren, QStringLiteral("修改")));
    QVERIFY(!EditRules::DeleteChildRecord(*f.dm, ren, QStringLiteral("姓名")));
    // Only 修改 and the delete log a beep and a message; 添加 on the empty list logs nothing.
    QCOMPARE(f.prompts.log, (QStringList{QStringLiteral("beep"),
                                         QStringLiteral("message: 修改操作失败，原因可能是表中无数据记录。"),
                                         QStringLiteral("beep"), none}));
    f.prompts.log.clear();

    f.dm->ExecSql(QStringLiteral("insert into sqb_ren (ID, 姓名) values ('A', '张三'), ('A', '李四')"));
    ren.refresh();
    QVERIFY(EditRules::childEditorMayOpen(*f.dm, ren, QStringLiteral("修改")));
    // The last row, 李四, is the one the delete asks about, named by its 姓名.
    ren.last();
    // No keeps the row and Yes deletes it, in that order.
    f.prompts.confirmAnswers << false << true;
    QVERIFY(!EditRules::DeleteChildRecord(*f.dm, ren, QStringLiteral("姓名")));
    QCOMPARE(ren.recordCount(), 2);
    QVERIFY(EditRules::DeleteChildRecord(*f.dm, ren, QStringLiteral("姓名")));
    const QString question =
        QStringLiteral("confirm: 你确认要删除记录“李四”吗？注意：一旦删除，则不可恢复！");
    QCOMPARE(f.prompts.log, (QStringList{question, QStringLiteral("message: 你放弃了本次删除操作"), question,
                                         QStringLiteral("message: 成功删除记录“李四”。")}));
    QCOMPARE(f.count(QStringLiteral("select count(*) from sqb_ren")), 1);
    QCOMPARE(ren.text(QStringLiteral("姓名")), QStringLiteral("张三"));
}

void TestEditRules::requiredFields_data()
{
    // Each pair is split at its first '=': the name is the text before it and the value everything
    // after it.
    QTest::addColumn<QStringList>("blanked"); // field=value pairs written over a complete row
    QTest::addColumn<QString>("complaint");
    QTest::newRow("all filled") << QStringList{} << QString();
    // Blanking these four fields raises no complaint, so they are optional.
    QTest::newRow("the four optional fields empty")
        << QStringList{QStringLiteral("成果第一完成单位_联系人="),
                       QStringLiteral("成果第一完成单位_联系电话2="), QStringLiteral("项目计划编号="),
                       QStringLiteral("密级=")}
        << QString();
    // The complaint names only the first empty field in the check's order, and 研究终止时间 comes before
    // 转让范围.
    QTest::newRow("first in order wins")
        << QStringList{QStringLiteral("转让范围="), QStringLiteral("研究终止时间=")}
        << QStringLiteral("请先输入：研究终止时间");
    QTest::newRow("spaces only") << QStringList{QStringLiteral("成果名称=   ")}
                                 << QStringLiteral("请先输入：成果名称");
    QTest::newRow("ideographic spaces")
        << QStringList{QStringLiteral("成果第一完成单位_通信地址=\u3000 \u3000")}
        << QStringLiteral("请先输入：成果第一完成单位_通信地址");
    // Rows "last one" and "first one" show that 转让范围 is checked last and 分类 first.
    QTest::newRow("last one") << QStringList{QStringLiteral("转让范围=")}
                              << QStringLiteral("请先输入：转让范围");
    QTest::newRow("first one") << QStringList{QStringLiteral("分类= ")} << QStringLiteral("请先输入：分类");
}

void TestEditRules::requiredFields()
{
    QFETCH(QStringList, blanked);
    QFETCH(QString, complaint);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    Table &t = *f.dm->at_common;
    t.edit();
    // Fields whose names contain 时间 get a date and all others get "x", so the row starts complete.
    for (const QString &field : CommonData::requiredFields())
        t.setValue(field, field.contains(QStringLiteral("时间")) ? QStringLiteral("2005-01-01")
                                                                 : QStringLiteral("x"));
    // The optional fields are filled too, so each data row blanks only what it lists.
    for (const char *field :
         {"成果第一完成单位_联系人", "成果第一完成单位_联系电话2", "项目计划编号", "密级"})
        t.setValue(QString::fromUtf8(field), QStringLiteral("y"));
    for (const QString &pair : blanked) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        t.setValue(pair.left(eq), pair.mid(eq + 1));
    }
    QCOMPARE(CommonData::requiredFieldComplaint(t), complaint);
}

void TestEditRules::totals()
{
    EditorFixture f;
    // The research parts 1.5 and 2.25 are stored with a wrong total of 99, which computeTotals
    // must replace.
    f.addAchievement(QStringLiteral("A"),
                     QStringLiteral("科研投入_国家投入, 科研投入_国外资金, 科研投入_合计"),
                     QStringLiteral("1.5, 2.25, 99"));
    Table &t = *f.dm->at_common;
    t.edit();
    // Six amounts of 0.1 sum to exactly 0.6 at four decimals, where binary floating point drifts.
    for (const char *part : {"国家投入", "部门投入", "地方投入", "自筹资金", "银行贷款", "国外资金"})
        t.setValue(QStringLiteral("应用投入_") + QString::fromUtf8(part), QStringLiteral("0.1"));
    CommonData::computeTotals(t);
    // 1.5 + 2.25 = 3.75, held as 37500 units at four decimals.
    QCOMPARE(t.currency(QStringLiteral("科研投入_合计")), Currency::fromUnits(37500));
    QCOMPARE(t.text(QStringLiteral("科研投入_合计")), QStringLiteral("3.75"));
    // Six amounts of 0.1 give 6000 units, which is 0.6.
    QCOMPARE(t.currency(QStringLiteral("应用投入_合计")), Currency::fromUnits(6000));
    t.post();
    QCOMPARE(f.folder.scalar(QStringLiteral("select 科研投入_合计 from Common")), QStringLiteral("3.75"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 应用投入_合计 from Common")), QStringLiteral("0.6"));
}

void TestEditRules::instructionLines_data()
{
    using K = Templates::Instruction;
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    // "    1、" takes 7 units; each Chinese character 2, Latin letters and digits 1.
    QTest::newRow("fits") << int(K::Item) << QStringLiteral("1、一二") << false << 11
                          << QStringList{QStringLiteral("    1、一二")};
    // 7 units for "    1、" plus 4 for 一二 make 11. Adding 三 would make 13, which passes 12, so 三
    // starts the next line.
    QTest::newRow("a wide character that would pass the width starts the next line")
        << int(K::Item) << QStringLiteral("1、一二三") << false << 12
        << QStringList{QStringLiteral("    1、一二"), QStringLiteral("三")};
    // The first line holds "    1、一" at 9 units, since 二 would make 11. The next line takes 二三四五六
    // at exactly 10, and 七 is left for a third line.
    QTest::newRow("continued lines take the whole width, without indent")
        << int(K::Item) << QStringLiteral("1、一二三四五六七") << false << 10
        << QStringList{QStringLiteral("    1、一"), QStringLiteral("二三四五六"), QStringLiteral("七")};
    // 7 + A(1) + 4(1) + 纸(2) + a(1) = 12. The b would make 13, so it starts the next line.
    QTest::newRow("narrow characters count one")
        << int(K::Item) << QStringLiteral("1、A4纸ab") << false << 12
        << QStringList{QStringLiteral("    1、A4纸a"), QStringLiteral("b")};
    // With Numbered, one-digit numbers get one leading blank, so they line up with two-digit
    // numbers, which get none.
    QTest::newRow("one-digit number right-aligned")
        << int(K::Item) << QStringLiteral("9、一") << true << 40 << QStringList{QStringLiteral(" 9、一")};
    QTest::newRow("two-digit number")
        << int(K::Item) << QStringLiteral("10、一") << true << 40 << QStringList{QStringLiteral("10、一")};
    // A sub-item keeps four blanks even when the list is numbered.
    QTest::newRow("sub-item of a numbered list keeps four blanks")
        << int(K::SubItem) << QStringLiteral("（1）一") << true << 40
        << QStringList{QStringLiteral("    （1）一")};
    QTest::newRow("further paragraph") << int(K::Continued) << QStringLiteral("本证书") << false << 40
                                       << QStringList{QStringLiteral("    本证书")};
}

void TestEditRules::instructionLines()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, numbered);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    // The kind column is stored as an int and cast back to the enum here.
    const Templates::Instruction paragraph{Templates::Instruction::Kind(kind), text};
    // Numbered aligns the item numbers, while FourBlanks indents each paragraph by four blanks.
    const auto indent = numbered ? InstructionLines::Indent::Numbered : InstructionLines::Indent::FourBlanks;
    QCOMPARE(InstructionLines::lines({paragraph}, indent, width), lines);
}

// The forms show the documents' instructions broken where they have always been broken.
void TestEditRules::formInstructions_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<QString>("nextLine");
    QTest::addColumn<int>("width");
    // Each row names the end of one line and the whole line that follows it in the form's built
    // instructions, and the width every line must fit.
    QTest::newRow("application, item 3")
        << InstructionLines::application() << QStringLiteral("由第一完成单")
        << QStringLiteral("位填写，如有变化，填写前，完成单位必须协商一致。") << 127;
    QTest::newRow("application, item 11 (2)")
        << InstructionLines::application() << QStringLiteral("最主要的隶属关系填写。隶")
        << QStringLiteral(
               "属省部的名称由申请鉴定单位填写，代码由申请组织鉴定单位按照“省、自治区、直辖市名称与代码；"
               "国务院各部、委、局及其机构名称与代码")
        << 127;
    QTest::newRow("certificate, item 4")
        << InstructionLines::certificate() << QStringLiteral("（与《科技成果鉴定申")
        << QStringLiteral("请表》中成果完成单位排列一致）。") << 128;
    QTest::newRow("certificate, item 17 (1)")
        << InstructionLines::certificate() << QStringLiteral("按年度登记成")
        << QStringLiteral("果的顺序编号，由省、部级科技成果管理机构填写。") << 128;
}

void TestEditRules::formInstructions()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, lineEnd);
    QFETCH(QString, nextLine);
    QFETCH(int, width);
    // The following line must be found, and not as the first line, so that a line before it
    // exists.
    const qsizetype next = lines.indexOf(nextLine);
    QVERIFY2(next > 0, qPrintable(nextLine));
    // The break falls exactly where the row says.
    QVERIFY(lines.at(next - 1).endsWith(lineEnd));
    // Every line, not just the two named, is measured with the splitter's own unit count and must
    // fit the width.
    for (const QString &line : lines) {
        int units = 0;
        // The measure counts code points, so a character outside the Basic Multilingual Plane is
        // counted once.
        for (const char32_t c : line.toUcs4())
            units += TextSplitter::units(c);
        QVERIFY2(units <= width, qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestEditRules)
#include "tst_editrules.moc"
