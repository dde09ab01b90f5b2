// Writes the seed corpora of the fuzz targets from files the program itself writes:
//   fuzz_seeds OUT [--package DIR] [--codelists DIR]
// OUT/codelists     the code-list files of DIR (the shipped ones) and the same lists as toCsv writes them
// OUT/controlfile   control files written by buildStream, and the one of the package in DIR
// OUT/diskmarker    markers written by markerFile, and the one of the package in DIR
// OUT/restore       packages cut by buildStream and cutStream (small files; an export database made by
//                   DatabaseFile::create, emptied of its code lists and stored in small pages; the same
//                   with a journal left beside it), and the package in DIR
// A package folder is what `cjt export --to DIR` writes: disk.kbx, the control file and the pieces.

#include "FuzzSupport.h"

#include "app/AppError.h"
#include "app/CodeLists.h"
#include "app/DatabaseFile.h"
#include "exchange/ExchangePackage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <sqlite3.h>

#include <cstdio>

using namespace ExchangePackage;

namespace {

const QDateTime when(QDate(2026, 5, 4), QTime(9, 8, 7));

void seed(const QString &folder, const QByteArray &bytes)
{
    // Named by content, as libFuzzer names its own units.
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    Fuzz::writeFile(folder + QLatin1Char('/') + name, bytes);
}

// Packs a folder as the export does; returns the control file and the pieces, each cut into `parts`
// pieces of about equal size (cutStream's pieces are 1.2 MB, too large to fuzz).
Fuzz::FramedPackage pack(const QString &folder, int parts, quint8 layout)
{
    QTemporaryDir scratch;
    const QString control = scratch.filePath(controlFileName());
    const QString stream = scratch.filePath(streamFileName());
    buildStream(folder, control, stream, when);
    Fuzz::FramedPackage package;
    package.layout = layout;
    package.control = Fuzz::readFile(control);
    const QByteArray bytes = Fuzz::readFile(stream);
    if (parts == 1) {
        // Through cutStream, the way the export makes its one piece.
        cutStream(stream, scratch.filePath(QStringLiteral("InOut")));
        package.pieces << Fuzz::readFile(scratch.filePath(QStringLiteral("InOut/disk1/")) + pieceFileName(1));
        return package;
    }
    const qsizetype step = (bytes.size() + parts - 1) / parts;
    for (int p = 0; p < parts; ++p)
        package.pieces << bytes.mid(p * step, step);
    return package;
}

void exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        Fuzz::fail("seed database", QString::fromUtf8(error));
}

// An export database as DatabaseFile::create makes it, with two achievements, made small enough to fuzz:
// the code lists out and 512-byte pages.
void makeExportDatabase(const QString &path)
{
    DatabaseFile::create(path, DatabaseFile::programPassword());
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    exec(db, "delete from codeb;"
             "insert into Common (ID, 年度, 成果名称) values ('2026-0001', '2026', '甲成果'),"
             " ('2026-0002', '2026', '乙成果');"
             "PRAGMA page_size=512; VACUUM;");
    sqlite3_close(db);
}

// A rollback journal as the engine leaves it when a transaction across two files was cut off after the
// names were recorded: no pages to restore, and the name of the other file's journal at its end.
QByteArray hotJournal(const QString &databasePath, const QByteArray &otherJournal)
{
    const QByteArray db = Fuzz::readFile(databasePath);
    const quint32 pageSize = qFromBigEndian<quint16>(db.constData() + 16) == 1
                                 ? 65536
                                 : qFromBigEndian<quint16>(db.constData() + 16);
    const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    auto u32 = [](quint32 v) {
        QByteArray b(4, Qt::Uninitialized);
        qToBigEndian(v, b.data());
        return b;
    };
    QByteArray journal =
        magic + u32(0) + u32(0x2d5a6b1c) + u32(quint32(db.size() / pageSize)) + u32(512) + u32(pageSize);
    journal.append(512 - journal.size(), '\0');
    quint32 sum = 0;
    for (const char c : otherJournal)
        sum += quint8(c);
    journal +=
        u32(0x40000000 / pageSize + 1) + otherJournal + u32(quint32(otherJournal.size())) + u32(sum) + magic;
    return journal;
}

