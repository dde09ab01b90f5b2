// Benchmarks of the code tree picker: its top level and its expansions, run through the data module's
// scratch query aq2 exactly as the picker runs them (SQL text, open, build "编码-内容" per row, the
// expand mark from 下级), beside raw SQLite doing the same. Also prints SQLite's plan for each query
// shape, to show the indexes serve them. Nothing is asserted.
//
//   bench_codelists [--keep DIR]   (with DIR, the database kept there by bench_engine is used)

#include "BenchSupport.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/Query.h"
#include "app/SqlText.h"
#include "app/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString topSql(const QString &list)
{
    return QStringLiteral("select * from codeb where 代码表编号=") + SqlText::quoted(list) +
           QStringLiteral(" and 深度=1 order by 代码");
}

QString levelSql(const QString &list, const QString &code)
{
    return QStringLiteral("select * from codeb where 编码=") + SqlText::quoted(code) +
           QStringLiteral(" and 代码表编号=") + SqlText::quoted(list) + QStringLiteral(" order by 代码");
}

QString childrenSql(const QString &list, const QString &code, qint64 depth)
{
    return QStringLiteral("select * from codeb where 上级编码%1=").arg(depth) + SqlText::quoted(code) +
           QStringLiteral(" and 深度=%1 and 代码表编号=").arg(depth + 1) + SqlText::quoted(list) +
           QStringLiteral(" order by 代码");
}

// The picker's work on one query result through the engine: node text and expand mark of each row.
int nodesThroughQuery(Query &q, const QString &sql)
{
    q.close();
    q.setSql(sql);
    q.open();
    int rows = 0;
    for (q.first(); !q.eof(); q.next(), ++rows) {
        const QString node =
            q.text(QStringLiteral("编码")) + QLatin1Char('-') + q.text(QStringLiteral("内容"));
        bench::sink = bench::sink + node.size() + (q.text(QStringLiteral("下级")) == QLatin1String("1"));
    }
    q.close();
    return rows;
}

qint64 depthThroughQuery(Query &q, const QString &sql)
{
    q.close();
    q.setSql(sql);
    q.open();
    const qint64 d = q.integer(QStringLiteral("深度"));
    q.close();
    return d;
}

// The same with raw SQLite statements (columns by position: 编码 1, 内容 2, 深度 4, 下级 last).
int nodesRaw(sqlite3 *db, const QString &sql)
{
    Statement st(db, sql);
    int rows = 0;
    const int more = st.columnCount() - 1;
    for (; st.step(); ++rows) {
        const QString node = st.text(1) + QLatin1Char('-') + st.text(2);
        bench::sink = bench::sink + node.size() + (st.text(more) == QLatin1String("1"));
    }
    return rows;
}

qint64 depthRaw(sqlite3 *db, const QString &sql)
{
    Statement st(db, sql);
    return st.step() ? st.int64(4) : 0;
}

QString plan(sqlite3 *db, const QString &sql)
{
    Statement st(db, QStringLiteral("explain query plan ") + sql);
    QStringList steps;
    while (st.step())
        steps << st.text(3);
    return steps.join(QStringLiteral("; "));
}

struct Node
{
    QString code;
    int children;
};

QVector<Node> nodesWithChildren(sqlite3 *db, const QString &list)
{
    QVector<Node> nodes;
    Statement st(db,
                 QStringLiteral("select p.编码, (select count(*) from codeb c where "
                                "c.代码表编号=p.代码表编号 and c.深度=p.深度+1 "
                                "and (p.深度=1 and c.上级编码1=p.编码 or p.深度=2 and c.上级编码2=p.编码 or "
                                "p.深度=3 and c.上级编码3=p.编码 or p.深度=4 and c.上级编码4=p.编码)) "
                                "from codeb p where p.代码表编号=? and p.下级='1' order by p.代码"));
    st.bind(1, list);
    while (st.step())
        nodes << Node{st.text(0), int(st.int64(1))};
    return nodes;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString keep = bench::options(app.arguments()).keep;
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    const QString dbPath = QDir(folder).filePath(DatabaseFile::livePath());
    if (!QFile::exists(dbPath))
        DatabaseFile::create(dbPath, DatabaseFile::programPassword());

    QuietPrompts prompts(true); // messages to stderr, nothing asked
    TJ_dm1 dm(folder, &prompts, QStringLiteral("成鉴通（用户版）"));
    Query &q = *dm.aq2;
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    {
        Statement st(raw, QStringLiteral("select count(*) from codeb"));
        st.step();
        std::printf("code lists: %lld rows in codeb of %.1f MiB file\n", static_cast<long long>(st.int64(0)),
                    double(QFileInfo(dbPath).size()) / 1048576.0);
    }

    // 1. The top level of each tree list, as the picker shows it when it opens.
    for (const char *list : {"13", "14", "21", "22"}) {
        const QString sql = topSql(QString::fromLatin1(list));
        int nodes = 0;
        const double ours = bench::timeMs(201, [&] { nodes = nodesThroughQuery(q, sql); }) * 1000.0;
        const double rawTime = bench::timeMs(201, [&] { nodesRaw(raw, sql); }) * 1000.0;
        bench::row(
            qPrintable(
                QStringLiteral("picker top level of list %1 (%2 nodes)").arg(QLatin1String(list)).arg(nodes)),
            ours, rawTime, "us");
    }

    // 2. Expanding a node: its level, then its children. Every node of lists 21 and 22 in turn (mean), and
    //    the node with most children alone.
    for (const char *number : {"22", "21"}) {
        const QString list = QString::fromLatin1(number);
        const QVector<Node> nodes = nodesWithChildren(raw, list);
        const auto expandOurs = [&](const QString &code) {
            nodesThroughQuery(q, childrenSql(list, code, depthThroughQuery(q, levelSql(list, code))));
        };
        const auto expandRaw = [&](const QString &code) {
            nodesRaw(raw, childrenSql(list, code, depthRaw(raw, levelSql(list, code))));
        };
        const double ours = bench::timeMs(5,
                                          [&] {
                                              for (const Node &n : nodes)
                                                  expandOurs(n.code);
                                          }) *
                            1000.0 / nodes.size();
        const double rawTime = bench::timeMs(5,
                                             [&] {
                                                 for (const Node &n : nodes)
                                                     expandRaw(n.code);
                                             }) *
                               1000.0 / nodes.size();
        bench::row(
            qPrintable(
                QStringLiteral("expand a node of list %1, mean of all %2").arg(list).arg(nodes.size())),
            ours, rawTime, "us");
        const Node largest = *std::max_element(
            nodes.begin(), nodes.end(), [](const Node &a, const Node &b) { return a.children < b.children; });
        bench::row(qPrintable(QStringLiteral("expand %1 of list %2 (%3 children)")
                                  .arg(largest.code, list)
                                  .arg(largest.children)),
                   bench::timeMs(201, [&] { expandOurs(largest.code); }) * 1000.0,
                   bench::timeMs(201, [&] { expandRaw(largest.code); }) * 1000.0, "us");
    }

    // 3. The plans SQLite chose for the three query shapes.
    std::printf("plan, top level: %s\n", qPrintable(plan(raw, topSql(QStringLiteral("22")))));
    std::printf("plan, level of a node: %s\n",
                qPrintable(plan(raw, levelSql(QStringLiteral("22"), QStringLiteral("TP")))));
    std::printf("plan, children of a node: %s\n",
                qPrintable(plan(raw, childrenSql(QStringLiteral("22"), QStringLiteral("TP"), 2))));

    sqlite3_close(raw);
    return 0;
}
