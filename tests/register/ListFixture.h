#pragma once

// A data module over a fresh program folder holding a few achievements of the working year, one in
// the recycle bin and one of another year.

#include "app/Edition.h"
#include "app/J_dmA.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <memory>

struct ListFixture
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TJ_dm1> dm;

    static QString year() { return QDate::currentDate().toString(QStringLiteral("yyyy")); }
    static QString baseSql()
    {
        return QStringLiteral("select * from common where 年度='") + year() +
               QStringLiteral("' and 是否删除<>true");
    }

    explicit ListFixture(const QString &title = Edition::userEditionTitle())
    {
        folder.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称, 研究起始时间, "
                                   "科研投入_国家投入) values"
                                   " ('A1', '%1', 0, 1, '信息系统研究', '2005-03-01', 12.5),"
                                   " ('A2', '%1', 0, 2, 'O''Brien 水稻', '2006-11-20', 3),"
                                   " ('a3', '%1', 0, 3, '电子信息工程', NULL, 100),"
                                   " ('A4', '%1', 0, 10, '桥梁', '2005-03-15', NULL),"
                                   " ('D1', '%1', 1, 4, '回收站中的信息', '2005-03-01', 1),"
                                   " ('Y1', '1999', 0, 1, '往年的信息', '2005-03-01', 1)")
                        .arg(year()));
        dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, title);
    }

    // The IDs of the list in its order.
    QStringList ids() const
    {
        QStringList result;
        const int field = dm->aq1->fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < dm->aq1->recordCount(); ++row)
            result << dm->aq1->textAt(row, field);
        return result;
    }
};
