// Where the program keeps its files: beside a built copy, in the data home for an installed one, and the
// first start that makes that folder as cjt init does.

#include "app/ProgramFolder.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

class TestProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void locate_data();
    void locate();
    void readOnlyFolderGoesToDataHome();
    void dataHomeFollowsXdg_data();
    void dataHomeFollowsXdg();
    void setUpMakesTheFolderAsCjtInit();
    void setUpWithoutCjtSaysSoAndMakesNothing();
    void installedCjtFollowsTheRule();
};

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

void TestProgramFolder::locate_data()
{
    QTest::addColumn<QStringList>("files");  // made under the scratch folder
    QTest::addColumn<QString>("programDir"); // relative to it
    QTest::addColumn<bool>("inDataHome");

    QTest::newRow("built copy") << QStringList{"build/chengjiantong/help.html"} << "build/chengjiantong"
                                << false;
    QTest::newRow("unpacked copy without its manual") << QStringList{"copy/cjt"} << "copy" << false;
    // Root may write to /usr/bin; the share folder still marks the installed files.
    QTest::newRow("installed under a prefix")
        << QStringList{"usr/bin/chengjiantong", "usr/share/chengjiantong/help.html"} << "usr/bin" << true;
    QTest::newRow("a built copy in a folder named bin")
        << QStringList{"usr/bin/help.html", "usr/share/chengjiantong/help.html"} << "usr/bin" << false;
    QTest::newRow("bin without the installed manual")
        << QStringList{"opt/bin/chengjiantong"} << "opt/bin" << false;
    QTest::newRow("folder that is gone") << QStringList{} << "nowhere" << true;
}

void TestProgramFolder::locate()
{
    QFETCH(QStringList, files);
    QFETCH(QString, programDir);
    QFETCH(bool, inDataHome);
    QTemporaryDir scratch;
    for (const QString &f : files)
        touch(scratch.filePath(f));
    const QString home = scratch.filePath(QStringLiteral("home/.local/share"));
    const ProgramFolder::Location where = ProgramFolder::locate(scratch.filePath(programDir), home);
    QCOMPARE(where.inDataHome, inDataHome);
    QCOMPARE(where.folder, inDataHome ? home + QStringLiteral("/chengjiantong/")
                                      : scratch.filePath(programDir) + QLatin1Char('/'));
}

void TestProgramFolder::readOnlyFolderGoesToDataHome()
{
    if (geteuid() == 0)
        QSKIP("root writes to any folder; the installed layout covers root");
    QTemporaryDir scratch;
    const QString dir = scratch.filePath(QStringLiteral("opt/chengjiantong"));
    touch(dir + QStringLiteral("/help.html"));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    const ProgramFolder::Location where =
        ProgramFolder::locate(dir, scratch.filePath(QStringLiteral("data")));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(where.inDataHome);
    QCOMPARE(where.folder, scratch.filePath(QStringLiteral("data/chengjiantong/")));
}

void TestProgramFolder::dataHomeFollowsXdg_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << "/srv/users/li/data"
                         << "/srv/users/li/data";
    QTest::newRow("set with a trailing slash") << "/srv/data/"
                                               << "/srv/data";
    QTest::newRow("relative is ignored") << "data" << QDir::homePath() + "/.local/share";
    QTest::newRow("empty") << "" << QDir::homePath() + "/.local/share";
}

void TestProgramFolder::dataHomeFollowsXdg()
{
    QFETCH(QString, xdg);
    QFETCH(QString, expected);
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", xdg.toUtf8());
    const QString home = ProgramFolder::defaultDataHome();
    qputenv("XDG_DATA_HOME", before);
    QCOMPARE(home, expected);
}

void TestProgramFolder::setUpMakesTheFolderAsCjtInit()
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("share/chengjiantong/"));
    QVERIFY(ProgramFolder::needsSetUp(folder));
    QCOMPARE(ProgramFolder::setUp(folder, QStringLiteral(CJT_EXECUTABLE)), QString());
    for (const char *made :
         {"data/cljdgldb.mdb", "databak/cljdgldb.mdb", "temp", "InOut", "documents", "templates.res"})
        QVERIFY2(QFileInfo::exists(folder + QString::fromLatin1(made)), made);
    QVERIFY(!ProgramFolder::needsSetUp(folder));
}

void TestProgramFolder::setUpWithoutCjtSaysSoAndMakesNothing()
{
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("chengjiantong/"));
    const QString failure = ProgramFolder::setUp(folder, scratch.filePath(QStringLiteral("bin/cjt")));
    QVERIFY(failure.contains(QStringLiteral("找不到")));
    QVERIFY(!QFileInfo::exists(folder));

    // The program's start shows the reason and still goes on with the folder it located.
    touch(scratch.filePath(QStringLiteral("usr/bin/chengjiantong")));
    touch(scratch.filePath(QStringLiteral("usr/share/chengjiantong/help.html")));
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    ScriptedPrompts prompts;
    const QString opened =
        ProgramFolder::openForProgram(scratch.filePath(QStringLiteral("usr/bin")), prompts);
    qputenv("XDG_DATA_HOME", before);
    QCOMPARE(opened, scratch.filePath(QStringLiteral("data/chengjiantong/")));
    QCOMPARE(prompts.log.size(), 1);
    QVERIFY(prompts.log.first().contains(QStringLiteral("cjt")));
}

// A cjt copied into an installed layout writes to the data home, and --program-folder still decides.
void TestProgramFolder::installedCjtFollowsTheRule()
{
    QTemporaryDir scratch;
    const QString bin = scratch.filePath(QStringLiteral("usr/bin"));
    QDir().mkpath(bin);
    QVERIFY(QFile::copy(QStringLiteral(CJT_EXECUTABLE), bin + QStringLiteral("/cjt")));
    touch(scratch.filePath(QStringLiteral("usr/share/chengjiantong/help.html")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(bin + QStringLiteral("/cjt"), args);
        p.waitForFinished(120000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QCOMPARE(run({QStringLiteral("init")}), 0);
    QVERIFY(QFileInfo::exists(scratch.filePath(QStringLiteral("data/chengjiantong/data/cljdgldb.mdb"))));
    QVERIFY(!QFileInfo::exists(bin + QStringLiteral("/data")));
    QCOMPARE(run({QStringLiteral("init"), QStringLiteral("--program-folder"),
                  scratch.filePath(QStringLiteral("own"))}),
             0);
    QVERIFY(QFileInfo::exists(scratch.filePath(QStringLiteral("own/data/cljdgldb.mdb"))));
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
