#include "RowCopy.h"

#include "AppError.h"
#include "Connection.h"

#include <sqlite3.h>

RowCopy::RowCopy(sqlite3 *db, const QString &into, const QStringList &columns, const QString &select,
                 bool returningRowids)
    : m_insert(db, QStringLiteral("insert into ") + into + QStringLiteral(" (") + joined(columns) +
                       QStringLiteral(") ") + select +
                       (returningRowids ? QStringLiteral(" returning rowid") : QString())),
      m_returning(returningRowids)
{
}

RowCopy::RowCopy(Connection *connection, const QString &into, const QStringList &columns,
                 const QString &select, bool returningRowids)
    : RowCopy(connection->handle(), into, columns, select, returningRowids)
{
}

int RowCopy::run(const QVariantList &parameters, QList<qint64> *rowids)
{
    m_insert.reset();
    for (int i = 0; i < parameters.size(); ++i)
        m_insert.bind(i + 1, parameters.at(i));
    int rows = 0;
    while (m_insert.step()) {
        ++rows;
        if (rowids)
            rowids->append(m_insert.int64(0));
    }
    if (!m_returning)
        rows = sqlite3_changes(sqlite3_db_handle(m_insert.handle()));
    m_insert.reset();
    return rows;
}

QStringList RowCopy::positionalColumns(Connection *connection, const QString &table, const QString &schema)
{
    return positionalColumns(connection->handle(), table, schema);
}

QStringList RowCopy::positionalColumns(sqlite3 *db, const QString &table, const QString &schema)
{
    Statement info(db, QStringLiteral("select name from pragma_table_info(?, ?) order by cid"));
    info.bind(1, table);
    info.bind(2, schema);
    QStringList columns;
    while (info.step()) {
        const QString name = info.text(0);
        if (name.compare(QLatin1String("RecNo"), Qt::CaseInsensitive) != 0)
            columns << name;
    }
    if (columns.isEmpty())
        throw AppError(QStringLiteral("数据库中没有表 %1。").arg(table));
    return columns;
}

QString RowCopy::joined(const QStringList &columns, const QString &qualifier)
{
    if (qualifier.isEmpty())
        return columns.join(QLatin1Char(','));
    QString text;
    for (const QString &c : columns) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += qualifier + QLatin1Char('.') + c;
    }
    return text;
}
