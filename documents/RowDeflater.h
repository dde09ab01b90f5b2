#pragma once

#include "DeflateStream.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryFile>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The rows of a streamed table, made into XML, deflated and written to a temporary file by a thread of
// their own while the caller reads the next rows: a register of a whole year then takes about the time
// of its reads, and the memory of a few hundred rows.
//
// The file holds the rows' raw deflate ended on a byte boundary (DeflateStream::sync), ready to stand
// inside the document part between the deflated body before and after the table.
class RowDeflater
{
public:
    // Appends one row's XML to `out`; `last` is true for the table's last row.
    using RowWriter = std::function<void(QByteArray &out, const QStringList &cells, bool last)>;

    // Throws AppError when the temporary file cannot be made.
    explicit RowDeflater(RowWriter write);
    // A deflater not finished stops its thread; its file goes.
    ~RowDeflater();
    RowDeflater(const RowDeflater &) = delete;
    RowDeflater &operator=(const RowDeflater &) = delete;

    // Hands over the next row. Throws AppError once the thread has failed (a full disk).
    void add(const QStringList &cells);
    // After the last row: waits for the thread and returns the file's description. Throws AppError.
    DeflatedFile finish();

private:
    void work();
    void handOver(bool lastBatch);

    RowWriter m_write;
    std::unique_ptr<QTemporaryFile> m_file;
    QList<QStringList> m_batch; // rows not yet handed to the thread

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<QList<QStringList>> m_queue;
    bool m_noMoreRows = false;
    bool m_stop = false;
    QString m_failure;
    DeflatedFile m_result;
    std::thread m_thread; // last: started once everything it uses is there
};
