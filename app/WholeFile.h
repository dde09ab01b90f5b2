#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace WholeFile {

// Writes the bytes to a file as a whole: through a temporary file in the same folder, which takes the
// file's place only when every byte was written. A full disk or a folder that cannot be written leaves
// the earlier file, or none. Returns why the file could not be written; empty text when it was.
inline QString write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // QSaveFile::commit does not notice a write that fails when it empties its buffer (a full disk)
    // and would put the short file in place: the buffer is emptied and checked first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return QStringLiteral("文件没有写完，磁盘空间可能不足");
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace WholeFile
