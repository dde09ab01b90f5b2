// The entrustment letter as the user meets it: the stub and the letter kept in step on screen, the
// shared task source storing only its code, the entrusted unit chosen in either half, the dates by their
// columns, the date order on Save, the layout, and the opening from the common-data form.

#include "HsbWtsTesting.h"
#include "app/DateText.h"
#include "editors/J_wts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest>

namespace {

// The letter of achievement "A", its form open for editing. The task-source list has one more line,
// without a code, at its end.
struct Letter
{
    EditorFixture f;
    QPointer<TJ_wtsForm> form;

    explicit Letter(const QString &taskSource = QStringLiteral("03"))
    {
        f.addAchievement(QStringLiteral("A"));
        f.dm->ExecSql(QStringLiteral(
            "insert into codeb (代码表编号, 编码, 内容, 代码) values ('02', '', '其他来源', 999)"));
        f.dm->ExecSql(QStringLiteral("insert into wts (ID, 澄科鉴委字, 项目名称, 任务来源) "
                                     "values ('A', '澄科鉴委字[2005]第3号', '旧项目', '%1')")
                          .arg(taskSource));
        f.standOn(QStringLiteral("A"));
        form = showActive(new TJ_wtsForm(f.dm.get()),
                          QStringLiteral("修改澄岭省科学技术厅科技成果鉴定委托书--"));
    }
    ~Letter()
    {
        if (!form)
            return;
        if (f.dm->at_wts->isEditing())
            f.dm->at_wts->cancel();
        form->close();
    }
    template <class W> W *control(const char *name) const
    {
        return form->control<W>(QString::fromUtf8(name));
    }
    QString stored(const QString &column) const
    {
        return f.folder.scalar(QStringLiteral("select %1 from wts").arg(column));
    }
};

} // namespace

class TestWtsForm : public QObject
{
    Q_OBJECT
private slots:
    void textMirrors_data();
    void textMirrors();
    void taskSourceLists_data();
    void taskSourceLists();
    void taskSourceOnOpening_data();
    void taskSourceOnOpening();
    void unitCombos();
    void datesByPosition_data();
    void datesByPosition();
    void dateOrder_data();
    void dateOrder();
    void layout();
    void openedFromTheCommonData_data();
    void openedFromTheCommonData();
};

void TestWtsForm::textMirrors_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("项目名称, stub") << "DBEdit1"
                                    << "DBEdit13"
                                    << "项目名称"
                                    << "新项目"
                                    << "新项目";
    QTest::newRow("项目名称, letter") << "DBEdit13"
                                      << "DBEdit1"
                                      << "项目名称"
                                      << "新项目"
                                      << "新项目";
    QTest::newRow("number, stub") << "DBEdit2"
                                  << "DBEdit11"
                                  << "澄科鉴委字"
                                  << "第9号"
                                  << "第9号";
    QTest::newRow("number, letter") << "DBEdit11"
                                    << "DBEdit2"
                                    << "澄科鉴委字"
                                    << "第9号"
                                    << "第9号";
    QTest::newRow("委托日期, stub") << "wtrqDBEdt1"
                                    << "wtrqDBEdt2"
                                    << "委托日期"
                                    << "20050301"
                                    << "2005-03-01";
    QTest::newRow("委托日期, letter") << "wtrqDBEdt2"
                                      << "wtrqDBEdt1"
                                      << "委托日期"
                                      << "2005.3.1"
                                      << "2005-03-01";
}

// Each keystroke in one edit of a pair shows at once in the other, and nothing comes back; Save stores
// the text once, and both edits show it as stored.
void TestWtsForm::textMirrors()
{
    QFETCH(QString, typed);
    QFETCH(QString, other);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    Letter l;
    auto *from = l.form->control<QLineEdit>(typed);
    auto *to = l.form->control<QLineEdit>(other);
    QSignalSpy fromChanges(from, &QLineEdit::textChanged);
    QSignalSpy toChanges(to, &QLineEdit::textChanged);
    typeInto(from, text);
    QStringList prefixes;
    for (int n = 1; n <= text.size(); ++n)
        prefixes << text.left(n);
    QStringList shown;
    for (const QList<QVariant> &change : std::as_const(toChanges))
        shown << change.at(0).toString();
    QCOMPARE(shown, prefixes);
    QCOMPARE(fromChanges.size(), text.size()); // no echo back into the edit being typed in
    QCOMPARE(l.f.dm->at_wts->state(), DatasetState::Edit);

    QVERIFY(l.form->SaveSBtnClick());
    QCOMPARE(l.stored(column), stored);
    QCOMPARE(to->text(), from->text());
    QVERIFY(l.f.prompts.log.isEmpty());
}

