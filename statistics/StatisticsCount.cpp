#include "StatisticsCount.h"

#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/PinyinCollation.h"
#include "app/RunDisplay.h"
#include "app/Statement.h"
#include "register/ListSearch.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace StatisticsCount {

const QStringList &fieldNames()
{
    static const QStringList names = {
        QStringLiteral("分类"),
        QStringLiteral("成果第一完成单位_隶属省部_名称"),
        QStringLiteral("成果第一完成单位_所在地区_名称"),
        QStringLiteral("成果第一完成单位_单位属性"),
        QStringLiteral("主管业务部门"),
        QStringLiteral("组织鉴定单位名称"),
        QStringLiteral("任务下达部门"),
        QStringLiteral("研究形式"),
        QStringLiteral("社会经济目标"),
        QStringLiteral("任务来源"),
        QStringLiteral("成果有无密级"),
        QStringLiteral("密级"),
        QStringLiteral("应用行业大类"),
        QStringLiteral("应用情况"),
        QStringLiteral("转让范围"),
    };
    return names;
}

QString fieldNamed(const QString &name)
{
    const QString wanted = name.trimmed();
    for (const QString &field : fieldNames())
        if (field.compare(wanted, Qt::CaseInsensitive) == 0)
            return field;
    return {};
}

SearchTexts appliedSearch(const TJ_dm1 &dm, const SearchTexts &boxes)
{
    if (!boxes.isFilled() || !dm.aq1->isActive())
        return {};
    const QVector<ListSearch::Column> run = ListSearch::descriptiveRun(*dm.aq1);
    const auto column = std::find_if(run.cbegin(), run.cend(), [&](const ListSearch::Column &c) {
        return c.name.compare(boxes.column, Qt::CaseInsensitive) == 0;
    });
    if (column == run.cend())
        return {};
    const QString condition = ListSearch::condition(*column, boxes.op, boxes.value);
    if (condition.isEmpty())
        return {};
    // The list runs the search, possibly sorted: SearchSql + " order by ...".
    const QString searched = dm.BaseSql + QStringLiteral(" and ") + condition;
    const QString &shown = dm.aq1->sql();
    if (shown == searched || shown.startsWith(searched + QStringLiteral(" order by ")))
        return boxes;
    return {};
}

namespace {

QString yearPart(const QString &year, const SearchTexts &search)
{
    QString text = year + QStringLiteral("年澄岭省科技成果鉴定");
    if (search.isFilled())
        text += QStringLiteral("对[") + search.column + search.op + search.value + QStringLiteral("]");
    return text;
}

} // namespace

Titles openingTitles(const QString &year, const SearchTexts &search, const Titles &current)
{
    const QString prefix = yearPart(year, search);
    return {prefix + current.table, prefix + current.chart};
}

Titles countTitles(const QString &year, const SearchTexts &search, const QString &field)
{
    const QString middle = yearPart(year, search) + QStringLiteral("按[") + field + QStringLiteral("]");
    return {middle + QStringLiteral("统计结果表"), middle + QStringLiteral("统计结果图")};
}

QString trimmed(const QString &value)
{
    qsizetype begin = 0, end = value.size();
    while (begin < end && value.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && value.at(end - 1).unicode() <= 0x20)
        --end;
    return begin == 0 && end == value.size() ? value : value.mid(begin, end - begin);
}

QString groupKey(const QString &trimmedValue)
{
    const auto upper = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
    if (std::none_of(trimmedValue.cbegin(), trimmedValue.cend(), upper))
        return trimmedValue;
    QString key = trimmedValue;
    for (QChar &c : key)
        if (upper(c))
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

QString shareText(qint64 count, qint64 total)
{
    if (total <= 0)
        return QStringLiteral("0");
    // Ten-thousandths of the whole, rounded half to even: count * 10000 / total exactly.
    const qint64 scaled = count * 10000;
    qint64 units = scaled / total;
    const qint64 twiceRest = (scaled % total) * 2;
    if (twiceRest > total || (twiceRest == total && units % 2 != 0))
        ++units;
    // Per cent with two decimals: units / 100, trailing zeros and a bare point dropped.
    QString text = QString::number(units / 100);
    const qint64 hundredths = units % 100;
    if (hundredths != 0) {
        text += QLatin1Char('.') + QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return text;
}

Result count(TJ_dm1 &dm, const QString &field, RunDisplay *display)
{
    const QString name = fieldNamed(field);
    if (name.isEmpty())
        throw AppError(QStringLiteral("“%1”不是可以统计的字段。可以统计的字段：%2。")
                           .arg(field, fieldNames().join(QStringLiteral("、"))));
    Query &list = *dm.aq1;
    const int rows = list.isActive() ? list.recordCount() : 0;
    const int column = rows > 0 ? list.fieldPosition(name) : -1;

    // One lookup per achievement, in memory; each value keeps the form it was met in first.
    struct Group
    {
        QString value;
        qint64 count;
    };
    std::vector<Group> groups;
    QHash<QString, qsizetype> byKey;
    const int step = std::max(1, rows / 100);
    for (int row = 0; row < rows; ++row) {
        const QString value = trimmed(list.textAt(row, column));
        const QString key = groupKey(value);
        const auto it = byKey.constFind(key);
        if (it == byKey.cend()) {
            byKey.insert(key, qsizetype(groups.size()));
            groups.push_back({value, 1});
        } else {
            ++groups[size_t(it.value())].count;
        }
        if (display && (row + 1) % step == 0)
            display->progress(row + 1, rows);
    }

    // The result replaces the previous one as a whole or not at all.
    if (dm.attj->isActive())
        dm.attj->close();
    try {
        Transaction transaction(dm.ac1);
        dm.ExecSql(QStringLiteral("delete from tongji"));
        Statement insert(dm.ac1,
                         QStringLiteral("insert into tongji (统计内容, 统计结果, 百分比) values (?, ?, ?)"));
        for (const Group &g : groups) {
            insert.bind(1, g.value);
            insert.bind(2, g.count);
            insert.bind(3, shareText(g.count, rows));
            insert.step();
            insert.reset();
        }
        transaction.commit();
    } catch (...) {
        if (display)
            display->progress(0, 0);
        try {
            dm.attj->open();
        } catch (const AppError &) {
            // The failure that stopped the count is the one to report.
        }
        throw;
    }
    dm.attj->open();
    if (rows > 0)
        list.last();
    if (display)
        display->progress(0, 0);
    return read(dm);
}

Result read(TJ_dm1 &dm)
{
    Result result;
    // The order of attj: its order column 统计内容 in pinyin order, then rowid.
    Statement st(dm.ac1, QStringLiteral("select 统计内容, 统计结果, 百分比 from tongji order by ") +
                             PinyinCollation::ordered(QStringLiteral("统计内容")) +
                             QStringLiteral(", rowid"));
    while (st.step()) {
        Row row{st.text(0), st.int64(1), st.text(2)};
        result.total += row.count;
        result.rows.append(row);
    }
    return result;
}

} // namespace StatisticsCount
