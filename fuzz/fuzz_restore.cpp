// Fuzz target: the package restore, as an import runs it, pieces and control file in, files out:
// findControlFile, readControlFile, findPieces, joinPieces and restoreFiles over the staging folder
// InOut, then the check of the restored database against a live database made once per process.
//
// An input is one package framed as Fuzz::frame() writes it. A hostile package must be refused with
// AppError; it must never crash, leak, write or delete anything outside the scratch folder temp, touch
// the live database, or restore files other than the listed ones with the listed bytes.

#include "FuzzSupport.h"

#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/Statement.h"
#include "exchange/ExchangePackage.h"
#include "exchange/PackageMerge.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include <cstring>

using namespace ExchangePackage;

namespace {

// The work folder holds the program folder and, beside it, a file no package may reach.
struct Places
{
    QString root, program, staging, temp, live, sentinel;
};

Places g;
sqlite3_vfs *g_engine = nullptr; // SQLite's own file system layer
sqlite3_vfs g_guard;             // the same, refusing to write or delete outside temp
QString g_outsideStamp;

QString absolute(const char *name)
{
    return QDir::cleanPath(QFileInfo(QString::fromUtf8(name)).absoluteFilePath());
}

bool inside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

bool isLiveSideFile(const QString &path)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        if (path == g.live + QLatin1String(suffix))
            return true;
    return false;
}

int guardOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (name && (flags & (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_DELETEONCLOSE))) {
        const QString path = absolute(name);
        if (!inside(path, g.temp) && path != g.live && !isLiveSideFile(path))
            Fuzz::fail("the engine opened a file outside temp for writing", path);
    }
    return g_engine->xOpen(g_engine, name, file, flags, outFlags);
}

int guardDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    const QString path = absolute(name);
    if (!inside(path, g.temp) && !isLiveSideFile(path))
        Fuzz::fail("the engine deleted a file outside temp", path);
    return g_engine->xDelete(g_engine, name, syncDir);
}