void TestWtsForm::taskSourceLists_data()
{
    QTest::addColumn<QString>("chosenIn");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("code");
    QTest::newRow("stub, 05-地方基金") << "rwlycbb1"
                                       << "rwlycbb2" << 4 << "05";
    QTest::newRow("letter, 05-地方基金") << "rwlycbb2"
                                         << "rwlycbb1" << 4 << "05";
    QTest::newRow("stub, a line without a code") << "rwlycbb1"
                                                 << "rwlycbb2" << 12 << "";
    QTest::newRow("letter, a line without a code") << "rwlycbb2"
                                                   << "rwlycbb1" << 12 << "";
}

// Choosing a task source in either list selects the same line in the other and stores only the code.
void TestWtsForm::taskSourceLists()
{
    QFETCH(QString, chosenIn);
    QFETCH(QString, other);
    QFETCH(int, line);
    QFETCH(QString, code);
    Letter l;
    auto *chosen = l.form->control<QComboBox>(chosenIn);
    auto *mirrored = l.form->control<QComboBox>(other);
    QCOMPARE(chosen->count(), 13);
    choose(chosen, line);
    QCOMPARE(mirrored->currentIndex(), line);
    QCOMPARE(l.f.dm->at_wts->state(), DatasetState::Edit);
    QCOMPARE(l.f.dm->at_wts->text(QStringLiteral("任务来源")), code);
    QVERIFY(l.form->SaveSBtnClick());
    QCOMPARE(l.stored(QStringLiteral("任务来源")), code);
}

void TestWtsForm::taskSourceOnOpening_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("line");
    QTest::newRow("03") << "03" << 2;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("a code only a longer one begins with") << "1" << 9; // 10-厅局计划
}

void TestWtsForm::taskSourceOnOpening()
{
    QFETCH(QString, stored);
    QFETCH(int, line);
    Letter l(stored);
    QCOMPARE(l.control<QComboBox>("rwlycbb1")->currentIndex(), line);
    QCOMPARE(l.control<QComboBox>("rwlycbb2")->currentIndex(), line);
    QCOMPARE(l.f.dm->at_wts->state(), DatasetState::Browse);
}

// The entrusted unit chosen (or typed) in either half shows in the other; the handling officer changes
// nothing else.
void TestWtsForm::unitCombos()
{
    Letter l;
    auto *letterUnit = l.control<QComboBox>("DBComboBox1");
    auto *stubUnit = l.control<QComboBox>("DBComboBox2");
    auto *officer = l.control<QComboBox>("DBComboBox3");
    QVERIFY(letterUnit->count() > 4 && officer->count() > 1);

    choose(letterUnit, 2);
    QCOMPARE(stubUnit->currentIndex(), 2);
    QCOMPARE(stubUnit->currentText(), letterUnit->itemText(2));
    choose(stubUnit, 4);
    QCOMPARE(letterUnit->currentIndex(), 4);
    QCOMPARE(letterUnit->currentText(), stubUnit->itemText(4));
    choose(officer, 1);
    QCOMPARE(letterUnit->currentIndex(), 4);
    QCOMPARE(stubUnit->currentIndex(), 4);
    QVERIFY(l.form->SaveSBtnClick());
    QCOMPARE(l.stored(QStringLiteral("受委托鉴定单位")), stubUnit->itemText(4));
    QCOMPARE(l.stored(QStringLiteral("委托单位经办人")), officer->itemText(1));

    typeInto(stubUnit->lineEdit(), QStringLiteral("澄岭某研究院"));
    QCOMPARE(letterUnit->currentText(), QStringLiteral("澄岭某研究院"));
    QVERIFY(l.form->SaveSBtnClick());
    QCOMPARE(l.stored(QStringLiteral("受委托鉴定单位")), QStringLiteral("澄岭某研究院"));
}

