#include "Connection.h"

#include "AppError.h"
#include "ConnectionString.h"
#include "DatabaseFile.h"
#include "PinyinCollation.h"
#include "Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sqlite3.h>
#include <unistd.h>

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection()
{
    close();
}

void Connection::setConnectionString(const QString &text)
{
    m_connectionString = text;
}

QString Connection::fileName() const
{
    return ConnectionString::parse(m_connectionString).dataSource;
}

namespace {

// The first 100 bytes of the file: the SQLite header when there is one.
QByteArray fileHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(100);
}

bool hasSqliteHeader(const QByteArray &header)
{
    return header.startsWith(QByteArray("SQLite format 3\0", 16));
}

// The page size the header gives (bytes 16–17, big-endian, 1 meaning 65536); 0 when it is none SQLite
// writes.
int headerPageSize(const QByteArray &header)
{
    if (header.size() < 100)
        return 0;
    const int raw = (quint8(header.at(16)) << 8) | quint8(header.at(17));
    const int size = raw == 1 ? 65536 : raw;
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0 ? size : 0;
}

QString lostEnd()
{
    return QStringLiteral("文件比它记录的长度短，后面的部分已经丢失");
}

// The program's live database, data/cljdgldb.mdb of a program folder: its messages say where the backups
// are.
bool isLiveDatabase(const QString &path)
{
    return QDir::fromNativeSeparators(QFileInfo(path).absoluteFilePath())
        .endsWith(QLatin1Char('/') + DatabaseFile::livePath());
}

} // namespace

QString Connection::damagedMessage(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("数据库文件已损坏，无法打开：") + path;
    if (!reason.isEmpty())
        text += QStringLiteral("（") + reason + QStringLiteral("）");
    if (isLiveDatabase(path))
        text += QStringLiteral(
            "\n请先退出程序，再用 data/backup/ 中最近的一份备份（文件名中有备份的日期和时间）替换 "
            "data/cljdgldb.mdb；没有备份时，请把这个文件交给技术人员检查。");
    return text;
}

QString Connection::readOnlyMessage(const QString &path, bool folder)
{
    QString text = folder ? QStringLiteral("数据库文件所在的文件夹是只读的，程序不能保存任何修改：") +
                                QFileInfo(path).absolutePath()
                          : QStringLiteral("数据库文件是只读的，程序不能保存任何修改：") + path;
    text += QStringLiteral(
        "\n请给这个文件和它所在的文件夹加上写入权限（或把程序文件夹复制到可以写入的地方）后再试。");
    return text;
}

