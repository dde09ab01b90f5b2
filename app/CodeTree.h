#pragma once

#include <QString>
#include <QVector>

class Query;

// The code tree of the four hierarchical code lists (13 隶属省部, 14 所在地区, 21 学科分类, 22 中图分类),
// read level by level from codeb through the data module's scratch query aq2: the top level when the
// picker opens, the children of a node each time it is expanded.
namespace CodeTree {

struct Node
{
    QString text;    // 编码 + "-" + 内容
    QString code;    // 编码
    bool expandable; // 下级 is "1"
};

// The caption of the picker for a list number ("21" → "学科分类"); empty for other lists.
QString caption(const QString &listNumber);

QString topLevelSql(const QString &listNumber);
QString depthSql(const QString &code, const QString &listNumber);
QString childrenSql(const QString &code, int depth, const QString &listNumber);

// The nodes of the top level, and the children of a node one level deeper whose ancestor at the node's
// level is the node. A code that is not in the list, or a level without an ancestor column, has no
// children. Throws AppError when the database refuses.
QVector<Node> topLevel(Query &scratch, const QString &listNumber);
QVector<Node> children(Query &scratch, const QString &code, const QString &listNumber);

} // namespace CodeTree
