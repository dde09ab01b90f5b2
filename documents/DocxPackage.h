#pragma once

#include "DeflateStream.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The zip container of a Word document or template: its parts by name, in the order they were read or
// added. Reading and writing work on bytes in memory; files are written whole through a temporary name.
class DocxPackage
{
public:
    // Throws AppError when the bytes are not a zip file.
    static DocxPackage fromBytes(const QByteArray &zip);
    // Throws AppError naming the file when it cannot be read or is not a zip file.
    static DocxPackage fromFile(const QString &path);

    QStringList partNames() const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }
    QByteArray part(const QString &name) const; // empty when missing
    void setPart(const QString &name, const QByteArray &bytes);
    // A part deflated already, in a file that is copied into the zip as it is when the package is
    // written: a part of any size (a register's rows) costs no memory and is not deflated twice. The
    // file must stay until then.
    void setDeflatedPart(const QString &name, const DeflatedFile &deflated);

    // The zip bytes, "[Content_Types].xml" first, every part deflated and dated `stamp`.
    QByteArray toBytes(const QDateTime &stamp = QDateTime::currentDateTime()) const;
    // Writes the zip through a temporary file and a rename; throws AppError naming the file on failure.
    void writeFile(const QString &path, const QDateTime &stamp = QDateTime::currentDateTime()) const;

private:
    int indexOf(const QString &name) const;

    struct Part
    {
        QString name;
        QByteArray bytes;
        DeflatedFile deflated; // when its path is not empty, the bytes are in this file
    };
    QList<Part> m_parts;
};
