#include "CliSupport.h"

#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/ProgramFolder.h"
#include "register/ListSearch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace cli {

Arguments parse(const QStringList &args)
{
    Arguments a;
    a.programFolder = ProgramFolder::locate(QCoreApplication::applicationDirPath()).folder;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg.startsWith(QLatin1String("--"))) {
            QString name = arg.mid(2), value;
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
            } else if (name == QLatin1String("help") || name == QLatin1String("yes") ||
                       name == QLatin1String("dry-run")) { // switches without a value
                value = QStringLiteral("1");
            } else if (i + 1 < args.size()) {
                value = args.at(++i);
            } else {
                throw AppError(QStringLiteral("选项 --%1 缺少取值。").arg(name));
            }
            if (name == QLatin1String("program-folder"))
                a.programFolder = value;
            else
                a.options.insert(name, value);
        } else if (a.command.isEmpty()) {
            a.command = arg;
        } else {
            a.positional << arg;
        }
    }
    return a;
}

void refuseUnknownOptions(const Arguments &a, const QStringList &known)
{
    for (auto it = a.options.cbegin(); it != a.options.cend(); ++it)
        if (!known.contains(it.key()))
            throw AppError(QStringLiteral("命令 %1 没有选项 --%2。").arg(a.command, it.key()));
}

void expectPositional(const Arguments &a, int count, const QString &usage)
{
    if (a.positional.size() > count)
        throw AppError(QStringLiteral("多余的参数：") + a.positional.at(count));
    if (a.positional.size() < count)
        throw AppError(QStringLiteral("参数不足，用法：") + usage);
}

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

SearchTexts openYearList(TJ_dm1 &dm, const Arguments &a)
{
    return openYearList(dm, a, nullptr);
}

SearchTexts openYearList(TJ_dm1 &dm, const Arguments &a,
                         const std::function<QString(const QString &)> &listSql)
{
    int year = QDate::currentDate().year();
    if (a.options.contains(QStringLiteral("year"))) {
        bool ok = false;
        year = a.options.value(QStringLiteral("year")).toInt(&ok);
        if (!ok || year < 1900 || year > 9999)
            throw AppError(QStringLiteral("--year 应为四位数的年度。"));
    }
    dm.WorkingDate = QDateTime(QDate(year, 1, 1), QTime(0, 0));
    dm.BaseSql = listSql ? listSql(dm.WorkingYear()) : dm.YearListSql();
    dm.SearchSql = dm.BaseSql;
    dm.OpenListQuery(dm.BaseSql);
    if (!a.options.contains(QStringLiteral("where")))
        return {};

    // COLUMN OP VALUE: the value is the rest of the text and may hold blanks.
    const QString where = a.options.value(QStringLiteral("where")).trimmed();
    static const QRegularExpression shape(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(.+)$"));
    const QRegularExpressionMatch m = shape.match(where);
    if (!m.hasMatch())
        throw AppError(QStringLiteral("--where 应写成“字段 条件 内容”，例如 --where '成果名称 包含 水稻'。"));
    SearchTexts texts{m.captured(1), m.captured(2), m.captured(3)};
    if (!ListSearch::operatorNames().contains(texts.op))
        throw AppError(
            QStringLiteral("--where 的条件“%1”不是 等于、包含、大于、大于等于、小于、小于等于 之一。")
                .arg(texts.op));
    const QVector<ListSearch::Column> run = ListSearch::descriptiveRun(*dm.aq1);
    const auto column = std::find_if(run.cbegin(), run.cend(), [&](const ListSearch::Column &c) {
        return c.name.compare(texts.column, Qt::CaseInsensitive) == 0;
    });
    if (column == run.cend())
        throw AppError(QStringLiteral("--where 的字段“%1”不是成果列表中的字段。").arg(texts.column));
    texts.column = column->name;
    dm.SearchSql =
        dm.BaseSql + QStringLiteral(" and ") + ListSearch::condition(*column, texts.op, texts.value);
    dm.OpenListQuery(dm.SearchSql);
    return texts;
}

} // namespace cli
