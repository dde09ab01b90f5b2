#include "DeflateStream.h"

#include "app/AppError.h"

#include <QFile>
#include <zlib.h>

struct DeflateStream::State
{
    z_stream z{};
};

DeflateStream::DeflateStream(int level) : m_state(std::make_unique<State>())
{
    // Negative window bits: raw deflate, without the zlib header and trailer a zip entry does not have.
    if (deflateInit2(&m_state->z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw AppError(QStringLiteral("无法生成文档：压缩程序不能启动。"));
}

DeflateStream::~DeflateStream()
{
    deflateEnd(&m_state->z);
}

void DeflateStream::run(int flush, QByteArray &out)
{
    z_stream &z = m_state->z;
    char buffer[1 << 15];
    do {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        const int result = deflate(&z, flush);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw AppError(QStringLiteral("无法生成文档：压缩失败。"));
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    } while (z.avail_out == 0 || z.avail_in > 0);
}

void DeflateStream::add(QByteArrayView bytes, QByteArray &out)
{
    // zlib counts in 32 bits: very large pieces go in slices.
    constexpr qsizetype slice = qsizetype(1) << 30;
    for (qsizetype at = 0; at < bytes.size(); at += slice) {
        const QByteArrayView piece = bytes.sliced(at, qMin(slice, bytes.size() - at));
        const auto *data = reinterpret_cast<const Bytef *>(piece.data());
        m_crc = quint32(crc32(m_crc, data, uInt(piece.size())));
        m_size += quint64(piece.size());
        m_state->z.next_in = const_cast<Bytef *>(data);
        m_state->z.avail_in = uInt(piece.size());
        run(Z_NO_FLUSH, out);
    }
}

void DeflateStream::sync(QByteArray &out)
{
    run(Z_SYNC_FLUSH, out);
}

void DeflateStream::finish(QByteArray &out)
{
    run(Z_FINISH, out);
}

quint32 DeflateStream::combinedCrc(quint32 crcA, quint32 crcB, quint64 sizeB)
{
    return quint32(crc32_combine(crcA, crcB, z_off_t(sizeB)));
}

QByteArray inflatedFile(const DeflatedFile &deflated)
{
    QFile file(deflated.path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray in = file.readAll();
    QByteArray out(qsizetype(deflated.size), Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole ||
        quint32(crc32(0, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size()))) != deflated.crc)
        return {};
    return out;
}
