#include "PendingLists.h"

#include "Connection.h"
#include "Statement.h"

#include <QList>

namespace PendingLists {

namespace {

const QString Prefix = QStringLiteral("pending_lists/");

// cjt_meta keys "pending_lists/<document table>/<ID>".
QString keyOf(const QString &documentTable, const QString &id)
{
    return Prefix + documentTable.toLower() + QLatin1Char('/') + id;
}

} // namespace

QStringList listTables(const QString &documentTable)
{
    const QString t = documentTable.toLower();
    if (t == QLatin1String("jdzs"))
        return {QStringLiteral("jdzs_wcdw"), QStringLiteral("jdzs_ren"), QStringLiteral("jdzs_jdwyhmd")};
    if (t == QLatin1String("hsb"))
        return {QStringLiteral("hsb_wcdw"), QStringLiteral("hsb_hszj")};
    return {};
}

bool documentStored(Connection &db, const QString &documentTable, const QString &id)
{
    Statement st(&db,
                 QStringLiteral("select 1 from ") + documentTable + QStringLiteral(" where ID=? limit 1"));
    st.bind(1, id);
    return st.step();
}

void clearLists(Connection &db, const QString &documentTable, const QString &id)
{
    for (const QString &list : listTables(documentTable)) {
        Statement st(&db, QStringLiteral("delete from ") + list + QStringLiteral(" where ID=?"));
        st.bind(1, id);
        st.step();
    }
}

void mark(Connection &db, const QString &documentTable, const QString &id)
{
    Statement st(&db, QStringLiteral("insert or replace into cjt_meta (key, value) values (?, '')"));
    st.bind(1, keyOf(documentTable, id));
    st.step();
}

void unmark(Connection &db, const QString &documentTable, const QString &id)
{
    Statement st(&db, QStringLiteral("delete from cjt_meta where key=?"));
    st.bind(1, keyOf(documentTable, id));
    st.step();
}

int settle(Connection &db)
{
    struct Mark
    {
        QString key, table, id;
    };
    QList<Mark> marks;
    {
        // A range on the primary key: the prefix alone, read through the index.
        Statement st(&db, QStringLiteral("select key from cjt_meta where key>=? and key<?"));
        st.bind(1, Prefix);
        st.bind(2, Prefix.left(Prefix.size() - 1) + QChar(Prefix.back().unicode() + 1));
        while (st.step()) {
            const QString key = st.text(0);
            const QString rest = key.mid(Prefix.size());
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            marks.append(
                {key, slash < 0 ? QString() : rest.left(slash), slash < 0 ? QString() : rest.mid(slash + 1)});
        }
    }
    if (marks.isEmpty())
        return 0;
    Transaction tx(&db);
    Statement drop(&db, QStringLiteral("delete from cjt_meta where key=?"));
    for (const Mark &m : std::as_const(marks)) {
        // Only the two documents with lists are named in SQL; a mark naming anything else just goes.
        if (!listTables(m.table).isEmpty() && !documentStored(db, m.table, m.id))
            clearLists(db, m.table, m.id);
        drop.bind(1, m.key);
        drop.step();
        drop.reset();
    }
    tx.commit();
    return int(marks.size());
}

} // namespace PendingLists
