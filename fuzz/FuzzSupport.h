#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: a private work folder, files made from fuzz input, and the one way to
// turn a silent fault into a crash that libFuzzer keeps.
namespace Fuzz {

// Stops the process with the reason on stderr; libFuzzer records the input as a crash.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

// The private folder of this process under $TMPDIR, made on first use. Ends without '/'.
QString workFolder();
// The work folder as the current directory while this lives, so a relative path taken from an input
// resolves inside it; libFuzzer's own relative paths work again once it is gone.
class InWorkFolder
{
public:
    InWorkFolder();
    ~InWorkFolder();
    InWorkFolder(const InWorkFolder &) = delete;
    InWorkFolder &operator=(const InWorkFolder &) = delete;

private:
    QString m_before;
};

void writeFile(const QString &path, const QByteArray &bytes); // the folders are made as needed
QByteArray readFile(const QString &path);                     // empty when it cannot be read
// Removes a folder with everything in it and makes it again, empty.
void resetFolder(const QString &path);
// The names in a folder (files and folders, hidden ones too), sorted.
QStringList entries(const QString &folder);

// A package as one fuzz input: a layout byte, the control file, then each piece after a separator.
// Bit 0 of the layout puts the control file in InOut/disk1/ (else InOut/ itself); bit n (1 … 7) puts
// piece n in InOut/diskN/ (else InOut/ itself); later pieces go to InOut/.
inline constexpr char PieceSeparator[] = "--piece--";
struct FramedPackage
{
    quint8 layout = 0;
    QByteArray control;
    QList<QByteArray> pieces;
};
FramedPackage unframe(const uint8_t *data, size_t size);
QByteArray frame(const FramedPackage &package);

// A code-list input: the file name on the first line, the file's bytes after it.
struct NamedFile
{
    QString name;
    QByteArray content;
};
NamedFile splitNamedFile(const uint8_t *data, size_t size);

} // namespace Fuzz
