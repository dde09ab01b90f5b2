#pragma once

#include <QString>

// One running program per program folder. Whoever writes the live database — the program for as long as
// it runs, a cjt command that writes for as long as it works — holds an exclusive lock on the file
// data/cljdgldb.mdb.lock beside it. The lock is the system's (flock): it goes with the process, so a
// program that crashed or was killed never leaves a stale lock behind, and the file itself stays.
class ProgramLock
{
public:
    enum class Outcome {
        Taken,         // this object holds the lock now
        HeldElsewhere, // another program or command holds it
        Unavailable,   // there is no lock file and none can be made (no data folder, a read-only one)
    };

    explicit ProgramLock(const QString &programFolder);
    ~ProgramLock(); // releases the lock
    ProgramLock(const ProgramLock &) = delete;
    ProgramLock &operator=(const ProgramLock &) = delete;

    // Tries once and never waits. Taking a lock already held by this object changes nothing.
    Outcome take();
    bool isHeld() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }

    // For commands that write: takes the lock or throws AppError with busyMessage(). A folder where no
    // lock file can be made is let through: no database file there can be written either, and opening
    // it says why.
    void takeForWriting();

    static QString lockPath(const QString &programFolder); // <folder>/data/cljdgldb.mdb.lock
    // True while an object of this process holds the folder's lock: clean-ups that must not run beside
    // another writer (PendingLists::settle) run only then.
    static bool isHeldHere(const QString &programFolder);
    // What a second start of the program says.
    static QString runningMessage();
    // What a writing command says when the lock is held.
    static QString busyMessage();

private:
    QString m_path;
    int m_fd = -1;
};
