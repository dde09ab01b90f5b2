#include "RowDeflater.h"

#include "app/AppError.h"

#include <QDir>

namespace {

// Rows handed over together, and how many such batches may wait: the memory the rows in flight take.
constexpr qsizetype batchRows = 64;
constexpr qsizetype queuedBatches = 4;
// XML gathered before it is deflated, and deflated bytes gathered before they are written.
constexpr qsizetype xmlChunk = qsizetype(1) << 16;

} // namespace

RowDeflater::RowDeflater(RowWriter write)
    : m_write(std::move(write)), m_file(std::make_unique<QTemporaryFile>(
                                     QDir::temp().filePath(QStringLiteral("cjt-rows-XXXXXX.deflate"))))
{
    if (!m_file->open())
        throw AppError(QStringLiteral("无法建立临时文件：") + m_file->errorString());
    m_result.path = m_file->fileName();
    m_batch.reserve(batchRows);
    m_thread = std::thread([this] { work(); });
}

RowDeflater::~RowDeflater()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
}

void RowDeflater::add(const QStringList &cells)
{
    m_batch.append(cells);
    if (m_batch.size() >= batchRows)
        handOver(false);
}

void RowDeflater::handOver(bool lastBatch)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.size() < queuedBatches || !m_failure.isEmpty(); });
    if (!m_failure.isEmpty())
        throw AppError(m_failure);
    if (!m_batch.isEmpty())
        m_queue.append(std::exchange(m_batch, {}));
    m_batch.reserve(batchRows);
    m_noMoreRows = lastBatch;
    lock.unlock();
    m_changed.notify_all();
}

DeflatedFile RowDeflater::finish()
{
    handOver(true);
    m_thread.join();
    if (!m_failure.isEmpty())
        throw AppError(m_failure);
    return m_result;
}

void RowDeflater::work()
{
    try {
        DeflateStream deflate(1); // the fastest level still takes a table's repetitive XML to a twentieth
        QByteArray xml, deflated;
        QStringList pending; // a row is written once it is known whether another follows it
        bool hasPending = false;
        const auto writeDeflated = [&](bool all) {
            if (deflated.size() < xmlChunk && !all)
                return;
            if (m_file->write(deflated) != deflated.size())
                throw AppError(QStringLiteral("无法写入临时文件：") + m_file->errorString());
            deflated.clear();
        };
        for (;;) {
            QList<QStringList> batch;
            bool last = false;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || m_noMoreRows || !m_queue.isEmpty(); });
                if (m_stop)
                    return;
                if (!m_queue.isEmpty())
                    batch = m_queue.takeFirst();
                last = m_noMoreRows && m_queue.isEmpty();
            }
            m_changed.notify_all();
            for (const QStringList &row : std::as_const(batch)) {
                if (hasPending)
                    m_write(xml, pending, false);
                pending = row;
                hasPending = true;
                if (xml.size() >= xmlChunk) {
                    deflate.add(xml, deflated);
                    xml.clear();
                    writeDeflated(false);
                }
            }
            if (last)
                break;
        }
        if (hasPending)
            m_write(xml, pending, true);
        deflate.add(xml, deflated);
        deflate.sync(deflated);
        writeDeflated(true);
        if (!m_file->flush())
            throw AppError(QStringLiteral("无法写入临时文件：") + m_file->errorString());
        m_result.crc = deflate.crc();
        m_result.size = deflate.size();
        m_result.compressedSize = quint64(m_file->size());
    } catch (const AppError &e) {
        const std::lock_guard lock(m_mutex);
        m_failure = e.message();
    } catch (const std::exception &) {
        const std::lock_guard lock(m_mutex);
        m_failure = QStringLiteral("无法生成文档：内存不足。");
    }
    m_changed.notify_all();
}
