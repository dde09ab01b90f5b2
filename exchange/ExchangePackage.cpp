/*
 * Defines the package format and both halves of its handling. On export, buildStream appends a
 * folder's files one after another into one stream and records each name and length in a GBK
 * control file, cutStream splits the stream into numbered pieces in disk subfolders, and
 * markerFile gives each disk its count and number. On import the calls run in order:
 * readControlFile validates the control file, findPieces gathers the pieces, joinPieces checks
 * their total against the listed lengths and concatenates them, and restoreFiles cuts the joined
 * file back into the listed files. The control title and marker tag are shared by writer and
 * reader.
 */
#include "ExchangePackage.h"

#include "app/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>
#include <limits>

namespace ExchangePackage {

namespace {

const QString controlTitle = QStringLiteral("成鉴通数据导出控制文件");
const QString markerTag = QStringLiteral("CLJDGL Disk No.");
// Files are moved in chunks of this size; the cut points do not depend on it.
constexpr qint64 ChunkBytes = 1 << 20;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Copies exactly `bytes` bytes from one open file to another; false on a short read or a failed write.
bool copyBytes(QFileDevice &from, QFileDevice &to, qint64 bytes)
{
    QByteArray buffer;
    while (bytes > 0) {
        buffer = from.read(std::min(bytes, ChunkBytes));
        // An empty read means the source ended before `bytes` were copied, or failed; without this
        // check the loop would never end.
        if (buffer.isEmpty())
            return false;
        if (to.write(buffer) != buffer.size())
            return false;
        bytes -= buffer.size();
    }
    return true;
}

void openForWriting(QFile &file)
{
    // Truncate drops earlier content; Unbuffered sends each write straight to the file, so a full
    // disk shows in write's return value rather than later at close.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw AppError(QStringLiteral("无法建立文件：") + shown(file.fileName()) + QStringLiteral("\n") +
                       file.errorString());
}

// Marked noreturn so that a caller can make it the whole body of an if.
[[noreturn]] void writeFailed(const QFile &file)
{
    throw AppError(QStringLiteral("写入文件时出错，磁盘空间可能不足：") + shown(file.fileName()));
}

} // namespace

QString controlFileName()
{
    return QStringLiteral("_cljdgldbbak.kbx");
}

QString pieceFileName(int n)
{
    return QStringLiteral("cljdgldbbak") + QString::number(n) + QStringLiteral(".kbx");
}

QString markerFileName()
{
    return QStringLiteral("disk.kbx");
}

QString streamFileName()
{
    return QStringLiteral("_cljdgldbBak.tmp");
}

QString joinedFileName()
{
    return QStringLiteral("_cljdgldbBak1.kbx");
}

// Encodes each line as GBK and ends every line, the last included, with a CR LF pair, so two lines
// give two line ends.
QByteArray textFile(const QStringList &lines)
{
    QStringEncoder gbk("GBK");
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += QByteArray(gbk.encode(line));
        bytes += "\r\n";
    }
    return bytes;
}

