#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <memory>

// Raw deflate, as a zip entry holds its data, of bytes given in pieces, with the CRC-32 and the length
// of what it was given.
//
// A stream ended with sync() stops on a byte boundary without a last block, so the blocks of another
// stream may follow it: a zip entry can be put together from pieces deflated apart (the body of a
// document around the rows a thread of their own deflated while they were read). Each piece starts a
// stream of its own, as it must not refer back into bytes it did not see.
class DeflateStream
{
public:
    // `level` as zlib counts it: 1 fastest, 9 smallest.
    explicit DeflateStream(int level);
    ~DeflateStream();
    DeflateStream(const DeflateStream &) = delete;
    DeflateStream &operator=(const DeflateStream &) = delete;

    // Deflates the bytes, appending what is ready to `out`.
    void add(QByteArrayView bytes, QByteArray &out);
    // Ends the stream on a byte boundary; another stream's blocks may follow.
    void sync(QByteArray &out);
    // Ends the stream with its last block.
    void finish(QByteArray &out);

    quint32 crc() const { return m_crc; }
    quint64 size() const { return m_size; }

    // The CRC-32 of bytes A followed by bytes B, from the CRC-32 of each and the length of B.
    static quint32 combinedCrc(quint32 crcA, quint32 crcB, quint64 sizeB);

private:
    void run(int flush, QByteArray &out);

    struct State;
    std::unique_ptr<State> m_state;
    quint32 m_crc = 0;
    quint64 m_size = 0;
};

// A zip entry's data deflated already, in a file: what the entry holds and the file that holds it.
struct DeflatedFile
{
    QString path;
    quint32 crc = 0;
    quint64 size = 0;           // the bytes before deflating
    quint64 compressedSize = 0; // the file's length
};

// The bytes a deflated file holds; empty when it cannot be read or is not what it describes.
QByteArray inflatedFile(const DeflatedFile &deflated);
