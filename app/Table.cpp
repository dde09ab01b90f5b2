#include "Table.h"

#include "AppError.h"
#include "Connection.h"
#include "Statement.h"

#include <optional>
#include <sqlite3.h>

Table::Table(Connection *connection, const QString &tableName, QObject *parent)
    : Dataset(connection, parent), m_tableName(tableName)
{
}

void Table::setMaster(Dataset *master)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (!master)
        return;
    connect(master, &Dataset::currentChanged, this, [this] {
        if (isActive())
            followMaster();
    });
    connect(master, &Dataset::fieldChanged, this, [this](int field) {
        if (isActive() && m_master->fieldName(field).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            followMaster();
    });
}

namespace {

QVariant defaultValue(const QString &literal)
{
    if (literal.isEmpty() || literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    bool ok = false;
    const qint64 n = literal.toLongLong(&ok);
    if (ok)
        return n;
    if (literal.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return qint64(1);
    if (literal.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return qint64(0);
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\'')))
        return literal.mid(1, literal.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return {};
}

} // namespace

void Table::open()
{
    if (isActive())
        return;
    QStringList names;
    QVector<FieldKind> kinds;
    m_defaults.clear();
    m_computedDefault.clear();
    {
        Statement info(connection(),
                       QStringLiteral("select name, type, dflt_value from pragma_table_info(?)"));
        info.bind(1, m_tableName);
        while (info.step()) {
            names << info.text(0);
            kinds << fieldKindFromDeclType(info.text(1));
            m_defaults << defaultValue(info.text(2));
            m_computedDefault << (!info.isNull(2) && !m_defaults.constLast().isValid() &&
                                  info.text(2).compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0);
        }
    }
    if (names.isEmpty())
        throw AppError(QStringLiteral("数据库中没有表“") + m_tableName + QStringLiteral("”。"));
    setFields(names, kinds);
    if (m_orderColumn.isEmpty() && fieldIndex(QStringLiteral("ID")) >= 0)
        m_orderColumn = QStringLiteral("ID");
    m_orderField = m_orderColumn.isEmpty() ? -1 : fieldPosition(m_orderColumn);
    m_masterId = m_master ? m_master->text(QStringLiteral("ID")) : QString();
    m_stale = false;
    m_followWhenSettled = false;
    setState(DatasetState::Browse);
    resetPosition(fetchFirst());
}

void Table::close()
{
    m_stale = false;
    m_followWhenSettled = false;
    m_rowid = 0;
    m_row.clear();
    Dataset::close();
}

void Table::refresh()
{
    ensureCurrent();
    checkBrowseMode();
    if (!reloadCurrent())
        resetPosition(fetchFirst());
    else
        emit currentChanged();
}

void Table::followMaster()
{
    // Called from the master's signals, so nothing may be thrown from here: Qt does not carry an
    // exception through a signal. A pending row that cannot be stored stays pending, with the rows of
    // the achievement it belongs to, and is reported; the table follows once it is stored or dropped.
    try {
        checkBrowseMode();
    } catch (const AppError &e) {
        m_followWhenSettled = true;
        emit linkFailed(e.message());
        return;
    }
    m_followWhenSettled = false;
    m_stale = true;
    emit currentChanged();
}

void Table::followIfDue()
{
    if (!m_followWhenSettled || isEditing())
        return;
    m_followWhenSettled = false;
    m_stale = true;
    emit currentChanged();
}

void Table::ensureCurrent() const
{
    if (!m_stale || !isActive())
        return;
    auto *self = const_cast<Table *>(this);
    self->m_stale = false;
    self->m_masterId = m_master->text(QStringLiteral("ID"));
    const bool any = self->fetchFirst();
    setBounds(true, !any);
}

QString Table::filterClause(bool withAnd) const
{
    if (!m_master)
        return withAnd ? QStringLiteral("where ") : QString();
    return withAnd ? QStringLiteral("where ID=? and ") : QStringLiteral("where ID=? ");
}

namespace {

QString orderBy(const QString &orderColumn, bool descending)
{
    const QString dir = descending ? QStringLiteral(" desc") : QString();
    return orderColumn.isEmpty()
               ? QStringLiteral(" order by rowid") + dir
               : QStringLiteral(" order by ") + orderColumn + dir + QStringLiteral(", rowid") + dir;
}

} // namespace

bool Table::fetchRow(const QString &tail, const QVariantList &binds)
{
    Statement st(connection(),
                 QStringLiteral("select rowid, * from ") + m_tableName + QLatin1Char(' ') + tail);
    int n = 1;
    if (m_master)
        st.bind(n++, m_masterId);
    for (const QVariant &b : binds)
        st.bind(n++, b);
    if (!st.step())
        return false;
    m_rowid = st.int64(0);
    m_row.resize(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        m_row[i] = st.value(i + 1);
    return true;
}

bool Table::reloadCurrent()
{
    if (m_rowid == 0)
        return false;
    const qint64 rowid = m_rowid;
    if (fetchRow(filterClause(true) + QStringLiteral("rowid=?"), {rowid}))
        return true;
    m_rowid = 0;
    m_row.clear();
    return false;
}

QString Table::orderTerm() const
{
    if (m_orderColumn.isEmpty() || m_orderCollation.isEmpty())
        return m_orderColumn;
    return m_orderColumn + QStringLiteral(" collate ") + m_orderCollation;
}

QVariant Table::orderValue() const
{
    return m_orderField < 0 ? QVariant() : m_row.value(m_orderField);
}

bool Table::fetchFirst()
{
    if (fetchRow(filterClause(false) + orderBy(orderTerm(), false) + QStringLiteral(" limit 1"), {}))
        return true;
    m_rowid = 0;
    m_row.clear();
    return false;
}

bool Table::fetchLast()
{
    if (fetchRow(filterClause(false) + orderBy(orderTerm(), true) + QStringLiteral(" limit 1"), {}))
        return true;
    m_rowid = 0;
    m_row.clear();
    return false;
}

bool Table::fetchNext()
{
    if (m_rowid == 0)
        return false;
    const qint64 saved = m_rowid;
    const QVector<QVariant> savedRow = m_row;
    bool found;
    if (m_orderField < 0)
        found = fetchRow(filterClause(true) + QStringLiteral("rowid>?") + orderBy(QString(), false) +
                             QStringLiteral(" limit 1"),
                         {m_rowid});
    else
        found = fetchRow(filterClause(true) + QStringLiteral("(") + orderTerm() +
                             QStringLiteral(",rowid)>(?,?)") + orderBy(orderTerm(), false) +
                             QStringLiteral(" limit 1"),
                         {orderValue(), m_rowid});
    if (!found) {
        m_rowid = saved;
        m_row = savedRow;
    }
    return found;
}

bool Table::fetchPrior()
{
    if (m_rowid == 0)
        return false;
    const qint64 saved = m_rowid;
    const QVector<QVariant> savedRow = m_row;
    bool found;
    if (m_orderField < 0)
        found = fetchRow(filterClause(true) + QStringLiteral("rowid<?") + orderBy(QString(), true) +
                             QStringLiteral(" limit 1"),
                         {m_rowid});
    else
        found = fetchRow(filterClause(true) + QStringLiteral("(") + orderTerm() +
                             QStringLiteral(",rowid)<(?,?)") + orderBy(orderTerm(), true) +
                             QStringLiteral(" limit 1"),
                         {orderValue(), m_rowid});
    if (!found) {
        m_rowid = saved;
        m_row = savedRow;
    }
    return found;
}

bool Table::fetchAt(int recNo)
{
    if (recNo < 1)
        return false;
    const qint64 saved = m_rowid;
    const QVector<QVariant> savedRow = m_row;
    if (fetchRow(filterClause(false) + orderBy(orderTerm(), false) + QStringLiteral(" limit 1 offset ?"),
                 {qint64(recNo - 1)}))
        return true;
    m_rowid = saved;
    m_row = savedRow;
    return false;
}

bool Table::fetchMatch(int field, const QVariant &value)
{
    const qint64 saved = m_rowid;
    const QVector<QVariant> savedRow = m_row;
    const QVariant v = storageValue(field, value);
    bool found;
    if (!v.isValid())
        found = fetchRow(filterClause(true) + fieldName(field) + QStringLiteral(" is null") +
                             orderBy(orderTerm(), false) + QStringLiteral(" limit 1"),
                         {});
    else
        found = fetchRow(filterClause(true) + fieldName(field) + QStringLiteral("=? collate nocase") +
                             orderBy(orderTerm(), false) + QStringLiteral(" limit 1"),
                         {v});
    if (!found) {
        m_rowid = saved;
        m_row = savedRow;
    }
    return found;
}

int Table::recordCount() const
{
    if (!isActive())
        return 0;
    ensureCurrent();
    Statement st(connection(), QStringLiteral("select count(*) from ") + m_tableName + QLatin1Char(' ') +
                                   filterClause(false));
    if (m_master)
        st.bind(1, m_masterId);
    return st.step() ? int(st.int64(0)) : 0;
}

int Table::recNo() const
{
    ensureCurrent();
    if (!isActive() || m_rowid == 0 || state() == DatasetState::Insert)
        return 0;
    QString sql =
        QStringLiteral("select count(*) from ") + m_tableName + QLatin1Char(' ') + filterClause(true);
    if (m_orderField < 0)
        sql += QStringLiteral("rowid<=?");
    else
        sql += QStringLiteral("(") + orderTerm() + QStringLiteral(",rowid)<=(?,?)");
    Statement st(connection(), sql);
    int n = 1;
    if (m_master)
        st.bind(n++, m_masterId);
    if (m_orderField >= 0)
        st.bind(n++, orderValue());
    st.bind(n, m_rowid);
    return st.step() ? int(st.int64(0)) : 0;
}

void Table::edit()
{
    ensureCurrent();
    if (!isActive())
        throw AppError(QStringLiteral("表“") + m_tableName + QStringLiteral("”没有打开。"));
    if (isEditing())
        return;
    if (m_rowid == 0) {
        append();
        return;
    }
    m_buffer = m_row;
    m_modified = false;
    setState(DatasetState::Edit);
}

void Table::append()
{
    ensureCurrent();
    checkBrowseMode();
    m_rowidBeforeInsert = m_rowid;
    m_buffer = m_defaults;
    m_buffer.resize(fieldCount());
    if (m_master) {
        const int idField = fieldPosition(QStringLiteral("ID"));
        m_buffer[idField] = m_master->text(QStringLiteral("ID"));
    }
    m_modified = false;
    setState(DatasetState::Insert);
    emit currentChanged();
}

QString Table::goneMessage()
{
    return QStringLiteral("这条记录已不在数据库中，可能已被删除，所做的修改没有保存。请关闭窗口后重新打开。");
}

QString Table::changedMessage()
{
    return QStringLiteral("这条记录在您修改期间已被改动，为免覆盖那些改动，所做的修改没有保存。"
                          "请关闭窗口后重新打开再修改。");
}

namespace {

// The ID a stored row has now; nullopt when the rowid holds no row.
std::optional<QVariant> storedId(Connection *connection, const QString &table, qint64 rowid, bool hasId)
{
    Statement st(connection, QStringLiteral("select ") +
                                 (hasId ? QStringLiteral("ID") : QStringLiteral("null")) +
                                 QStringLiteral(" from ") + table + QStringLiteral(" where rowid=?"));
    st.bind(1, rowid);
    if (!st.step())
        return std::nullopt;
    return st.value(0);
}

} // namespace

void Table::postWith(const std::function<void()> &alongside)
{
    if (!isEditing())
        return;
    updateRecord();
    sqlite3 *db = connection()->handle();
    // One transaction for the row and whatever goes with it; inside a caller's, the caller commits.
    std::optional<Transaction> tx;
    if (sqlite3_get_autocommit(db))
        tx.emplace(db);
    if (alongside)
        alongside();
    if (m_master) {
        // A linked row always belongs to the master's achievement.
        const int idField = fieldPosition(QStringLiteral("ID"));
        if (m_buffer[idField].toString().isEmpty())
            m_buffer[idField] = m_master->text(QStringLiteral("ID"));
    }
    qint64 rowid = m_rowid;
    if (state() == DatasetState::Insert) {
        if (m_insertHook)
            m_insertHook();
        // Every column, so the statement is the same for every new row of the table and stays prepared;
        // a value left empty takes the column's default, as a column left out would. Only a column whose
        // default is an expression is left out when empty, so the database works it out.
        QStringList columns, marks;
        QVariantList values;
        for (int i = 0; i < fieldCount(); ++i) {
            if (!m_buffer[i].isValid() && m_computedDefault.value(i))
                continue;
            columns << fieldName(i);
            marks << QStringLiteral("?");
            values << (m_buffer[i].isValid() ? m_buffer[i] : m_defaults.value(i));
        }
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("insert into ") + m_tableName + QStringLiteral(" default values")
                : QStringLiteral("insert into ") + m_tableName + QStringLiteral(" (") +
                      columns.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                      marks.join(QLatin1Char(',')) + QStringLiteral(")");
        Statement st(connection(), sql);
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values[i]);
        st.step();
        rowid = sqlite3_last_insert_rowid(db);
    } else {
        // The row is the one that was read: same rowid, same ID, and the fields about to be written still
        // hold what was read (compared exactly, letter case too). Fields not written may have changed
        // (the certificate's Save sets 是否鉴定 while the common data are being edited).
        const int idField = fieldIndex(QStringLiteral("ID"));
        QStringList sets, checks;
        QVariantList values, olds;
        for (int i = 0; i < fieldCount(); ++i) {
            const QVariant &a = m_buffer[i];
            const QVariant &b = m_row.value(i);
            if (a.isNull() == b.isNull() && a == b)
                continue;
            sets << fieldName(i) + QStringLiteral("=?");
            values << a;
            checks << fieldName(i) + QStringLiteral(" is ? collate binary");
            olds << b;
        }
        if (idField >= 0) {
            checks << QStringLiteral("ID is ? collate binary");
            olds << m_row.value(idField);
        }
        const std::optional<QVariant> now = storedId(connection(), m_tableName, m_rowid, idField >= 0);
        if (!now || (idField >= 0 && !(now->isNull() == m_row.value(idField).isNull() &&
                                       now->toString() == m_row.value(idField).toString())))
            throw AppError(goneMessage());
        if (!sets.isEmpty()) {
            QString sql = QStringLiteral("update ") + m_tableName + QStringLiteral(" set ") +
                          sets.join(QLatin1Char(',')) + QStringLiteral(" where rowid=?");
            for (const QString &c : std::as_const(checks))
                sql += QStringLiteral(" and ") + c;
            // Kept prepared as well: a form's Saves change the same few fields time after time.
            Statement st(connection(), sql);
            int n = 1;
            for (const QVariant &v : std::as_const(values))
                st.bind(n++, v);
            st.bind(n++, m_rowid);
            for (const QVariant &v : std::as_const(olds))
                st.bind(n++, v);
            st.step();
            if (sqlite3_changes(db) != 1)
                throw AppError(changedMessage());
        }
    }
    if (tx)
        tx->commit();
    // Stored: read the row back; one that no longer matches the master's ID drops out of view.
    m_rowid = rowid;
    m_buffer.clear();
    m_modified = false;
    if (!reloadCurrent())
        fetchFirst();
    setState(DatasetState::Browse);
    emit currentChanged();
    followIfDue();
}

void Table::cancel()
{
    if (!isEditing())
        return;
    const bool wasInsert = state() == DatasetState::Insert;
    m_buffer.clear();
    m_modified = false;
    if (wasInsert) {
        m_rowid = m_rowidBeforeInsert;
        if (!reloadCurrent())
            fetchFirst();
    }
    setState(DatasetState::Browse);
    emit currentChanged();
    followIfDue();
}

void Table::remove()
{
    ensureCurrent();
    if (state() == DatasetState::Insert) {
        cancel();
        return;
    }
    if (state() == DatasetState::Edit)
        cancel();
    if (m_rowid == 0)
        throw AppError(QStringLiteral("表“") + m_tableName + QStringLiteral("”中没有记录，不能删除。"));
    const qint64 doomed = m_rowid;
    const int idField = fieldIndex(QStringLiteral("ID"));
    bool gone;
    {
        // The row that was read, by rowid and ID: a rowid another writer gave to another row is left alone.
        Statement st(connection(),
                     QStringLiteral("delete from ") + m_tableName + QStringLiteral(" where rowid=?") +
                         (idField >= 0 ? QStringLiteral(" and ID is ? collate binary") : QString()));
        st.bind(1, doomed);
        if (idField >= 0)
            st.bind(2, m_row.value(idField));
        st.step();
        gone = sqlite3_changes(connection()->handle()) != 1;
    }
    // Stand on the row after the deleted one, or the one before when it was the last.
    if (!fetchNext() && !fetchPrior()) {
        m_rowid = 0;
        m_row.clear();
    }
    emit currentChanged();
    if (gone)
        throw AppError(QStringLiteral("这条记录已不在数据库中，可能已被删除。"));
}
