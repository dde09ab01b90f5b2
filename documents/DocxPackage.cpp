#include "DocxPackage.h"

#include "app/AppError.h"
#include "app/WholeFile.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <zip.h>

namespace {

const QString contentTypesPart = QStringLiteral("[Content_Types].xml");

struct ZipDiscard
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

struct SourceFree
{
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFree>;

QString zipReason(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// A source for libzip that hands over a deflated file as it is: its statistics name the method, the
// CRC and both lengths, so libzip copies the data instead of deflating it again.
struct DeflatedSource
{
    DeflatedFile deflated;
    QFile file;
    zip_error_t error;

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *s = static_cast<DeflatedSource *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            s->file.setFileName(s->deflated.path);
            if (s->file.open(QIODevice::ReadOnly))
                return 0;
            zip_error_set(&s->error, ZIP_ER_OPEN, 0);
            return -1;
        case ZIP_SOURCE_READ: {
            const qint64 read = s->file.read(static_cast<char *>(data), qint64(length));
            if (read >= 0)
                return read;
            zip_error_set(&s->error, ZIP_ER_READ, 0);
            return -1;
        }
        case ZIP_SOURCE_CLOSE:
            s->file.close();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
            st->size = s->deflated.size;
            st->comp_size = s->deflated.compressedSize;
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = s->deflated.crc;
            return sizeof *st;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

} // namespace

DocxPackage DocxPackage::fromBytes(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        throw AppError(QStringLiteral("无法读取文档：") + zipReason(&error));
    ZipHandle zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        zip_source_free(source);
        const QString reason = zipReason(&error);
        zip_error_fini(&error);
        throw AppError(QStringLiteral("不是有效的Word文档（zip格式错误：%1）。").arg(reason));
    }
    DocxPackage package;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw AppError(QStringLiteral("不是有效的Word文档：无法读取其中的第%1个部分。").arg(i + 1));
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder entry
        if (st.size > quint64(256) * 1024 * 1024)
            throw AppError(QStringLiteral("不是有效的Word文档：部分“%1”过大。").arg(name));
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(zip.get(), zip_uint64_t(i), 0);
        const zip_int64_t read = file ? zip_fread(file, data.data(), st.size) : -1;
        if (file)
            zip_fclose(file);
        if (read != zip_int64_t(st.size))
            throw AppError(QStringLiteral("不是有效的Word文档：部分“%1”已损坏。").arg(name));
        package.m_parts.append({name, data, {}});
    }
    return package;
}

DocxPackage DocxPackage::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path));
    try {
        return fromBytes(f.readAll());
    } catch (const AppError &e) {
        throw AppError(QDir::toNativeSeparators(path) + QStringLiteral("：") + e.message());
    }
}

QStringList DocxPackage::partNames() const
{
    QStringList names;
    for (const Part &p : m_parts)
        names << p.name;
    return names;
}

int DocxPackage::indexOf(const QString &name) const
{
    for (int i = 0; i < m_parts.size(); ++i)
        if (m_parts.at(i).name == name)
            return i;
    return -1;
}

QByteArray DocxPackage::part(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        return {};
    const Part &p = m_parts.at(i);
    return p.deflated.path.isEmpty() ? p.bytes : inflatedFile(p.deflated);
}

void DocxPackage::setPart(const QString &name, const QByteArray &bytes)
{
    const int i = indexOf(name);
    if (i < 0)
        m_parts.append({name, bytes, {}});
    else
        m_parts[i] = {name, bytes, {}};
}

void DocxPackage::setDeflatedPart(const QString &name, const DeflatedFile &deflated)
{
    const int i = indexOf(name);
    if (i < 0)
        m_parts.append({name, {}, deflated});
    else
        m_parts[i] = {name, {}, deflated};
}

QByteArray DocxPackage::toBytes(const QDateTime &stamp) const
{
    zip_error_t error;
    zip_error_init(&error);
    SourceHandle target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
        throw AppError(QStringLiteral("无法生成文档：") + zipReason(&error));
    zip_t *zip = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!zip)
        throw AppError(QStringLiteral("无法生成文档：") + zipReason(&error));
    zip_source_keep(target.get()); // the bytes are read from it after the archive is closed
    ZipHandle guard(zip);

    // Word and other readers expect the content types first.
    QList<int> order;
    const int types = indexOf(contentTypesPart);
    if (types >= 0)
        order << types;
    for (int i = 0; i < m_parts.size(); ++i)
        if (i != types)
            order << i;
    const time_t mtime = time_t(stamp.toSecsSinceEpoch());
    for (int i : order) {
        const Part &part = m_parts.at(i);
        const QByteArray name = part.name.toUtf8();
        const QByteArray &data = part.bytes; // stays alive until zip_close
        zip_source_t *s = nullptr;
        if (part.deflated.path.isEmpty()) {
            s = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        } else {
            auto *state = new DeflatedSource{part.deflated, {}, {}};
            zip_error_init(&state->error);
            s = zip_source_function(zip, &DeflatedSource::callback, state);
            if (!s) {
                zip_error_fini(&state->error);
                delete state;
            }
        }
        if (!s)
            throw AppError(QStringLiteral("无法生成文档：") + QString::fromLocal8Bit(zip_strerror(zip)));
        const zip_int64_t index = zip_file_add(zip, name.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(s);
            throw AppError(QStringLiteral("无法生成文档：") + QString::fromLocal8Bit(zip_strerror(zip)));
        }
        // A deflated part keeps its method and level: setting one would have libzip deflate it again.
        if (part.deflated.path.isEmpty())
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        zip_file_set_mtime(zip, zip_uint64_t(index), mtime, 0);
    }
    if (zip_close(zip) != 0)
        throw AppError(QStringLiteral("无法生成文档：") + QString::fromLocal8Bit(zip_strerror(zip)));
    (void)guard.release();

    QByteArray out;
    if (zip_source_open(target.get()) != 0)
        throw AppError(QStringLiteral("无法生成文档：读取压缩结果失败。"));
    zip_source_seek(target.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target.get());
    zip_source_seek(target.get(), 0, SEEK_SET);
    out.resize(qsizetype(size));
    const zip_int64_t read = zip_source_read(target.get(), out.data(), zip_uint64_t(size));
    zip_source_close(target.get());
    if (read != size)
        throw AppError(QStringLiteral("无法生成文档：读取压缩结果失败。"));
    return out;
}

void DocxPackage::writeFile(const QString &path, const QDateTime &stamp) const
{
    const QString failure = WholeFile::write(path, toBytes(stamp));
    if (!failure.isEmpty())
        throw AppError(QStringLiteral("无法保存文件：") + QDir::toNativeSeparators(path) +
                       QStringLiteral("（") + failure + QStringLiteral("）"));
}