void TestWtsForm::datesByPosition_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("position");
    QTest::newRow("起始时间") << "qssjsb"
                              << "起始时间" << 5;
    QTest::newRow("终止时间") << "zzsjsb"
                              << "终止时间" << 6;
    QTest::newRow("委托日期, stub") << "wtrqsb1"
                                    << "委托日期" << 11;
    QTest::newRow("委托日期, letter") << "wtrqsb2"
                                      << "委托日期" << 11;
}

void TestWtsForm::datesByPosition()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(int, position);
    Letter l;
    const Table &wts = *l.f.dm->at_wts;
    QCOMPARE(wts.fieldPosition(column), position);
    l.f.dm->ExecSql(QStringLiteral("update wts set 起始时间='2001-01-01', 终止时间='2010-12-31'"));
    l.f.dm->at_wts->refresh();
    l.f.prompts.dateAnswers << QDate(2005, 3, 1);
    QTest::mouseClick(l.form->control<QToolButton>(button), Qt::LeftButton);
    QCOMPARE(wts.date(position), QDate(2005, 3, 1));
    if (column == QStringLiteral("委托日期")) {
        QCOMPARE(l.control<QLineEdit>("wtrqDBEdt1")->text(), QStringLiteral("2005/3/1"));
        QCOMPARE(l.control<QLineEdit>("wtrqDBEdt2")->text(), QStringLiteral("2005/3/1"));
    }
    QVERIFY(l.form->SaveSBtnClick());
    QCOMPARE(l.stored(column), QStringLiteral("2005-03-01"));
}

void TestWtsForm::dateOrder_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("refused");
    QTest::newRow("start filled, end empty") << "2005/3/1"
                                             << "" << true;
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("end before start") << "2005/3/1"
                                      << "2005/2/28" << true;
    QTest::newRow("equal") << "2005/3/1"
                           << "2005/3/1" << false;
    QTest::newRow("start empty, end filled") << ""
                                             << "2005/3/1" << false;
}

void TestWtsForm::dateOrder()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, refused);
    Letter l;
    l.f.dm->ExecSql(QStringLiteral("update wts set 起始时间='2001-01-01', 终止时间='2001-12-31'"));
    l.f.dm->at_wts->refresh();
    typeInto(l.control<QLineEdit>("DBEdit9"), QStringLiteral("王审批"));
    typeInto(l.control<QLineEdit>("qssjDBEdt"), start);
    typeInto(l.control<QLineEdit>("zzsjDBEdt"), end);
    QCOMPARE(l.form->SaveSBtnClick(), !refused);
    if (refused) {
        QCOMPARE(l.f.prompts.log, QStringList{QStringLiteral("message: 请注意：起始时间应该比终止时间早！")});
        QCOMPARE(QApplication::focusWidget(), l.control<QLineEdit>("qssjDBEdt"));
        QCOMPARE(l.f.dm->at_wts->state(), DatasetState::Edit);
        QCOMPARE(l.stored(QStringLiteral("委托单位审批人")), QString());
    } else {
        QVERIFY(l.f.prompts.log.isEmpty());
        QCOMPARE(l.stored(QStringLiteral("ifnull(起始时间, '') || '/' || ifnull(终止时间, '')")),
                 DateText::toStored(DateText::parse(start)) + QLatin1Char('/') +
                     DateText::toStored(DateText::parse(end)));
    }
}

