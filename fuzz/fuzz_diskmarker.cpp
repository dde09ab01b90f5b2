// Fuzz target: the disk markers, read from a data disk (checkDiskMarker) and from a folder package
// (folderPackageDisks), and their count line (diskCount).
//
// An input is the marker file's bytes. Nothing may crash; and the readers must agree: a marker accepted
// as disk N's is a folder package marker with the same count, and a count prints back as itself.

#include "FuzzSupport.h"

#include "exchange/ExchangePackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = Fuzz::workFolder() + QLatin1Char('/') + ExchangePackage::markerFileName();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Fuzz::writeFile(path, bytes);

    const std::optional<int> folderDisks = ExchangePackage::folderPackageDisks(path);
    for (int disk = 0; disk <= 3; ++disk) {
        const int disks = ExchangePackage::checkDiskMarker(path, disk);
        if (disks != -1 && folderDisks != disks)
            Fuzz::fail("a disk's marker is not read alike as a folder package's",
                       QString::fromLatin1(bytes.toHex()));
    }
    const QStringList lines = ExchangePackage::textLines(bytes);
    for (const QString &line : lines.mid(0, 2)) {
        const std::optional<int> count = ExchangePackage::diskCount(line);
        if (count && ExchangePackage::diskCount(QString::number(*count)) != count)
            Fuzz::fail("a disk count does not read back", line);
    }
    return 0;
}
