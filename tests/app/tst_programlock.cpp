// One running program per program folder: the lock beside the database, held by one object at a time,
// gone with a process that was killed, not passed on to programs started from the holder.

#include "app/AppError.h"
#include "app/ProgramLock.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestProgramLock : public QObject
{
    Q_OBJECT
private slots:
    void oneHolderAtATime();
    void killedHolderLeavesNoLock();
    void startedProgramsDoNotInheritIt();
    void folderWithoutDataIsLetThrough();
};

void TestProgramLock::oneHolderAtATime()
{
    TestProgramFolder folder;
    auto first = std::make_unique<ProgramLock>(folder.path());
    QCOMPARE(first->take(), ProgramLock::Outcome::Taken);
    QCOMPARE(first->take(), ProgramLock::Outcome::Taken); // again by the holder: nothing changes
    QVERIFY(ProgramLock::isHeldHere(folder.path()));
    QCOMPARE(first->path(), folder.path() + QStringLiteral("data/cljdgldb.mdb.lock"));

    ProgramLock second(folder.path());
    QCOMPARE(second.take(), ProgramLock::Outcome::HeldElsewhere);
    QVERIFY(!second.isHeld());
    try {
        second.takeForWriting();
        QFAIL("a writing command went on beside the holder");
    } catch (const AppError &e) {
        QCOMPARE(e.message(), ProgramLock::busyMessage());
        QVERIFY(e.message().startsWith(QStringLiteral("成鉴通已经在运行")));
    }

    first.reset();
    QVERIFY(!ProgramLock::isHeldHere(folder.path()));
    QCOMPARE(second.take(), ProgramLock::Outcome::Taken);
    QVERIFY(QFileInfo::exists(second.path())); // the file stays; only the lock goes
}

void TestProgramLock::killedHolderLeavesNoLock()
{
    TestProgramFolder folder;
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ProgramLock lock(folder.path());
        const char taken = lock.take() == ProgramLock::Outcome::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        for (;;)
            ::pause();
    }
    char taken = 0;
    QCOMPARE(::read(ready[0], &taken, 1), ssize_t(1));
    QCOMPARE(taken, 'y');
    ProgramLock lock(folder.path());
    QCOMPARE(lock.take(), ProgramLock::Outcome::HeldElsewhere);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QCOMPARE(lock.take(), ProgramLock::Outcome::Taken);
    ::close(ready[0]);
    ::close(ready[1]);
}

// The program hands documents to other applications, which may run on after it ended: they must not keep
// the folder locked.
void TestProgramLock::startedProgramsDoNotInheritIt()
{
    TestProgramFolder folder;
    auto lock = std::make_unique<ProgramLock>(folder.path());
    QCOMPARE(lock->take(), ProgramLock::Outcome::Taken);
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(other.waitForStarted());
    lock.reset();
    ProgramLock next(folder.path());
    QCOMPARE(next.take(), ProgramLock::Outcome::Taken);
    other.kill();
    other.waitForFinished();
}

void TestProgramLock::folderWithoutDataIsLetThrough()
{
    QTemporaryDir empty;
    ProgramLock lock(empty.path());
    QCOMPARE(lock.take(), ProgramLock::Outcome::Unavailable);
    lock.takeForWriting(); // opening the database will say that it is missing
    QVERIFY(!lock.isHeld());
    QVERIFY(!QFileInfo::exists(empty.filePath(QStringLiteral("data"))));
}

QTEST_GUILESS_MAIN(TestProgramLock)
#include "tst_programlock.moc"
