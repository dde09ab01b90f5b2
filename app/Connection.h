#pragma once

#include <QHash>
#include <QObject>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The connection to one database file (ac1 of the data module, and the exchange's own connections).
// Opening checks, in this order, that the file exists, is an SQLite file, is not damaged in what is cheap
// to see (a header cut short or overwritten, pages the header counts but the file lacks), is one of
// ours, holds the metadata table, that the password is right, and that the file and its folder can be
// written; each failure has its own message, and for the live database the damaged one says how to
// restore it from data/backup/. A missing file is never created. quickCheck() reads the whole file.
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    void setConnectionString(const QString &text);
    const QString &connectionString() const { return m_connectionString; }
    QString fileName() const;

    void open(); // throws AppError
    void close();
    // SQLite's quick_check over the whole file: empty text when it is sound, else damagedMessage() with
    // the first problems found.
    QString quickCheck();

    static QString damagedMessage(const QString &path, const QString &reason);
    static QString readOnlyMessage(const QString &path, bool folder);
    bool isConnected() const { return m_db != nullptr; }

    // The handle for statements; throws the reason of the last failed open when not connected.
    sqlite3 *handle() const;
    void exec(const QString &sql);
    // exec() for clean-up on a path that is already failing: false instead of an exception.
    bool tryExec(const QString &sql) noexcept;

    // Prepared statements kept for reuse, so the row moves of the tables do not compile their few SQL
    // shapes again on every move. acquire() hands out an idle one or prepares it (throws AppError);
    // release() takes it back reset, or finalizes it when one of the same text is idle already.
    sqlite3_stmt *acquireStatement(const QString &sql);
    void releaseStatement(const QString &sql, sqlite3_stmt *stmt);

signals:
    void aboutToClose();

private:
    QString m_connectionString;
    QString m_lastFailure;
    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_idle;
};
