#pragma once

// A program folder whose working year holds achievements with chosen values in one field, and a data
// module over it.

#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/SqlText.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QStringList>
#include <memory>

struct StatisticsFixture
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TJ_dm1> dm;

    static QString year() { return QDate::currentDate().toString(QStringLiteral("yyyy")); }
    // The marker for a NULL value among the values of addAchievements.
    static QString null() { return QStringLiteral("<null>"); }

    // Adds one achievement of the working year per value (in the order given) with the value in the
    // field, and one in the recycle bin and one of another year holding the first value, which no count
    // of the year's list may see. Then (re)creates the data module.
    void addAchievements(const QString &field, const QStringList &values)
    {
        QStringList rows;
        int n = 0;
        auto row = [&](const QString &value, const QString &rowYear, int deleted) {
            ++n;
            rows << QStringLiteral("('S%1', '%2', %3, %1, '成果%1', %4)")
                        .arg(n)
                        .arg(rowYear)
                        .arg(deleted)
                        .arg(value == null() ? QStringLiteral("NULL") : SqlText::quoted(value));
        };
        for (const QString &v : values)
            row(v, year(), 0);
        if (!values.isEmpty()) {
            row(values.first(), year(), 1);
            row(values.first(), QStringLiteral("1999"), 0);
        }
        if (!rows.isEmpty())
            folder.exec(
                QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称, %1) values ")
                    .arg(field) +
                rows.join(QLatin1Char(',')));
        open();
    }

    void open()
    {
        dm.reset();
        dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, Edition::userEditionTitle());
    }

    // tongji as "统计内容|统计结果|百分比" in the order of attj.
    QStringList table() const
    {
        QStringList rows;
        Table &t = *dm->attj;
        if (!t.isActive())
            t.open();
        for (t.first(); !t.eof(); t.next())
            rows << t.text(QStringLiteral("统计内容")) + QLatin1Char('|') +
                        t.text(QStringLiteral("统计结果")) + QLatin1Char('|') +
                        t.text(QStringLiteral("百分比"));
        return rows;
    }
};