// Stub and letter side by side at the form's size, whole; the splitter moves, and a half made narrow
// scrolls instead of cutting its form off.
void TestWtsForm::layout()
{
    Letter l;
    QVERIFY(l.form->width() <= 1366 && l.form->height() <= 768 - 60);
    QCOMPARE(l.form->splitter()->sizes().value(0), 340);
    for (QScrollArea *half : {l.form->stubArea(), l.form->letterArea()}) {
        QCOMPARE(half->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(half->verticalScrollBar()->maximum(), 0);
        for (const QLabel *label : half->widget()->findChildren<QLabel *>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    l.form->splitter()->setSizes({200, l.form->width() - 200});
    QCoreApplication::processEvents();
    QCOMPARE(l.form->splitter()->sizes().value(0), 200);
    QVERIFY(l.form->stubArea()->horizontalScrollBar()->maximum() > 0);
    const QString folder = qEnvironmentVariable("CJT_GRAB_DIR");
    if (!folder.isEmpty())
        l.form->grab().save(folder + QStringLiteral("/wts.png"));
}

void TestWtsForm::openedFromTheCommonData_data()
{
    QTest::addColumn<QString>("organisationForm");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("entrusted") << "2" << QString();
    QTest::newRow("hosted")
        << "1"
        << "科技成果鉴定申请表中组织形式不是委托，不能输入澄岭省科学技术厅科技成果鉴定委托书！";
    QTest::newRow("no organisation form") << ""
                                          << "请先选择科技成果鉴定申请表中鉴定形式和组织形式！";
}

// 鉴定委托书 of the common-data form (full edition): the application must be an entrusted one; a new letter
// comes pre-filled, shown on both halves, and is stored by Save; the next opening edits it.
void TestWtsForm::openedFromTheCommonData()
{
    QFETCH(QString, organisationForm);
    QFETCH(QString, refusal);
    EditorFixture f(Edition::fullEditionTitle());
    addReadyAchievement(f, QStringLiteral("1"), organisationForm);
    QPointer<TJ_CommonForm> common =
        showActive(new TJ_CommonForm(f.dm.get()), QStringLiteral("修改科技成果--"));
    auto *button = common->findChild<QToolButton *>(QStringLiteral("sbwts"));
    if (!refusal.isEmpty()) {
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f.prompts.log, QStringList{QStringLiteral("message: ") + refusal});
        common->close();
        return;
    }

    QString caption;
    QStringList shown;
    clickOpening(f, button, [&](EditorForm *editor) {
        QVERIFY(qobject_cast<TJ_wtsForm *>(editor));
        caption = editor->windowTitle();
        for (const char *name :
             {"DBEdit2", "DBEdit11", "DBEdit1", "DBEdit13", "DBEdit4", "qssjDBEdt", "zzsjDBEdt", "DBEdit6"})
            shown << editor->control<QLineEdit>(QString::fromUtf8(name))->text();
        for (const char *name : {"rwlycbb1", "rwlycbb2"})
            shown << editor->control<QComboBox>(QString::fromUtf8(name))->currentText();
        QVERIFY(editor->SaveSBtnClick());
    });
    QCOMPARE(caption, QStringLiteral("添加澄岭省科学技术厅科技成果鉴定委托书--成鉴通"));
    QCOMPARE(shown,
             (QStringList{QStringLiteral("澄科鉴委字[2005]第7号"), QStringLiteral("澄科鉴委字[2005]第7号"),
                          QStringLiteral("桥梁快速检测技术"), QStringLiteral("桥梁快速检测技术"),
                          QStringLiteral("CL2003-045"), QStringLiteral("2003/3/1"),
                          QStringLiteral("2004/12/31"), QStringLiteral("澄岭省建筑科学研究院"),
                          QStringLiteral("03-省计划"), QStringLiteral("03-省计划")}));
    QCOMPARE(f.folder.scalar(QStringLiteral("select 澄科鉴委字 || '/' || 任务来源 from wts where ID='A'")),
             QStringLiteral("澄科鉴委字[2005]第7号/03"));

    clickOpening(f, button, [&](EditorForm *editor) { caption = editor->windowTitle(); });
    QCOMPARE(caption, QStringLiteral("修改澄岭省科学技术厅科技成果鉴定委托书--成鉴通"));
    QVERIFY(f.prompts.log.isEmpty());
    common->close();
}

QTEST_MAIN(TestWtsForm)
#include "tst_wtsform.moc"
