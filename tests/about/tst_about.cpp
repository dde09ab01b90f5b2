// The about box, its facts and hidden credits, and the help file.

#include "about/AboutText.h"
#include "about/Help.h"
#include "about/J_About.h"
#include "app/Edition.h"
#include "support/ScriptedPrompts.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void describeSystem_data();
    void describeSystem();
    void memoryLine_data();
    void memoryLine();
    void creditSteps_data();
    void creditSteps();
    void creditLines();
    void keyWord_data();
    void keyWord();
    void boxShowsTheFacts();
    void missingFactsAreSaidOnce();
    void creditsStartAndStop();
    void help();
};

namespace {

AboutText::SystemFacts knownFacts()
{
    AboutText::SystemFacts facts;
    facts.memoryKb = 16384256;
    facts.system = QStringLiteral("Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))");
    return facts;
}

} // namespace

void TestAbout::describeSystem_data()
{
    QTest::addColumn<QString>("kernel");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("expected"); // empty: cannot be told
    QTest::newRow("Debian") << "linux"
                            << "6.1.0-18-amd64"
                            << "Debian GNU/Linux 12 (bookworm)"
                            << "Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))";
    QTest::newRow("patch level is the build") << "linux"
                                              << "5.15.133-1"
                                              << "Ubuntu 22.04.4 LTS"
                                              << "Linux 5.15 (Build 133: Ubuntu 22.04.4 LTS)";
    QTest::newRow("no distribution") << "linux"
                                     << "6.1.0"
                                     << ""
                                     << "Linux 6.1 (Build 0)";
    QTest::newRow("two numbers only") << "linux"
                                      << "6.10"
                                      << ""
                                      << "Linux 6.10 (Build 0)";
    QTest::newRow("no version") << "linux"
                                << ""
                                << "Debian"
                                << "";
    QTest::newRow("no kernel name") << ""
                                    << "6.1.0"
                                    << "Debian"
                                    << "";
    QTest::newRow("unreadable version") << "linux"
                                        << "unknown"
                                        << "Debian"
                                        << "";
}

void TestAbout::describeSystem()
{
    QFETCH(QString, kernel);
    QFETCH(QString, version);
    QFETCH(QString, distribution);
    QFETCH(QString, expected);
    const std::optional<QString> text = AboutText::describeSystem(kernel, version, distribution);
    QCOMPARE(text.value_or(QString()), expected);
    QCOMPARE(text.has_value(), !expected.isEmpty());
}

void TestAbout::memoryLine_data()
{
    QTest::addColumn<qint64>("kb");
    QTest::addColumn<QString>("line");
    QTest::newRow("millions") << qint64(16384256) << "可用内存：16,384,256 KB";
    QTest::newRow("under a thousand") << qint64(999) << "可用内存：999 KB";
    QTest::newRow("a thousand") << qint64(1000) << "可用内存：1,000 KB";
    QTest::newRow("beyond 2^32") << qint64(68719476736) << "可用内存：68,719,476,736 KB";
    QTest::newRow("nothing") << qint64(0) << "可用内存： KB";
}

void TestAbout::memoryLine()
{
    QFETCH(qint64, kb);
    QFETCH(QString, line);
    QCOMPARE(AboutText::memoryLine(kb), line);
}

void TestAbout::creditSteps_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("steps");
    QTest::newRow("12 pixels") << 12 << 247;
    QTest::newRow("13 pixels") << 13 << 255;
    QTest::newRow("14 pixels") << 14 << 7;
    QTest::newRow("16 pixels") << 16 << 23;
}

void TestAbout::creditSteps()
{
    QFETCH(int, height);
    QFETCH(int, steps);
    QCOMPARE(AboutText::creditSteps(height), steps);
}

void TestAbout::creditLines()
{
    const QStringList lines = AboutText::creditLines(Edition::userEditionTitle());
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines.at(0), QStringLiteral("感谢您选用\"成鉴通（用户版）\"！"));
    QCOMPARE(lines.at(2), QStringLiteral("系统说明——"));
    QCOMPARE(lines.at(8), QStringLiteral("技术支持——"));
    for (int empty : {1, 7, 13})
        QVERIFY(lines.at(empty).isEmpty());
}

void TestAbout::keyWord_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("startsAfter"); // index of the key that starts the credits, -1 none
    QTest::addColumn<int>("starts");
    const QStringList word = AboutText::KeyBuffer::word().split(QString(), Qt::SkipEmptyParts);
    QStringList lower;
    for (const QString &k : word)
        lower << k.toLower();
    QTest::newRow("the word") << word << 5 << 1;
    QTest::newRow("in small letters") << lower << 5 << 1;
    QTest::newRow("another key first") << (QStringList{"x"} + word) << -1 << 0;
    QTest::newRow("twice, the buffer emptied between") << (word + word) << 5 << 2;
}

