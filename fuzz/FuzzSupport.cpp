/*
 * Helpers shared by the fuzz targets: fail() aborts with a reason, workFolder() makes one
 * temporary folder per process and caches its path, InWorkFolder switches the current directory
 * there and back, and small file helpers wrap QFile and QDir. unframe() and frame() split and join
 * the framed package format; splitNamedFile() splits an input at its first newline.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Fuzz {

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "\n==== fuzz check failed: %s\n%s\n", what, detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

QString workFolder()
{
    // Held in a static so the folder is not removed when the first call returns; it lives until
    // static destruction.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/cjt-fuzz-XXXXXX"));
        if (!dir->isValid())
            fail("no work folder", dir->errorString());
        // Canonical, so symlinks in the temp path are resolved before others build paths on it.
        path = QFileInfo(dir->path()).canonicalFilePath();
    }
    return path;
}

InWorkFolder::InWorkFolder() : m_before(QDir::currentPath())
{
    if (!QDir::setCurrent(workFolder()))
        fail("cannot enter the work folder", workFolder());
}

InWorkFolder::~InWorkFolder()
{
    if (!QDir::setCurrent(m_before))
        fail("cannot return from the work folder", m_before);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as failure, so an input's file is never partly written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("cannot write a file of the input", path);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void resetFolder(const QString &path)
{
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        fail("cannot empty a folder", path);
    if (!QDir().mkpath(path))
        fail("cannot make a folder", path);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

FramedPackage unframe(const uint8_t *data, size_t size)
{
    FramedPackage package;
    if (size == 0)
        return package;
    package.layout = data[0];
    // Safe because size is at least 1 here.
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const QByteArray separator(PieceSeparator);
    qsizetype from = 0;
    bool first = true;
    for (;;) {
        const qsizetype at = rest.indexOf(separator, from);
        // Example: rest "ab--piece--cd--piece--" gives control "ab" and pieces "cd" and "" (a
        // trailing separator yields an empty last piece); an empty rest gives an empty control and
        // no pieces.
        const QByteArray part = rest.mid(from, at < 0 ? -1 : at - from);
        if (first)
            package.control = part;
        else
            package.pieces << part;
        first = false;
        if (at < 0)
            return package;
        from = at + separator.size();
    }
}

QByteArray frame(const FramedPackage &package)
{
    QByteArray bytes(1, char(package.layout));
    bytes += package.control;
    for (const QByteArray &piece : package.pieces)
        bytes += PieceSeparator + piece;
    return bytes;
}

NamedFile splitNamedFile(const uint8_t *data, size_t size)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype end = all.indexOf('\n');
    if (end < 0)
        return {QString::fromUtf8(all), QByteArray()};
    return {QString::fromUtf8(all.left(end)), all.mid(end + 1)};
}

} // namespace Fuzz
