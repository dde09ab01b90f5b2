#include "AchievementActions.h"

#include "ListChanges.h"
#include "ListSearch.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "app/SqlText.h"
#include "app/Statement.h"

#include <functional>

namespace AchievementActions {

namespace {

void refuse(TJ_dm1 &dm, const QString &message)
{
    dm.prompts()->beep();
    dm.prompts()->message(message);
}

QString noRowsMessage(const QString &action)
{
    return action + QStringLiteral("操作失败，原因可能是表中无数据记录。");
}

// Asks about the list's current achievement and, on Yes, does the work on its ID.
bool actOnCurrent(TJ_dm1 &dm, const QString &action, const QString &question,
                  const std::function<void(const QString &id)> &work)
{
    Prompts &p = *dm.prompts();
    if (dm.aq1->isEmpty()) {
        refuse(dm, noRowsMessage(action));
        return false;
    }
    const QString name = dm.aq1->text(QStringLiteral("成果名称"));
    const QString id = ListSearch::currentId(*dm.aq1);
    if (!p.confirmYesNo(QStringLiteral("你确认要") + action + QStringLiteral("记录“") + name + question)) {
        p.message(QStringLiteral("你放弃了本次") + action + QStringLiteral("操作"));
        return false;
    }
    work(id);
    p.message(QStringLiteral("成功") + action + QStringLiteral("记录“") + name + QStringLiteral("”。"));
    ListChanges::of(dm).report({id});
    return true;
}

} // namespace

QString recycleListSql(const QString &year)
{
    return QStringLiteral("select * from common where 年度=") + SqlText::quoted(year) +
           QStringLiteral(" and 是否删除=true");
}

QString unappraisedListSql(const QString &year)
{
    return QStringLiteral("select * from common where 年度=") + SqlText::quoted(year) +
           QStringLiteral(" and 是否删除=false and 是否鉴定=false");
}

AddStart beginAdd(TJ_dm1 &dm)
{
    AddStart start;
    start.rememberedId = ListSearch::currentId(*dm.aq1);
    start.number = dm.NextNumberInYear(QStringLiteral("common"), QStringLiteral("流水号"));
    start.newId = TJ_dm1::NewAchievementId();
    Table &common = *dm.at_common;
    common.append();
    common.setValue(QStringLiteral("ID"), start.newId);
    common.setValue(QStringLiteral("年度"), dm.WorkingYear());
    common.setValue(QStringLiteral("流水号"), start.number);
    return start;
}

void finishAdd(TJ_dm1 &dm, const AddStart &start)
{
    ListChanges::of(dm).report({start.newId, start.rememberedId});
}

QString beginEdit(TJ_dm1 &dm)
{
    const QString message = noRowsMessage(QStringLiteral("修改"));
    if (dm.aq1->isEmpty()) {
        refuse(dm, message);
        return QString();
    }
    const QString id = ListSearch::currentId(*dm.aq1);
    if (!dm.at_common->locate(QStringLiteral("ID"), id)) {
        refuse(dm, message);
        return QString();
    }
    return id;
}

void finishEdit(TJ_dm1 &dm, const QString &id)
{
    // Reported even when the common data were not saved: a document saved meanwhile may have changed
    // the list (a certificate marks the achievement appraised).
    ListChanges::of(dm).report({id});
}

bool deleteCurrent(TJ_dm1 &dm)
{
    return actOnCurrent(dm, QStringLiteral("删除"), QStringLiteral("”吗？"), [&](const QString &id) {
        dm.ExecSql(QStringLiteral("update common set 是否删除=true where id=") + SqlText::quoted(id));
    });
}

bool restoreCurrent(TJ_dm1 &dm)
{
    return actOnCurrent(dm, QStringLiteral("还原"), QStringLiteral("”吗？"), [&](const QString &id) {
        dm.ExecSql(QStringLiteral("update common set 是否删除=false where id=") + SqlText::quoted(id));
    });
}

bool purgeCurrent(TJ_dm1 &dm)
{
    return actOnCurrent(dm, QStringLiteral("删除"), QStringLiteral("”吗？注意：一旦删除，不可恢复！"),
                        [&](const QString &id) { purgeAchievement(dm, id); });
}

QStringList purgeStatements(const QString &id)
{
    static const char *const tables[] = {"sqb_ren",   "sqb_wcdw",     "sqb",  "jdzs_ren",
                                         "jdzs_wcdw", "jdzs_jdwyhmd", "jdzs", "hsb_hszj",
                                         "hsb_wcdw",  "hsb",          "wts",  "common"};
    QStringList statements;
    for (const char *table : tables)
        statements << QStringLiteral("delete from ") + QLatin1String(table) + QStringLiteral(" where id=") +
                          SqlText::quoted(id);
    return statements;
}

void purgeAchievement(TJ_dm1 &dm, const QString &id)
{
    {
        Transaction tx(dm.ac1);
        for (const QString &sql : purgeStatements(id))
            dm.ExecSql(sql);
        tx.commit();
    }
    // Common may have stood on the purged row.
    dm.at_common->refresh();
}

} // namespace AchievementActions