void Connection::open()
{
    if (m_db)
        return;
    const ConnectionString cs = ConnectionString::parse(m_connectionString);
    const QString path = cs.dataSource;
    auto fail = [&](const QString &text) {
        m_lastFailure = text;
        throw AppError(text);
    };
    if (path.isEmpty())
        fail(QStringLiteral("连接字符串中没有指定数据库文件（Data Source）。"));
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("数据库文件不存在：") + path);
    const QByteArray header = fileHeader(path);
    if (!hasSqliteHeader(header))
        fail(QStringLiteral("文件不是有效的数据库文件，无法打开：") + path);
    // SQLite's own header, but not what SQLite writes: cut short or overwritten.
    if (header.size() < 100)
        fail(damagedMessage(
            path, QStringLiteral("文件只有 %1 字节，不到数据库文件头的长度").arg(QFileInfo(path).size())));
    if (headerPageSize(header) == 0)
        fail(damagedMessage(path, QStringLiteral("文件头已损坏")));
    // The header's page count, where it is valid (SQLite keeps a copy of the change counter beside it),
    // against the file's size. A journal left by a write that was cut off may still restore the file's
    // end, so the engine is left to judge such a file.
    if (!QFileInfo::exists(path + QStringLiteral("-journal")) && header.mid(24, 4) == header.mid(92, 4) &&
        qint64(qFromBigEndian<quint32>(header.constData() + 28)) * headerPageSize(header) >
            QFileInfo(path).size())
        fail(damagedMessage(path, lostEnd()));

    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // One thread uses a connection, so SQLite's own locking is not needed.
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        const QString text = engineErrorText(db, QStringLiteral("无法打开数据库文件：") + path);
        sqlite3_close(db);
        fail(text);
    }
    try {
        sqlite3_busy_timeout(db, 2000);
        qint64 id = 0;
        qint64 pages = 0, pageSize = 0;
        bool hasMeta = false;
        try {
            execSql(db, QStringLiteral("PRAGMA trusted_schema=OFF; PRAGMA foreign_keys=OFF"));
            // The first read; a journal left by a write that was cut off is rolled back here.
            Statement idQuery(db, QStringLiteral("PRAGMA application_id"));
            id = idQuery.step() ? idQuery.int64(0) : 0;
            Statement pageCount(db, QStringLiteral("PRAGMA page_count"));
            pages = pageCount.step() ? pageCount.int64(0) : 0;
            Statement sizeQuery(db, QStringLiteral("PRAGMA page_size"));
            pageSize = sizeQuery.step() ? sizeQuery.int64(0) : 0;
            Statement meta(
                db, QStringLiteral("select 1 from sqlite_master where type='table' and name='cjt_meta'"));
            hasMeta = meta.step();
        } catch (const AppError &) {
            throw AppError(damagedMessage(
                path,
                engineErrorText(db, QStringLiteral("读不出文件的结构")).section(QLatin1Char('\n'), -1)));
        }
        if (id != DatabaseFile::ApplicationId)
            throw AppError(QStringLiteral("该文件不是成鉴通的数据库，无法打开：") + path);
        // Pages the header counts must all be in the file: a shorter one lost its end.
        const qint64 size = QFileInfo(path).size();
        if (pageSize <= 0 || size % pageSize != 0 || pages * pageSize > size)
            throw AppError(damagedMessage(path, lostEnd()));
        if (!hasMeta)
            throw AppError(damagedMessage(path, QStringLiteral("缺少程序的元数据表 cjt_meta")));
        if (!DatabaseFile::checkPassword(db, cs.password))
            throw AppError(QStringLiteral("数据库密码错误，无法打开：") + path);
        // Caught now rather than at the first Save: a file or folder the program cannot write.
        if (sqlite3_db_readonly(db, "main") == 1)
            throw AppError(readOnlyMessage(path, false));
        if (::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) != 0)
            throw AppError(readOnlyMessage(path, true));
        execSql(db, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL"));
        PinyinCollation::install(db);
    } catch (const AppError &e) {
        sqlite3_close(db);
        fail(e.message());
    }
    m_db = db;
    m_lastFailure.clear();
}

QString Connection::quickCheck()
{
    sqlite3 *db = handle();
    try {
        execSql(db, QStringLiteral("PRAGMA cell_size_check=ON"));
        Statement check(db, QStringLiteral("PRAGMA quick_check(10)"));
        QStringList problems;
        while (check.step())
            problems << check.text(0);
        execSql(db, QStringLiteral("PRAGMA cell_size_check=OFF"));
        if (problems == QStringList{QStringLiteral("ok")})
            return QString();
        return damagedMessage(fileName(),
                              QStringLiteral("完整性检查报告：") + problems.join(QStringLiteral("；")));
    } catch (const AppError &) {
        return damagedMessage(
            fileName(),
            engineErrorText(db, QStringLiteral("完整性检查没有做完")).section(QLatin1Char('\n'), -1));
    }
}

void Connection::close()
{
    if (!m_db)
        return;
    emit aboutToClose();
    for (sqlite3_stmt *stmt : std::as_const(m_idle))
        sqlite3_finalize(stmt);
    m_idle.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

sqlite3 *Connection::handle() const
{
    if (!m_db)
        throw AppError(m_lastFailure.isEmpty() ? QStringLiteral("数据库尚未连接。") : m_lastFailure);
    return m_db;
}

void Connection::exec(const QString &sql)
{
    execSql(handle(), sql);
}

bool Connection::tryExec(const QString &sql) noexcept
{
    return m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

namespace {

// Kept statements are a handful per table; past this many something builds SQL with values in it.
constexpr qsizetype MaxIdleStatements = 256;

} // namespace

sqlite3_stmt *Connection::acquireStatement(const QString &sql)
{
    sqlite3 *db = handle();
    if (sqlite3_stmt *stmt = m_idle.take(sql))
        return stmt;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        const QString text = engineErrorText(db, QStringLiteral("SQL 语句有错，无法执行：") + sql);
        sqlite3_finalize(stmt);
        throw AppError(text);
    }
    if (!stmt)
        throw AppError(QStringLiteral("SQL 语句为空：") + sql);
    return stmt;
}

void Connection::releaseStatement(const QString &sql, sqlite3_stmt *stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // A statement of an earlier connection, or a second one of the same text, is not kept.
    if (!m_db || sqlite3_db_handle(stmt) != m_db || m_idle.contains(sql) ||
        m_idle.size() >= MaxIdleStatements) {
        sqlite3_finalize(stmt);
        return;
    }
    m_idle.insert(sql, stmt);
}
