#include "CodeTree.h"

#include "Query.h"
#include "SqlText.h"

namespace CodeTree {

namespace {

void runScratch(Query &scratch, const QString &sql)
{
    if (scratch.isActive())
        scratch.close();
    scratch.setSql(sql);
    scratch.open();
}

QVector<Node> nodesOf(Query &scratch)
{
    QVector<Node> nodes;
    const int code = scratch.fieldPosition(QStringLiteral("编码"));
    const int content = scratch.fieldPosition(QStringLiteral("内容"));
    const int below = scratch.fieldPosition(QStringLiteral("下级"));
    const int count = scratch.recordCount();
    nodes.reserve(count);
    for (int row = 0; row < count; ++row) {
        const QString c = scratch.textAt(row, code);
        nodes.append({c + QLatin1Char('-') + scratch.textAt(row, content), c,
                      scratch.textAt(row, below) == QLatin1String("1")});
    }
    scratch.close();
    return nodes;
}

} // namespace

QString caption(const QString &listNumber)
{
    if (listNumber == QLatin1String("13"))
        return QStringLiteral("隶属省部");
    if (listNumber == QLatin1String("14"))
        return QStringLiteral("所在地区");
    if (listNumber == QLatin1String("21"))
        return QStringLiteral("学科分类");
    if (listNumber == QLatin1String("22"))
        return QStringLiteral("中图分类");
    return {};
}

QString topLevelSql(const QString &listNumber)
{
    return QStringLiteral("select * from codeb where 代码表编号=") + SqlText::quoted(listNumber) +
           QStringLiteral(" and 深度=1 order by 代码");
}

QString depthSql(const QString &code, const QString &listNumber)
{
    return QStringLiteral("select * from codeb where 编码=") + SqlText::quoted(code) +
           QStringLiteral(" and 代码表编号=") + SqlText::quoted(listNumber) +
           QStringLiteral(" order by 代码");
}

QString childrenSql(const QString &code, int depth, const QString &listNumber)
{
    return QStringLiteral("select * from codeb where 上级编码") + QString::number(depth) + QLatin1Char('=') +
           SqlText::quoted(code) + QStringLiteral(" and 深度=") + QString::number(depth + 1) +
           QStringLiteral(" and 代码表编号=") + SqlText::quoted(listNumber) +
           QStringLiteral(" order by 代码");
}

QVector<Node> topLevel(Query &scratch, const QString &listNumber)
{
    runScratch(scratch, topLevelSql(listNumber));
    return nodesOf(scratch);
}

QVector<Node> children(Query &scratch, const QString &code, const QString &listNumber)
{
    runScratch(scratch, depthSql(code, listNumber));
    const int depth =
        scratch.recordCount() > 0
            ? int(scratch.valueAt(0, scratch.fieldPosition(QStringLiteral("深度"))).toLongLong())
            : 0;
    // A node at the deepest level the file has ancestor columns for can have nothing below it.
    const bool ancestorColumn = scratch.fieldIndex(QStringLiteral("上级编码") + QString::number(depth)) >= 0;
    scratch.close();
    if (depth < 1 || !ancestorColumn)
        return {};
    runScratch(scratch, childrenSql(code, depth, listNumber));
    return nodesOf(scratch);
}

} // namespace CodeTree
