#pragma once

#include "Dataset.h"

// A table of the database (at_common, at_sqb, ..., attj).
//
// It never loads the whole table: it is a cursor over the rows in the order (order column, rowid),
// reading one row per move through the index, so the master over all of Common costs the same as a
// document table. Linked to a master, it shows only the rows whose ID equals the master's current ID
// and follows every move of the master; it reads its rows for the master's new row only when someone
// looks at them, so moving the master costs one query however many tables follow it. Without an order column
// (codeb), rows come in rowid order.
class Table : public Dataset
{
    Q_OBJECT
public:
    Table(Connection *connection, const QString &tableName, QObject *parent = nullptr);

    const QString &tableName() const { return m_tableName; }
    // The column the rows are ordered by before the order they were added in; "ID" when the table
    // has one. A collation given orders it that way instead of by the column's own (the statistics
    // result in pinyin order).
    void setOrderColumn(const QString &column, const QString &collation = QString())
    {
        m_orderColumn = column;
        m_orderCollation = collation;
    }
    // Follow a master by ID. Set before open.
    void setMaster(Dataset *master);
    Dataset *master() const { return m_master; }

    void open() override;
    void close() override;
    // Reads the rows again from the database (after another statement changed them).
    void refresh();

    int recordCount() const override;
    int recNo() const override;

    void edit() override;
    void append() override;
    void post() override { postWith({}); }
    // Writes the pending row in one transaction (or inside the caller's). A changed row is matched on
    // its rowid, its ID and the stored values of the fields being written: when another writer deleted
    // it, gave its rowid to another achievement or changed one of those fields meanwhile, nothing is
    // written and AppError says so (goneMessage, changedMessage); the row stays pending.
    void postWith(const std::function<void()> &alongside) override;
    void cancel() override;
    // Deletes the current row, matched on its rowid and ID; a row already gone is reported.
    void remove() override;

    // Work run in the transaction that stores a new row, before the insert; it may set values of the
    // pending row (the data module draws a new achievement's 流水号 there).
    void setInsertHook(std::function<void()> hook) { m_insertHook = std::move(hook); }

    static QString goneMessage();
    static QString changedMessage();

signals:
    // The master moved while this table held a pending row that could not be stored (the reason in
    // the message). The row stays pending with the rows it belongs to; the table follows the master as
    // soon as the row is stored or dropped. The data module shows the message.
    void linkFailed(const QString &message);

protected:
    bool fetchFirst() override;
    bool fetchLast() override;
    bool fetchNext() override;
    bool fetchPrior() override;
    bool fetchAt(int recNo) override;
    bool fetchMatch(int field, const QVariant &value) override;
    bool hasCurrentRow() const override { return m_rowid != 0; }
    QVariant storedValue(int field) const override { return m_row.value(field); }
    void ensureCurrent() const override;

private:
    void followMaster();
    void followIfDue();
    QString filterClause(bool withAnd) const;
    // Runs "select rowid,* from T " + tail; on a row makes it current. The binds go after the filter's.
    bool fetchRow(const QString &tail, const QVariantList &binds);
    bool reloadCurrent();
    QVariant orderValue() const;
    QString orderTerm() const; // the order column with its collation, for ORDER BY and comparisons

    QString m_tableName;
    QString m_orderColumn;
    QString m_orderCollation;
    int m_orderField = -1;
    Dataset *m_master = nullptr;
    QString m_masterId;
    QVector<QVariant> m_defaults;
    QVector<bool> m_computedDefault; // a default the engine computes (an expression), not a literal
    qint64 m_rowid = 0;
    QVector<QVariant> m_row;
    qint64 m_rowidBeforeInsert = 0;
    std::function<void()> m_insertHook;
    mutable bool m_stale = false;     // the master moved and the rows were not read again yet
    bool m_followWhenSettled = false; // the master moved while a pending row could not be stored
};