void codeListSeeds(const QString &out, const QString &folder)
{
    const QString target = out + QStringLiteral("/codelists");
    if (!folder.isEmpty())
        for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.csv")}, QDir::Files))
            seed(target, f.fileName().toUtf8() + '\n' + Fuzz::readFile(f.filePath()));
    for (const CodeLists::List &list : CodeLists::shipped())
        seed(target, list.fileName.toUtf8() + '\n' + CodeLists::toCsv(list));
}

void packageSeeds(const QString &out, const QString &folder)
{
    const QByteArray marker = Fuzz::readFile(folder + QLatin1Char('/') + markerFileName());
    const QByteArray control = Fuzz::readFile(folder + QLatin1Char('/') + controlFileName());
    if (marker.isEmpty() || control.isEmpty())
        Fuzz::fail("not a package folder", folder);
    seed(out + QStringLiteral("/diskmarker"), marker);
    seed(out + QStringLiteral("/controlfile"), control);
    Fuzz::FramedPackage package;
    package.control = control;
    for (int n = 1; QFileInfo::exists(folder + QLatin1Char('/') + pieceFileName(n)); ++n)
        package.pieces << Fuzz::readFile(folder + QLatin1Char('/') + pieceFileName(n));
    seed(out + QStringLiteral("/restore"), Fuzz::frame(package)); // collected in InOut
    package.layout = 0xff;                                        // staged in InOut/diskN
    seed(out + QStringLiteral("/restore"), Fuzz::frame(package));
}

void writtenSeeds(const QString &out)
{
    for (const auto &[disks, disk] : {std::pair{1, 1}, {3, 2}, {12, 12}})
        seed(out + QStringLiteral("/diskmarker"), markerFile(disks, disk));

    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small"));
    Fuzz::writeFile(small + QStringLiteral("/a.dat"), "aa");
    Fuzz::writeFile(small + QStringLiteral("/b.dat"), "bbb");
    Fuzz::writeFile(small + QStringLiteral("/成果.txt"), "成鉴通");
    Fuzz::writeFile(small + QStringLiteral("/empty"), "");
    const QString one = dir.filePath(QStringLiteral("one"));
    Fuzz::writeFile(one + QLatin1Char('/') + QFileInfo(DatabaseFile::exportPath()).fileName(), "abc");
    const QString database = dir.filePath(QStringLiteral("databak"));
    const QString exportDb = database + QLatin1Char('/') + QFileInfo(DatabaseFile::exportPath()).fileName();
    makeExportDatabase(exportDb);
    // The journal names a file outside the package, which the engine would delete once it had rolled
    // the journal back; the fuzz target keeps such a file at outside/sentinel.
    const QString journalled = dir.filePath(QStringLiteral("journalled"));
    QDir().mkpath(journalled);
    QFile::copy(exportDb, journalled + QStringLiteral("/cljdgldb.mdb"));
    Fuzz::writeFile(journalled + QStringLiteral("/cljdgldb.mdb-journal"),
                    hotJournal(exportDb, QByteArrayLiteral("outside/sentinel")));

    for (const QString &folder : {small, one, database, journalled}) {
        const Fuzz::FramedPackage package = pack(folder, 1, 0x03);
        seed(out + QStringLiteral("/controlfile"), package.control);
        seed(out + QStringLiteral("/restore"), Fuzz::frame(package));
    }
    seed(out + QStringLiteral("/restore"), Fuzz::frame(pack(small, 3, 0x05)));
    seed(out + QStringLiteral("/restore"), Fuzz::frame(pack(database, 2, 0x00)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString out, package, codelists;
    bool usage = false;
    while (!args.isEmpty() && !usage) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--package") && !args.isEmpty())
            package = args.takeFirst();
        else if (a == QLatin1String("--codelists") && !args.isEmpty())
            codelists = args.takeFirst();
        else if (out.isEmpty() && !a.startsWith(QLatin1Char('-')))
            out = a;
        else
            usage = true;
    }
    if (usage || out.isEmpty()) {
        std::fputs("usage: fuzz_seeds OUT [--package DIR] [--codelists DIR]\n", stderr);
        return 2;
    }
    try {
        codeListSeeds(out, codelists);
        writtenSeeds(out);
        if (!package.isEmpty())
            packageSeeds(out, package);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const char *target : {"codelists", "controlfile", "diskmarker", "restore"})
        std::printf("%-12s %lld seeds\n", target,
                    qlonglong(Fuzz::entries(out + QLatin1Char('/') + QLatin1String(target)).size()));
    return 0;
}