QString stamp(const QString &path)
{
    const QFileInfo info(path);
    return QStringLiteral("%1 %2 %3")
        .arg(info.exists())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

QString outsideStamp()
{
    return Fuzz::entries(g.root).join(QLatin1Char(',')) + QLatin1Char('|') +
           Fuzz::entries(g.program).join(QLatin1Char(',')) + QLatin1Char('|') +
           Fuzz::entries(g.program + QStringLiteral("/data")).join(QLatin1Char(',')) + QLatin1Char('|') +
           stamp(g.live) + QLatin1Char('|') + stamp(g.sentinel) + QLatin1Char('|') +
           QString::fromLatin1(Fuzz::readFile(g.sentinel));
}

Connection *g_live = nullptr;

void setUp()
{
    g.root = Fuzz::workFolder();
    g.program = g.root + QStringLiteral("/program");
    g.staging = g.program + QStringLiteral("/InOut");
    g.temp = g.program + QStringLiteral("/temp");
    g.live = g.program + QLatin1Char('/') + DatabaseFile::livePath();
    g.sentinel = g.root + QStringLiteral("/outside/sentinel");
    Fuzz::writeFile(g.sentinel, "not part of any package\n");
    DatabaseFile::create(g.live, DatabaseFile::programPassword());
    g_live = new Connection;
    g_live->setConnectionString(ConnectionString::forFile(g.live, DatabaseFile::programPassword()));
    g_live->open();
    Fuzz::resetFolder(g.staging);
    Fuzz::resetFolder(g.temp);

    g_engine = sqlite3_vfs_find(nullptr);
    std::memcpy(&g_guard, g_engine, sizeof g_guard);
    g_guard.zName = "cjt-fuzz-guard";
    g_guard.pNext = nullptr;
    g_guard.xOpen = guardOpen;
    g_guard.xDelete = guardDelete;
    sqlite3_vfs_register(&g_guard, 1);
    g_outsideStamp = outsideStamp();
}

// Writes the framed package into InOut as the layout byte says.
void stage(const Fuzz::FramedPackage &package)
{
    const QString control = (package.layout & 1) ? QStringLiteral("/disk1/") : QStringLiteral("/");
    Fuzz::writeFile(g.staging + control + controlFileName(), package.control);
    for (int n = 1; n <= package.pieces.size(); ++n) {
        const bool inDisk = n <= 7 && (package.layout & (1 << n));
        const QString folder = inDisk ? QStringLiteral("/disk%1/").arg(n) : QStringLiteral("/");
        Fuzz::writeFile(g.staging + folder + pieceFileName(n), package.pieces.at(n - 1));
    }
}

QString listing(const QList<Entry> &entries)
{
    QStringList lines;
    for (const Entry &e : entries)
        lines << e.name + QLatin1Char(' ') + QString::number(e.length);
    return lines.join(QLatin1Char('\n'));
}

void restore()
{
    const QString control = findControlFile(g.staging);
    if (control.isEmpty())
        Fuzz::fail("the staged control file was not found");
    QList<Entry> entries;
    QStringList pieces;
    const QString joined = g.temp + QLatin1Char('/') + joinedFileName();
    try {
        entries = readControlFile(control);
        pieces = findPieces(g.staging);
        joinPieces(pieces, entries, joined);
    } catch (const AppError &) {
        return;
    }

    // Joined: the pieces in their order, exactly the listed bytes.
    QByteArray stream;
    for (const QString &piece : pieces)
        stream += Fuzz::readFile(piece);
    qint64 listed = 0;
    for (const Entry &e : entries)
        listed += e.length;
    if (Fuzz::readFile(joined) != stream || stream.size() != listed)
        Fuzz::fail("the joined file is not the pieces' bytes", listing(entries));

    // restoreFiles may still refuse the list, but only before it writes anything; once it writes, what
    // could go wrong lies on the disk, and the package must come out whole.
    int written = 0;
    try {
        restoreFiles(joined, entries, g.temp, [&](int, const QString &) { ++written; });
    } catch (const AppError &e) {
        if (written > 0 || Fuzz::readFile(joined) != stream)
            Fuzz::fail("the restore failed after it began writing",
                       e.message() + QLatin1Char('\n') + listing(entries));
        return;
    }
    QStringList expected{joinedFileName()};
    qint64 offset = 0;
    for (const Entry &e : entries) {
        const QString path = g.temp + QLatin1Char('/') + e.name;
        if (Fuzz::readFile(path) != stream.mid(offset, e.length) || QFileInfo(path).size() != e.length)
            Fuzz::fail("a restored file does not hold its listed bytes", e.name);
        offset += e.length;
        expected << e.name;
    }
    expected.sort();
    expected.removeDuplicates();
    QStringList present = Fuzz::entries(g.temp);
    present.sort();
    if (present != expected)
        Fuzz::fail("temp holds other files than the listed ones",
                   present.join(QLatin1Char(',')) + QStringLiteral("\n") + listing(entries));

    const QString restored = g.temp + QLatin1Char('/') + QFileInfo(DatabaseFile::livePath()).fileName();
    if (!QFileInfo(restored).isFile())
        return;
    try {
        PackageMerge::checkRestoredDatabase(restored, g_live);
    } catch (const AppError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Fuzz::InWorkFolder inWorkFolder;
    static const bool ready = (setUp(), true);
    (void)ready;
    Fuzz::resetFolder(g.staging);
    Fuzz::resetFolder(g.temp);
    stage(Fuzz::unframe(data, size));
    restore();

    // Nothing outside temp and InOut changed, and the live connection is as it was.
    const QString now = outsideStamp();
    if (now != g_outsideStamp)
        Fuzz::fail("something outside temp changed", g_outsideStamp + QStringLiteral("\n") + now);
    Statement attached(
        g_live,
        QStringLiteral("select count(*) from pragma_database_list where name not in ('main', 'temp')"));
    if (!attached.step() || attached.int64(0) != 0)
        Fuzz::fail("a database stayed attached to the live connection");
    return 0;
}