// Splits on LF or CRLF and drops the one empty element a final line end leaves, so
// textLines(textFile(x)) gives x back for lines without line breaks; empty input gives an empty
// list.
QStringList textLines(const QByteArray &bytes)
{
    QStringDecoder gbk("GBK");
    const QString text = gbk.decode(bytes);
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Always three lines, so the name and length pairs of a control file start at its fourth line,
// where readControlFile begins.
QStringList controlHead(const QDateTime &when)
{
    return {controlTitle, QStringLiteral("该文件对数据库的导出与导入及其重要，请不要删除!!!"),
            when.toString(QStringLiteral("yyyy/M/d H:mm:ss"))};
}

// First line the total number of disks, second the tag followed by this disk's number, in the form
// checkDiskMarker reads.
QByteArray markerFile(int disks, int disk)
{
    return textFile({QString::number(disks), markerTag + QString::number(disk)});
}

// Files are taken in case-insensitive name order and each is appended whole to the stream; its
// name and the bytes actually copied go to the control file in the same order, because
// restoreFiles cuts the stream by these lengths one after another. The control file goes through
// QSaveFile, so a failure leaves no partial one.
QList<Entry> buildStream(const QString &folder, const QString &controlPath, const QString &streamPath,
                         const QDateTime &when,
                         const std::function<void(int, int, const QString &)> &beforeEach)
{
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    QFile stream(streamPath);
    openForWriting(stream);
    QList<Entry> entries;
    QStringList lines = controlHead(when);
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (beforeEach)
            beforeEach(i, int(names.size()), name);
        QFile source(QDir(folder).filePath(name));
        // A file that vanished after the listing is skipped and not listed.
        if (!source.exists())
            continue; // gone since the listing
        if (!source.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取文件：") + shown(source.fileName()));
        qint64 length = 0;
        for (;;) {
            const QByteArray chunk = source.read(ChunkBytes);
            if (chunk.isEmpty())
                break;
            if (stream.write(chunk) != chunk.size())
                writeFailed(stream);
            length += chunk.size();
        }
        // A read error also ends the loop with an empty chunk, so only this check tells it apart
        // from the end of the file.
        if (source.error() != QFileDevice::NoError)
            throw AppError(QStringLiteral("无法读取文件：") + shown(source.fileName()));
        entries.append({name, length});
        lines << name << QString::number(length);
    }
    stream.close();
    QSaveFile control(controlPath);
    const QByteArray text = textFile(lines);
    if (!control.open(QIODevice::WriteOnly) || control.write(text) != text.size() || !control.flush() ||
        !control.commit())
        throw AppError(QStringLiteral("无法写入控制文件：") + shown(controlPath));
    return entries;
}

// Full pieces while at least FullPieceBytes remain, then the remainder, appended even when zero: a
// stream of exactly two full pieces gives {full, full, 0}, and an empty stream gives {0}.
QList<qint64> pieceSizes(qint64 streamLength)
{
    QList<qint64> sizes;
    qint64 rest = streamLength;
    while (rest >= FullPieceBytes) {
        sizes << FullPieceBytes;
        rest -= FullPieceBytes;
    }
    sizes << rest;
    // The block that brought the last piece to the threshold closed it, and the next piece was opened
    // before it was known whether anything was left.
    if (rest >= PieceThreshold)
        sizes << 0;
    return sizes;
}

// Piece n goes to disk<n>/ under the staging folder, one subfolder for each disk; a zero-length
// piece still produces a file. The returned piece count is the disk count.
int cutStream(const QString &streamPath, const QString &stagingFolder)
{
    QFile stream(streamPath);
    if (!stream.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件：") + shown(streamPath));
    const QList<qint64> sizes = pieceSizes(stream.size());
    for (int n = 1; n <= sizes.size(); ++n) {
        const QString disk = QDir(stagingFolder).filePath(QStringLiteral("disk") + QString::number(n));
        if (!QDir().mkpath(disk))
            throw AppError(QStringLiteral("无法建立文件夹：") + shown(disk));
        QFile piece(QDir(disk).filePath(pieceFileName(n)));
        openForWriting(piece);
        if (!copyBytes(stream, piece, sizes.at(n - 1)))
            writeFailed(piece);
    }
    return int(sizes.size());
}

// Accepts a decimal number with optional sign, fraction and exponent, then rounds it: "3" and
// "3e0" give 3, "2.5" gives 2, "3.5" gives 4; text such as "3 disks" is refused.
std::optional<int> diskCount(const QString &line)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(line).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(line.trimmed(), &ok);
    // Far beyond any number of disks: not a marker this program wrote.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    return int(std::nearbyint(value)); // the default rounding mode takes halves to the even neighbour
}

namespace {

// The first two lines of a marker file; nothing when it is missing or not an ordinary file.
std::optional<QStringList> markerLines(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = textLines(file.read(4096));
    if (lines.size() < 2)
        return std::nullopt;
    return lines.mid(0, 2);
}

} // namespace

// Strict form: the second line must be the tag with exactly this disk number. The count is
// returned as written, so zero or a negative count comes back as such.
int checkDiskMarker(const QString &markerPath, int disk)
{
    const std::optional<QStringList> lines = markerLines(markerPath);
    if (!lines)
        return -1;
    const std::optional<int> disks = diskCount(lines->at(0));
    if (!disks || lines->at(1) != markerTag + QString::number(disk))
        return -1;
    return *disks;
}

// Looser form used for a folder: the second line only has to contain the tag, with any number
// after it.
std::optional<int> folderPackageDisks(const QString &markerPath)
{
    const std::optional<QStringList> lines = markerLines(markerPath);
    if (!lines || !lines->at(1).contains(markerTag))
        return std::nullopt;
    return diskCount(lines->at(0));
}

// The disk1/ layout that export stages is tried before a flat copy; the first candidate that
// exists wins.
QString findControlFile(const QString &stagingFolder)
{
    const QDir staging(stagingFolder);
    for (const QString &candidate : {staging.filePath(QStringLiteral("disk1/") + controlFileName()),
                                     staging.filePath(controlFileName())})
        if (QFileInfo::exists(candidate))
            return candidate;
    return QString();
}

namespace {

// Keeps a listed name to a single entry of the target folder: no separator of either kind, no
// control character, and neither "." nor "..".
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

} // namespace

QList<Entry> readControlFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取导出包的控制文件：") + shown(path));
    // Two lines a file for at most MaxFiles files: anything much longer is not a control file.
    if (file.size() > 1024 * 1024)
        throw AppError(QStringLiteral("导出包的控制文件过大，不是成鉴通的控制文件：") + shown(path));
    const QStringList lines = textLines(file.readAll());
    // Of the three head lines only the title is checked, and exactly, after GBK decoding.
    if (lines.size() < 3 || lines.first() != controlTitle)
        throw AppError(
            QStringLiteral("文件“%1”不是成鉴通的数据导出控制文件，这个导出包不能导入。").arg(shown(path)));
    QList<Entry> entries;
    QStringList seen;
    qint64 total = 0;
    // At most 18 digits keeps each length below 10^18, inside qint64, so toLongLong cannot
    // overflow; a sign or spaces are refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    for (qsizetype i = 3; i < lines.size(); i += 2) {
        const QString &name = lines.at(i);
        const int lineNo = int(i) + 1;
        if (!isPlainFileName(name))
            throw AppError(
                QStringLiteral(
                    "控制文件第%1行的文件名“%2”不是单纯的文件名（不能含有文件夹），这个导出包不能导入。")
                    .arg(lineNo)
                    .arg(name));
        // The longest name a Linux file system takes, in the bytes it stores; a longer one could only
        // fail at the restore, after the pieces were joined.
        if (QFile::encodeName(name).size() > 255)
            throw AppError(
                QStringLiteral("控制文件第%1行的文件名“%2”太长，这个导出包不能导入。").arg(lineNo).arg(name));
        if (seen.contains(name))
            throw AppError(QStringLiteral("控制文件第%1行的文件名“%2”重复出现，这个导出包不能导入。")
                               .arg(lineNo)
                               .arg(name));
        if (i + 1 >= lines.size())
            throw AppError(QStringLiteral("控制文件不完整：第%1行的文件“%2”缺少长度，这个导出包不能导入。")
                               .arg(lineNo)
                               .arg(name));
        const QString length = lines.at(i + 1);
        if (!digits.match(length).hasMatch())
            throw AppError(QStringLiteral("控制文件第%1行的文件长度“%2”不是整数，这个导出包不能导入。")
                               .arg(lineNo + 1)
                               .arg(length));
        // Checked before the append, so exactly MaxFiles entries pass and one more is refused.
        if (entries.size() == MaxFiles)
            throw AppError(QStringLiteral("控制文件列出的文件超过%1个，这个导出包不能导入。").arg(MaxFiles));
        // Each length has at most 18 digits, but their sum must fit too: joinPieces compares it with
        // the bytes the pieces hold, and a sum that wrapped round could match them.
        const qint64 bytes = length.toLongLong();
        if (bytes > std::numeric_limits<qint64>::max() - total)
            throw AppError(
                QStringLiteral("控制文件第%1行：列出的文件长度之和超出了范围，这个导出包不能导入。")
                    .arg(lineNo + 1));
        total += bytes;
        seen << name;
        entries.append({name, bytes});
    }
    if (entries.isEmpty())
        throw AppError(QStringLiteral("控制文件没有列出任何文件，这个导出包不能导入。"));
    return entries;
}

