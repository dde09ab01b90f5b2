// The program's application object: an error that a handler did not catch is shown as an error box
// with its own text, and the program goes on.

#include "app/AppError.h"
#include "app/ProgramLock.h"
#include "mainwindow/ProgramApplication.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QPushButton>
#include <QtTest>

class TestProgramApplication : public QObject
{
    Q_OBJECT
private slots:
    void uncaughtErrorIsShownAndTheProgramGoesOn();
    void secondStartSaysSoAndEnds();
};

void TestProgramApplication::uncaughtErrorIsShownAndTheProgramGoesOn()
{
    ScriptedPrompts prompts;
    static_cast<ProgramApplication *>(QCoreApplication::instance())->setPrompts(&prompts);
    QPushButton save(QStringLiteral("保存"));
    int clicks = 0;
    connect(&save, &QPushButton::clicked, this, [&] {
        if (++clicks == 1)
            throw AppError(
                QStringLiteral("执行 SQL 语句时出错：…\n数据库引擎报告：database or disk is full"));
    });
    save.show();
    QVERIFY(QTest::qWaitForWindowExposed(&save));

    QTest::mouseClick(&save, Qt::LeftButton);
    QCOMPARE(prompts.log, QStringList{QStringLiteral(
                              "error: 执行 SQL 语句时出错：…\n数据库引擎报告：database or disk is full")});
    // The next click is handled as usual.
    QTest::mouseClick(&save, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(prompts.log.size(), 1);
    static_cast<ProgramApplication *>(QCoreApplication::instance())->setPrompts(nullptr);
}

// A second start in the same program folder says that 成鉴通 is running and goes no further; once the
// first has ended, the next start goes on.
void TestProgramApplication::secondStartSaysSoAndEnds()
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    auto first = std::make_unique<ProgramLock>(folder.path());
    QVERIFY(ProgramApplication::claimProgramFolder(*first, prompts));
    QVERIFY(prompts.log.isEmpty());
    ProgramLock second(folder.path());
    QVERIFY(!ProgramApplication::claimProgramFolder(second, prompts));
    QCOMPARE(prompts.log, QStringList{QStringLiteral("information: ") + ProgramLock::runningMessage()});
    QVERIFY(prompts.log.first().startsWith(QStringLiteral("information: 成鉴通已经在运行")));
    first.reset();
    ProgramLock third(folder.path());
    QVERIFY(ProgramApplication::claimProgramFolder(third, prompts));
    QCOMPARE(prompts.log.size(), 1);
}

int main(int argc, char *argv[])
{
    ProgramApplication app(argc, argv);
    TestProgramApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programapplication.moc"
