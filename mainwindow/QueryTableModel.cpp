#include "QueryTableModel.h"

#include "app/Query.h"

#include <QColor>

QueryTableModel::QueryTableModel(Query *query, QObject *parent) : QAbstractTableModel(parent)
{
    setQuery(query);
}

void QueryTableModel::setQuery(Query *query)
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (m_query)
        connect(m_query, &Dataset::stateChanged, this, [this](DatasetState state) {
            if (state == DatasetState::Browse || state == DatasetState::Inactive)
                rebuild();
        });
    rebuild();
}

bool QueryTableModel::isOpen() const
{
    return m_query && m_query->isActive();
}

void QueryTableModel::rebuild()
{
    beginResetModel();
    m_columns.clear();
    m_nameColumn = -1;
    if (isOpen()) {
        const int id = m_query->fieldIndex(QStringLiteral("ID"));
        m_columns.append({QStringLiteral("ID"), m_query->fieldKind(id), id});
        m_columns += ListSearch::descriptiveRun(*m_query);
        m_nameColumn = columnOf(QStringLiteral("成果名称"));
    }
    endResetModel();
}

int QueryTableModel::columnOf(const QString &fieldName) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString QueryTableModel::fieldNameOf(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).name : QString();
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !isOpen() ? 0 : m_query->recordCount();
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isOpen() || index.column() >= m_columns.size())
        return {};
    const ListSearch::Column &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return m_query->displayTextAt(index.row(), c.position);
    case Qt::ToolTipRole:
        // Long names are cut off by the column; the tip shows the whole name.
        return index.column() == m_nameColumn ? m_query->textAt(index.row(), c.position) : QVariant();
    case Qt::ForegroundRole:
        return index.column() == m_nameColumn ? QVariant(QColor(0x10, 0x3c, 0xc8)) : QVariant();
    case Qt::TextAlignmentRole:
        if (c.kind == FieldKind::Currency || c.kind == FieldKind::Integer || c.kind == FieldKind::Real)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        // Long names such as 成果第一完成单位_隶属省部_代码 take two lines: the group, then the rest.
        QString title = fieldNameOf(section);
        const qsizetype part = title.indexOf(QLatin1Char('_'));
        if (part > 0)
            title[part] = QLatin1Char('\n');
        return title;
    }
    return section + 1;
}
