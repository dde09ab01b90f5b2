#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

class Query;
class Table;

// The rows of a child list (researchers, units, committee, experts) for the grid of its parent form: the
// rows of the child table for its master's ID, in the table's own order, with the chosen columns. It
// reads them again when they may have changed (a post, a cancel, a delete, the master moving) and
// otherwise only follows the current row.
class ChildRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    ChildRowsModel(Table *child, const QStringList &columns, QObject *parent = nullptr);
    ~ChildRowsModel() override;

    Table *table() const { return m_table; }
    // The grid row of the table's current row, -1 when none (an empty list, a new row being added).
    int currentRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The table's current row moved (after a reload too).
    void currentRowChanged(int row);

private:
    void reload();
    void tableMoved();
    QString masterId() const;

    Table *m_table;
    QStringList m_columns;
    std::unique_ptr<Query> m_rows;
    QString m_loadedFor;
    int m_loadedCount = -1;
};
