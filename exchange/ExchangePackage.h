#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The export package, as files and bytes: no database in here.
//
// A package is the files of the databak folder laid end to end (the stream), cut into numbered pieces of
// a little over 1.2 MB, one per data disk, with a control file that lists the files and their lengths
// and a marker file that numbers each disk. The control file and the marker are GBK text with CR LF
// after every line, as every installation reads and writes them.
//
// Layouts:
//   staged by export   InOut/diskN/cljdgldbbakN.kbx (N = 1 … K), control file in InOut/disk1/
//   data disk N        disk.kbx (K, disk N) and cljdgldbbakN.kbx in the root; disk 1 also the control file
//   folder package     disk.kbx (K, disk 1), the control file and every piece side by side
//   collected          InOut/_cljdgldbbak.kbx and InOut/cljdgldbbakN.kbx side by side
namespace ExchangePackage {

inline constexpr qint64 BlockBytes = 4096;
// A piece is closed after the block that brings it to this many bytes or more ...
inline constexpr qint64 PieceThreshold = 1200000;
// ... so a full piece holds 293 blocks.
inline constexpr qint64 FullPieceBytes = 1200128;
// The most files a control file may list.
inline constexpr int MaxFiles = 4000;

QString controlFileName();    // _cljdgldbbak.kbx
QString pieceFileName(int n); // cljdgldbbakN.kbx
QString markerFileName();     // disk.kbx
QString streamFileName();     // _cljdgldbBak.tmp, the stream export builds in temp/
QString joinedFileName();     // _cljdgldbBak1.kbx, the pieces joined by import in temp/

// Lines as the program writes its text files: GBK, CR LF after every line.
QByteArray textFile(const QStringList &lines);
// The lines of such a file (CR LF or LF), without the empty text after the last line end.
QStringList textLines(const QByteArray &bytes);

// The three head lines of a control file written at the given moment.
QStringList controlHead(const QDateTime &when);
// The marker of data disk `disk` of a package of `disks` disks.
QByteArray markerFile(int disks, int disk);

// One packaged file.
struct Entry
{
    QString name;
    qint64 length = 0;
};

// Builds the control file and the stream from the ordinary files of a folder, in the order of its
// listing (by name, letter case ignored). beforeEach(index, count, name) runs before each file is read.
// A file that vanished after the listing is left out. Throws AppError when a file cannot be read or
// written. Returns the files packed.
QList<Entry>
buildStream(const QString &folder, const QString &controlPath, const QString &streamPath,
            const QDateTime &when,
            const std::function<void(int index, int count, const QString &name)> &beforeEach = {});

// The sizes of the pieces a stream of the given length is cut into: full pieces, then the rest; a rest
// that reached the threshold is followed by one empty piece, and an empty stream is one empty piece.
QList<qint64> pieceSizes(qint64 streamLength);
// Cuts the stream into stagingFolder/diskN/cljdgldbbakN.kbx, making the folders; returns the number of
// pieces K. Throws AppError when a piece cannot be written.
int cutStream(const QString &streamPath, const QString &stagingFolder);

// Line 1 of a marker read as a number of disks: a decimal number (a fraction is accepted) rounded to
// the nearest whole number, halves to the even one. Nothing when it is not a number.
std::optional<int> diskCount(const QString &line);
// Validates the marker file of data disk `disk`: line 1 a number, line 2 exactly "CLJDGL Disk No." and
// the disk's number. The number of disks K, or -1 when the file is missing or not this disk's marker.
int checkDiskMarker(const QString &markerPath, int disk);
// The marker of a folder package: line 1 a number and "CLJDGL Disk No." anywhere in line 2 (the disk
// number is not compared). The number of disks, or nothing when the marker is missing or invalid.
std::optional<int> folderPackageDisks(const QString &markerPath);

// Restoring from the staging folder:
// the control file, InOut/disk1/ before InOut/ itself; empty text when neither holds one;
QString findControlFile(const QString &stagingFolder);
// the files a control file lists, each name a plain file name and each length a whole number; throws
// AppError saying which line is wrong;
QList<Entry> readControlFile(const QString &path);
// the pieces, looked up one number at a time (InOut/diskN/ before InOut/), up to the first number with
// neither;
QStringList findPieces(const QString &stagingFolder);
// joins the pieces into one file after checking that together they hold exactly the listed bytes
// (a missing, short or extra piece is refused with AppError);
void joinPieces(const QStringList &pieces, const QList<Entry> &entries, const QString &joinedPath);
// cuts the joined stream back into the listed files inside targetFolder; fileDone(index, path) after
// each file. Throws AppError when a file cannot be written.
void restoreFiles(const QString &joinedPath, const QList<Entry> &entries, const QString &targetFolder,
                  const std::function<void(int index, const QString &path)> &beforeEach = {});

// Copies a file whole: through a temporary name beside the target, which replaces a file of the same
// name only when every byte was written. False when the source cannot be read (or is not an ordinary
// file) or the target cannot be written.
bool copyWhole(const QString &from, const QString &to);

} // namespace ExchangePackage
