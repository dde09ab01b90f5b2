#pragma once

#include "Statement.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class Connection;
struct sqlite3;

// Adding to a table the rows that a select returns, column i of the select into the i-th named column,
// in one INSERT … SELECT prepared once and run as often as needed. It is how rows travel between tables
// and files: a new certificate's and review form's lists copied from the application's, the export
// database filled from the live one, a package merged into the live database (the other file ATTACHed).
class RowCopy
{
public:
    // `into` may name a schema ("live.sqb"); `select` may hold "?" parameters, given to run().
    RowCopy(sqlite3 *db, const QString &into, const QStringList &columns, const QString &select,
            bool returningRowids = false);
    RowCopy(Connection *connection, const QString &into, const QStringList &columns, const QString &select,
            bool returningRowids = false);

    // Adds the rows; returns how many, and appends the new rows' rowids when the copy was made returning
    // them. Throws AppError with the engine's reason.
    int run(const QVariantList &parameters = {}, QList<qint64> *rowids = nullptr);

    // The columns of a table in their order, without RecNo, which a receiving table numbers itself.
    static QStringList positionalColumns(sqlite3 *db, const QString &table,
                                         const QString &schema = QStringLiteral("main"));
    static QStringList positionalColumns(Connection *connection, const QString &table,
                                         const QString &schema = QStringLiteral("main"));
    // "a,b,c", or "s.a,s.b,s.c" with a qualifier.
    static QString joined(const QStringList &columns, const QString &qualifier = QString());

private:
    Statement m_insert;
    bool m_returning;
};
