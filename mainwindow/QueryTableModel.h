#pragma once

#include "register/ListSearch.h"

#include <QAbstractTableModel>

class Query;

// The grid model of a list window over the list query: column 0 is the achievement's ID (the view
// hides it), then the descriptive run of Common in table order. It reads only the cells the view
// paints, straight from the query's compact rows, so a list of any length shows at once; it resets
// whenever the query is opened or closed. Dates show in the short form, amounts with four decimals,
// 成果名称 in blue.
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryTableModel(Query *query, QObject *parent = nullptr);

    // Points the model at a query, or at nothing (detached: no rows, no columns).
    void setQuery(Query *query);
    Query *query() const { return m_query; }

    static constexpr int idColumn = 0;
    // The column of the model showing a field of the run; -1 when it is not shown.
    int columnOf(const QString &fieldName) const;
    QString fieldNameOf(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuild();
    bool isOpen() const;

    Query *m_query = nullptr;
    QVector<ListSearch::Column> m_columns; // ID first, then the run
    int m_nameColumn = -1;
};