// Looks for piece 1, 2 and onward, preferring disk<n>/ over the flat file, and stops at the first
// number found in neither; pieces after a gap are left out, and their bytes are then missing from
// the total joinPieces compares.
QStringList findPieces(const QString &stagingFolder)
{
    const QDir staging(stagingFolder);
    QStringList pieces;
    for (int n = 1;; ++n) {
        const QString inDisk = staging.filePath(QStringLiteral("disk%1/").arg(n) + pieceFileName(n));
        const QString flat = staging.filePath(pieceFileName(n));
        if (QFileInfo::exists(inDisk))
            pieces << inDisk;
        else if (QFileInfo::exists(flat))
            pieces << flat;
        else
            return pieces;
    }
}

void joinPieces(const QStringList &pieces, const QList<Entry> &entries, const QString &joinedPath)
{
    // Cannot overflow: readControlFile refused any list whose sum leaves qint64's range.
    qint64 listed = 0;
    for (const Entry &e : entries)
        listed += e.length;
    qint64 held = 0;
    for (const QString &piece : pieces) {
        const QFileInfo info(piece);
        if (!info.isFile())
            throw AppError(
                QStringLiteral("分卷文件“%1”不是普通文件，这个导出包不能导入。").arg(shown(piece)));
        held += info.size();
    }
    // Sizes are compared before anything is written.
    if (held < listed)
        throw AppError(
            QStringLiteral(
                "导出包不完整：控制文件列出 %1 字节，分卷文件只有 %2 字节。可能缺少或截断了某个分卷文件"
                "（数据盘），这个导出包不能导入。")
                .arg(listed)
                .arg(held));
    if (held > listed)
        throw AppError(
            QStringLiteral("导出包的分卷文件共有 %1 字节，比控制文件列出的 %2 字节多。可能混入了别的导出包的"
                           "分卷文件（数据盘），这个导出包不能导入。")
                .arg(held)
                .arg(listed));
    QFile joined(joinedPath);
    openForWriting(joined);
    for (const QString &piece : pieces) {
        QFile in(piece);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取分卷文件：") + shown(piece));
        if (!copyBytes(in, joined, in.size()))
            writeFailed(joined);
    }
    // A piece that grew or shrank between the size check and the copy shows up here.
    if (joined.size() != listed)
        throw AppError(QStringLiteral("分卷文件在合并时发生了变化，这个导出包不能导入。"));
}

