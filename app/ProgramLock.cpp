#include "ProgramLock.h"

#include "AppError.h"
#include "DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The lock files this process holds (one thread uses the locks).
QSet<QString> &heldHere()
{
    static QSet<QString> held;
    return held;
}

} // namespace

ProgramLock::ProgramLock(const QString &programFolder) : m_path(lockPath(programFolder)) {}

ProgramLock::~ProgramLock()
{
    if (m_fd < 0)
        return;
    heldHere().remove(m_path);
    ::close(m_fd); // closing the last descriptor of the file releases the lock
}

QString ProgramLock::lockPath(const QString &programFolder)
{
    return QDir::cleanPath(
        QDir(programFolder).absoluteFilePath(DatabaseFile::livePath() + QStringLiteral(".lock")));
}

bool ProgramLock::isHeldHere(const QString &programFolder)
{
    return heldHere().contains(lockPath(programFolder));
}

QString ProgramLock::runningMessage()
{
    return QStringLiteral(
        "成鉴通已经在运行。\n同一个程序文件夹只能运行一个成鉴通，请切换到已经打开的成鉴通窗口。");
}

QString ProgramLock::busyMessage()
{
    return QStringLiteral("成鉴通已经在运行，或另一条 cjt 命令正在写这个程序文件夹的数据库，没有做任何改动。"
                          "请先退出成鉴通（或等那条命令结束）后再试。");
}

ProgramLock::Outcome ProgramLock::take()
{
    if (m_fd >= 0)
        return Outcome::Taken;
    const QByteArray name = QFile::encodeName(m_path);
    // Close-on-exec: a program started from here (the application a document opens in) must not
    // inherit the lock and keep it after the program ended.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC); // a lock needs no write access
    if (fd < 0)
        return Outcome::Unavailable;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    }
    m_fd = fd;
    heldHere().insert(m_path);
    return Outcome::Taken;
}

void ProgramLock::takeForWriting()
{
    if (take() == Outcome::HeldElsewhere)
        throw AppError(busyMessage());
}
