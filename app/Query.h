#pragma once

#include "Dataset.h"

#include <optional>
#include <vector>

// A query from SQL text (aq1, aq2). Read-only. Opening reads every row once into a compact store
// (one byte buffer with an offset per cell), so a list of 20,000 achievements costs a few megabytes
// and values are turned into text only when someone reads them.
class Query : public Dataset
{
    Q_OBJECT
public:
    explicit Query(Connection *connection, QObject *parent = nullptr);

    // The statement and the values of its "?" parameters. A statement with parameters is kept prepared
    // by the connection (its text comes back with other values); one without is prepared each time.
    void setSql(const QString &sql, const QVariantList &parameters = {})
    {
        m_sql = sql;
        m_parameters = parameters;
    }
    const QString &sql() const { return m_sql; }

    void open() override;
    void close() override;

    int recordCount() const override { return isActive() ? m_rowCount : 0; }
    int recNo() const override { return isActive() && m_rowCount > 0 ? m_index + 1 : 0; }

    // Reading any row without moving (for grids that show many rows at once).
    QVariant valueAt(int row, int field) const;
    QString textAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;
    // A cell as stored, for writers that turn thousands of rows into files without making a QString
    // per cell: a text cell's UTF-8 bytes (valid while the query stays open; a null view for any other
    // cell), and a number cell's value (nullopt for text and NULL).
    QByteArrayView utf8At(int row, int field) const;
    std::optional<double> numberAt(int row, int field) const;

protected:
    bool fetchFirst() override;
    bool fetchLast() override;
    bool fetchNext() override;
    bool fetchPrior() override;
    bool fetchAt(int recNo) override;
    bool fetchMatch(int field, const QVariant &value) override;
    bool hasCurrentRow() const override { return m_rowCount > 0; }
    QVariant storedValue(int field) const override { return valueAt(m_index, field); }
    QString currentText(int field) const override;

private:
    enum CellType : quint8 { Null, Integer, Real, Text };
    // Where a cell's payload lies; false when the row or field is out of range.
    bool cell(int row, int field, const char **payload, qsizetype *size, CellType *type) const;

    QString m_sql;
    QVariantList m_parameters;
    int m_rowCount = 0;
    int m_index = 0;
    QByteArray m_bytes;          // payloads of all cells, row by row
    std::vector<quint32> m_ends; // end offset of each cell in m_bytes
    std::vector<quint8> m_types; // CellType of each cell
    // The store's size when this query was last read: a list read again (a search, a sort, a reload)
    // is usually about as large, so the store is made that large at once instead of growing and being
    // copied as it fills.
    qsizetype m_lastBytes = 0;
    size_t m_lastCells = 0;
};