void restoreFiles(const QString &joinedPath, const QList<Entry> &entries, const QString &targetFolder,
                  const std::function<void(int, const QString &)> &beforeEach)
{
    // A listed file of the joined file's name would be written over the stream while it is read.
    const QString joinedName = QFileInfo(joinedPath).fileName();
    // Compared without regard to case, so a name that differs from the joined file's only in case
    // is refused too.
    for (const Entry &e : entries)
        if (e.name.compare(joinedName, Qt::CaseInsensitive) == 0)
            throw AppError(
                QStringLiteral("导出包列出的文件“%1”与导入时合并分卷所用的文件同名，这个导出包不能导入。")
                    .arg(e.name));
    QFile joined(joinedPath);
    if (!joined.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取文件：") + shown(joinedPath));
    // Joined as text: QDir::filePath would take a name that begins with ':' for a path among Qt's
    // resources, outside the folder.
    const QString folder =
        targetFolder.endsWith(QLatin1Char('/')) ? targetFolder : targetFolder + QLatin1Char('/');
    // The joined file is read straight through, each entry taking the next e.length bytes, so the
    // entry order must be the stream's order; an existing file of the same name is truncated and
    // overwritten.
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries.at(i);
        QFile out(folder + e.name);
        if (beforeEach)
            beforeEach(i, out.fileName());
        openForWriting(out);
        if (!copyBytes(joined, out, e.length))
            writeFailed(out);
    }
}

// Writes through QSaveFile, so the target is replaced only by commit and a failed copy leaves any
// earlier file as it was; atEnd also refuses a source that grew during the copy.
bool copyWhole(const QString &from, const QString &to)
{
    QFile in(from);
    if (!QFileInfo(from).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The buffer is emptied and checked before commit, which alone would miss a write that fails then.
    if (!copyBytes(in, out, in.size()) || !in.atEnd() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace ExchangePackage
