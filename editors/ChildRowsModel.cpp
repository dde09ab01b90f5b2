#include "ChildRowsModel.h"

#include "app/AppError.h"
#include "app/Query.h"
#include "app/SqlText.h"
#include "app/Table.h"

ChildRowsModel::ChildRowsModel(Table *child, const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(child), m_columns(columns),
      m_rows(std::make_unique<Query>(child->connection()))
{
    connect(child, &Dataset::stateChanged, this, [this](DatasetState state) {
        if (state == DatasetState::Browse || state == DatasetState::Inactive)
            reload();
    });
    connect(child, &Dataset::currentChanged, this, &ChildRowsModel::tableMoved);
    reload();
}

ChildRowsModel::~ChildRowsModel() = default;

QString ChildRowsModel::masterId() const
{
    const Dataset *master = m_table->master();
    return master && master->isActive() ? master->text(QStringLiteral("ID")) : QString();
}

void ChildRowsModel::reload()
{
    beginResetModel();
    if (m_rows->isActive())
        m_rows->close();
    m_loadedFor.clear();
    m_loadedCount = -1;
    if (m_table->isActive()) {
        m_loadedFor = masterId();
        m_rows->setSql(
            QStringLiteral("select ") + m_columns.join(QLatin1Char(',')) + QStringLiteral(" from ") +
            m_table->tableName() +
            (m_table->master() ? QStringLiteral(" where ID=") + SqlText::quoted(m_loadedFor) : QString()) +
            QStringLiteral(" order by rowid"));
        try {
            m_rows->open();
            m_loadedCount = m_rows->recordCount();
        } catch (const AppError &) {
            // An unreadable list shows empty; the form reports the engine's errors where it acts.
        }
    }
    endResetModel();
    emit currentRowChanged(currentRow());
}

void ChildRowsModel::tableMoved()
{
    if (!m_table->isActive() || masterId() != m_loadedFor || m_table->recordCount() != m_loadedCount)
        reload();
    else
        emit currentRowChanged(currentRow());
}

int ChildRowsModel::currentRow() const
{
    if (!m_table->isActive() || m_table->state() == DatasetState::Insert)
        return -1;
    return m_table->recNo() - 1;
}

int ChildRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_rows->isActive() ? 0 : m_rows->recordCount();
}

int ChildRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ChildRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rows->isActive() || index.row() >= m_rows->recordCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_rows->displayTextAt(index.row(), index.column());
    return {};
}

QVariant ChildRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        // Long names such as 专家所在单位_隶属省部_代码 take two lines, as in the main list.
        QString title = m_columns.value(section);
        const qsizetype part = title.indexOf(QLatin1Char('_'));
        if (part > 0)
            title[part] = QLatin1Char('\n');
        return title;
    }
    return section + 1;
}
