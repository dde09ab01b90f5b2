#include "ListSearch.h"

#include "app/AppError.h"
#include "app/DateText.h"
#include "app/J_dmA.h"
#include "app/PinyinCollation.h"
#include "app/Prompts.h"
#include "app/SqlText.h"

#include <QRegularExpression>

namespace ListSearch {

namespace {

const QString firstOfRun = QStringLiteral("流水号");
const QString lastOfRun = QStringLiteral("经济效益_其中创收外汇_本年度");
const QString contains = QStringLiteral("包含");

// 包含 finds the typed text itself: % and _ are ordinary characters, not LIKE's wildcards. An amount is
// matched against the text the grid shows for it (four decimals, "331.3100"), not SQLite's own
// rendering of the REAL ("331.31"); text stored in an amount column is matched as it stands.
QString containsCondition(const Column &column, const QString &value)
{
    QString escaped;
    escaped.reserve(value.size() + 4);
    for (const QChar ch : value) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    const QString subject =
        column.kind == FieldKind::Currency
            ? QStringLiteral("iif(typeof(%1) in ('real','integer'), printf('%.4f', %1), %1)").arg(column.name)
            : column.name;
    return subject + QStringLiteral(" like ") +
           SqlText::quoted(QLatin1Char('%') + escaped + QLatin1Char('%')) + QStringLiteral(" escape '\\'");
}

} // namespace

QVector<Column> descriptiveRun(const Dataset &list)
{
    QVector<Column> run;
    if (!list.isActive())
        return run;
    bool inRun = false;
    for (int i = 0; i < list.fieldCount(); ++i) {
        const QString name = list.fieldName(i).trimmed();
        if (name.compare(firstOfRun, Qt::CaseInsensitive) == 0)
            inRun = true;
        if (inRun)
            run.append({name, list.fieldKind(i), i});
        if (inRun && name.compare(lastOfRun, Qt::CaseInsensitive) == 0)
            break;
    }
    return run;
}

QStringList names(const QVector<Column> &columns)
{
    QStringList result;
    for (const Column &c : columns)
        result << c.name;
    return result;
}

QStringList operatorNames()
{
    return {QStringLiteral("等于"), contains,
            QStringLiteral("大于"), QStringLiteral("大于等于"),
            QStringLiteral("小于"), QStringLiteral("小于等于")};
}

QStringList orderNames()
{
    return {QStringLiteral("升序"), QStringLiteral("降序")};
}

QString searchValue(FieldKind kind, const QString &operatorName, const QString &value)
{
    if (kind != FieldKind::Date)
        return value;
    const QDate date = DateText::parse(value);
    if (date.isValid())
        return DateText::toStored(date);
    if (operatorName == contains) {
        static const QRegularExpression yearMonth(QStringLiteral("^(\\d{4})[/.\\-](\\d{1,2})$"));
        const QRegularExpressionMatch m = yearMonth.match(value.trimmed());
        if (m.hasMatch() && m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= 12)
            return m.captured(1) + QLatin1Char('-') +
                   QStringLiteral("%1").arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'));
    }
    return value;
}

QString condition(const Column &column, const QString &operatorName, const QString &value)
{
    if (column.name.isEmpty() || operatorName.isEmpty() || value.isEmpty())
        return {};
    const QString v = searchValue(column.kind, operatorName, value);
    static const QStringList comparisons = {QStringLiteral("="),  QString(),           QStringLiteral(">"),
                                            QStringLiteral(">="), QStringLiteral("<"), QStringLiteral("<=")};
    const int op = int(operatorNames().indexOf(operatorName));
    if (op < 0)
        return {};
    if (operatorName == contains)
        return containsCondition(column, v);
    return column.name + comparisons.at(op) + SqlText::quoted(v);
}

QString orderClause(const QString &column, const QString &orderName, bool firstColumn, FieldKind kind)
{
    if (column.isEmpty() || !orderNames().contains(orderName))
        return {};
    QString clause =
        kind == FieldKind::Text || kind == FieldKind::Memo ? PinyinCollation::sortKey(column) : column;
    if (orderName == orderNames().at(1))
        clause += QStringLiteral(" DESC");
    if (!firstColumn)
        clause += QStringLiteral(",ID");
    return clause;
}

bool run(TJ_dm1 &dm, const QString &sql)
{
    try {
        dm.OpenListQuery(sql);
        return true;
    } catch (const AppError &e) {
        dm.prompts()->error(e.message());
        return false;
    }
}

bool search(TJ_dm1 &dm, const Column &column, const QString &operatorName, const QString &value)
{
    const QString c = condition(column, operatorName, value);
    if (c.isEmpty())
        return false;
    dm.SearchSql = dm.BaseSql + QStringLiteral(" and ") + c;
    return run(dm, dm.SearchSql);
}

void showAll(TJ_dm1 &dm)
{
    dm.SearchSql = dm.BaseSql;
    run(dm, dm.BaseSql);
}

bool sort(TJ_dm1 &dm, const QString &column, const QString &orderName, bool firstColumn)
{
    // The column is one of the list's own; its kind decides whether text is put in pinyin order.
    const int field = dm.aq1->isActive() ? dm.aq1->fieldIndex(column) : -1;
    const FieldKind kind = field >= 0 ? dm.aq1->fieldKind(field) : FieldKind::Unknown;
    const QString clause = orderClause(column, orderName, firstColumn, kind);
    if (clause.isEmpty())
        return false;
    return run(dm, dm.SearchSql + QStringLiteral(" order by ") + clause);
}

namespace {

// The first listed of the IDs, else the row at the position (1-based; the last row when the list is
// shorter now, the first when it was empty).
void select(TJ_dm1 &dm, const QStringList &preferredIds, int position)
{
    for (const QString &id : preferredIds)
        if (!id.trimmed().isEmpty() && dm.aq1->locate(QStringLiteral("ID"), id.trimmed()))
            return;
    const int count = dm.aq1->recordCount();
    if (count > 0)
        dm.aq1->moveTo(qBound(1, position, count));
}

// The SQL the list runs now, or BaseSql when the engine refused the last one.
QString listSql(const TJ_dm1 &dm)
{
    return dm.aq1->isActive() && !dm.aq1->sql().isEmpty() ? dm.aq1->sql() : dm.BaseSql;
}

} // namespace

bool reload(TJ_dm1 &dm, const QStringList &preferredIds)
{
    if (!run(dm, dm.BaseSql))
        return false;
    select(dm, preferredIds, 1);
    return true;
}

bool refresh(TJ_dm1 &dm, const QStringList &preferredIds)
{
    const int position = dm.aq1->recNo();
    if (!run(dm, listSql(dm)))
        return false;
    select(dm, preferredIds, position);
    return true;
}

QString currentId(const Dataset &list)
{
    if (!list.isActive() || list.isEmpty() || list.fieldIndex(QStringLiteral("ID")) < 0)
        return {};
    return list.text(QStringLiteral("ID")).trimmed();
}

SavedList take(TJ_dm1 &dm, const QString &newBaseSql)
{
    SavedList saved{currentId(*dm.aq1), dm.BaseSql, dm.SearchSql, listSql(dm), dm.aq1->recNo()};
    dm.BaseSql = newBaseSql;
    dm.SearchSql = newBaseSql;
    run(dm, dm.BaseSql);
    return saved;
}

void giveBack(TJ_dm1 &dm, const SavedList &saved)
{
    dm.BaseSql = saved.baseSql;
    dm.SearchSql = saved.searchSql;
    if (run(dm, saved.listSql.isEmpty() ? dm.BaseSql : saved.listSql))
        select(dm, {saved.id}, saved.position);
}

Status status(const Dataset &list)
{
    if (!list.isActive())
        return {QStringLiteral("0"), QStringLiteral("0"), QString()};
    const int name = list.fieldIndex(QStringLiteral("成果名称"));
    return {QString::number(list.recordCount()), QString::number(list.recNo()),
            name >= 0 && !list.isEmpty() ? list.text(name) : QString()};
}

} // namespace ListSearch
