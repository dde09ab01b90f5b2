// Fuzz target: the control file reader of the package restore.
//
// An input is the control file's bytes. The reader either refuses it with AppError or lists files the
// restore can write safely: each a plain file name of at most 255 bytes, none twice, at most MaxFiles
// of them, with lengths that add up without overflowing.

#include "FuzzSupport.h"

#include "app/AppError.h"
#include "exchange/ExchangePackage.h"

#include <QFile>
#include <QSet>

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = Fuzz::workFolder() + QLatin1Char('/') + ExchangePackage::controlFileName();
    Fuzz::writeFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QList<ExchangePackage::Entry> entries;
    try {
        entries = ExchangePackage::readControlFile(path);
    } catch (const AppError &) {
        return 0;
    }
    if (entries.isEmpty() || entries.size() > ExchangePackage::MaxFiles)
        Fuzz::fail("a control file with no files or too many files was accepted");
    QSet<QString> names;
    qint64 total = 0;
    for (const ExchangePackage::Entry &e : entries) {
        const bool plain = !e.name.isEmpty() && e.name != QLatin1String(".") &&
                           e.name != QLatin1String("..") && !e.name.contains(QLatin1Char('/')) &&
                           !e.name.contains(QLatin1Char('\\')) && !e.name.contains(QChar(0)) &&
                           QFile::encodeName(e.name).size() <= 255;
        if (!plain)
            Fuzz::fail("a name that is not a plain file name was accepted", e.name);
        if (names.contains(e.name))
            Fuzz::fail("a name was accepted twice", e.name);
        names.insert(e.name);
        if (e.length < 0 || e.length > std::numeric_limits<qint64>::max() - total)
            Fuzz::fail("the listed lengths overflow", e.name + QLatin1Char(' ') + QString::number(e.length));
        total += e.length;
    }
    return 0;
}