void TestAbout::keyWord()
{
    QFETCH(QStringList, typed);
    QFETCH(int, startsAfter);
    QFETCH(int, starts);
    AboutText::KeyBuffer keys;
    int first = -1, started = 0;
    for (int i = 0; i < typed.size(); ++i)
        if (keys.type(typed.at(i))) {
            if (first < 0)
                first = i;
            ++started;
        }
    QCOMPARE(first, startsAfter);
    QCOMPARE(started, starts);
}

void TestAbout::boxShowsTheFacts()
{
    ScriptedPrompts prompts;
    TJ_AboutForm about(Edition::userEditionTitle(), prompts, knownFacts());
    QCOMPARE(about.windowTitle(), QStringLiteral("关于成鉴通（用户版）"));
    QCOMPARE(about.size(), QSize(362, 213));
    QCOMPARE(about.memoryText(), QStringLiteral("可用内存：16,384,256 KB"));
    QCOMPARE(about.systemText(),
             QStringLiteral("操作系统：Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))"));
    QVERIFY(prompts.log.isEmpty());
    // The facts of this machine can be read.
    const AboutText::SystemFacts here = AboutText::SystemFacts::current();
    QVERIFY(here.memoryKb && *here.memoryKb > 0);
    QVERIFY(here.system && here.system->startsWith(QStringLiteral("Linux ")));
}

void TestAbout::missingFactsAreSaidOnce()
{
    ScriptedPrompts prompts;
    AboutText::SystemFacts facts = knownFacts();
    facts.system.reset();
    TJ_AboutForm about(Edition::fullEditionTitle(), prompts, facts);
    QCOMPARE(prompts.log, QStringList{QStringLiteral("information: 某些信息不能取得")});
    QCOMPARE(about.memoryText(), QStringLiteral("可用内存：16,384,256 KB"));
    QCOMPARE(about.systemText(), QString());
}

void TestAbout::creditsStartAndStop()
{
    ScriptedPrompts prompts;
    TJ_AboutForm about(Edition::userEditionTitle(), prompts, knownFacts());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *panel = about.findChild<QWidget *>(QStringLiteral("Panel1"));
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &about;
    QTest::keyClicks(target, QStringLiteral("q") + AboutText::KeyBuffer::word());
    QVERIFY(!about.isScrolling()); // another key came first

    TJ_AboutForm again(Edition::userEditionTitle(), prompts, knownFacts());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    target = QApplication::focusWidget() ? QApplication::focusWidget() : &again;
    QTest::keyClicks(target, AboutText::KeyBuffer::word().toLower());
    QVERIFY(again.isScrolling());
    QVERIFY(!again.findChild<QWidget *>(QStringLiteral("Panel1"))->isVisible());
    QTRY_VERIFY(again.scrollStep() >= 2);
    // 确定 shows the panel again and closes the box.
    again.findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    QVERIFY(!again.isScrolling());
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QVERIFY(!again.isVisible());

    // A click on the icon starts it too.
    QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("ProgramIcon")), Qt::LeftButton);
    QVERIFY(about.isScrolling());
    QVERIFY(!panel->isVisible());
}

// F1 / 系统帮助: the manual handed to the desktop; when it is missing or nothing can open it, the user is
// told where it is (or belongs), so they can open it another way.
void TestAbout::help()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("help.html"));
    ScriptedPrompts prompts;
    Help::open(folder.path(), prompts);
    QVERIFY(prompts.documentsOpened.isEmpty());
    QCOMPARE(prompts.log, QStringList{QStringLiteral("information: ") + Help::missingMessage(path)});
    QVERIFY(Help::missingMessage(path).contains(path));
    prompts.log.clear();

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Help::open(folder.path() + QLatin1Char('/'), prompts);
    QCOMPARE(prompts.documentsOpened, QStringList{path});
    QVERIFY(prompts.log.isEmpty());

    prompts.documentsOpen = false; // no browser on this computer
    Help::open(folder.path() + QLatin1Char('/'), prompts);
    QCOMPARE(prompts.documentsOpened, (QStringList{path, path}));
    QCOMPARE(prompts.log, QStringList{QStringLiteral("information: ") + Help::noViewerMessage(path)});
    QVERIFY(Help::noViewerMessage(path).contains(path));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
