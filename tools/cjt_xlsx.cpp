// cjt xlsx: a list of a working year as an Excel workbook, as 导出到Excel… in the list windows saves it.

#include "Commands.h"
#include "app/AppError.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/QuietPrompts.h"
#include "register/AchievementActions.h"
#include "register/ListWorkbook.h"

#include <QDir>
#include <QFileInfo>

int runXlsx(const cli::Arguments &a)
{
    cli::refuseUnknownOptions(
        a, {QStringLiteral("year"), QStringLiteral("where"), QStringLiteral("list"), QStringLiteral("out")});
    cli::expectPositional(a, 0,
                          QStringLiteral("cjt xlsx [--year 年度] [--where '字段 条件 内容'] "
                                         "[--list main|recycle|unappraised] --out 文件.xlsx"));
    const QString out = a.options.value(QStringLiteral("out")).trimmed();
    if (out.isEmpty())
        throw AppError(QStringLiteral("请用 --out 给出要写入的文件，例如 --out 成果列表.xlsx。"));
    const QString listName =
        a.options.value(QStringLiteral("list"), QStringLiteral("main")).trimmed().toLower();
    ListWorkbook::List list;
    std::function<QString(const QString &)> listSql;
    if (listName == QLatin1String("main")) {
        list = ListWorkbook::List::Main;
    } else if (listName == QLatin1String("recycle")) {
        list = ListWorkbook::List::Recycle;
        listSql = AchievementActions::recycleListSql;
    } else if (listName == QLatin1String("unappraised")) {
        list = ListWorkbook::List::Unappraised;
        listSql = AchievementActions::unappraisedListSql;
    } else {
        throw AppError(
            QStringLiteral("--list 应为 main（成果列表）、recycle（回收站）或 unappraised（未鉴定科技成果）"
                           "之一，不是“%1”。")
                .arg(a.options.value(QStringLiteral("list"))));
    }

    QuietPrompts prompts;
    TJ_dm1 dm(a.programFolder, &prompts, Edition::defaultTitle());
    if (!dm.ac1->isConnected())
        throw AppError(prompts.said.value(0, QStringLiteral("无法打开数据库。")));
    const cli::SearchTexts where = cli::openYearList(dm, a, listSql);
    const QString path = QFileInfo(out).absoluteFilePath();
    const QString failure = ListWorkbook::write(
        *dm.aq1, ListWorkbook::titles(list, dm.WorkingYear(), {where.column, where.op, where.value}), path);
    if (!failure.isEmpty())
        throw AppError(QStringLiteral("Excel文件没有写成：") + QDir::toNativeSeparators(path) +
                       QStringLiteral("：") + failure);
    cli::say(QStringLiteral("已导出 %1 项成果：").arg(dm.aq1->recordCount()) +
             QDir::toNativeSeparators(path));
    return 0;
}
