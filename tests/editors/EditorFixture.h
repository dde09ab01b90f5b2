#pragma once

#include "app/Edition.h"
#include "app/J_dmA.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QtTest>
#include <memory>

// A program folder with a fresh database, the data module over it and scripted prompts; the working
// year is 2005 so numbers and captions are fixed.
struct EditorFixture
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<TJ_dm1> dm;

    explicit EditorFixture(const QString &title = Edition::userEditionTitle())
    {
        dm = std::make_unique<TJ_dm1>(folder.path(), &prompts, title);
        dm->WorkingDate = QDateTime(QDate(2005, 6, 1), QTime(9, 0));
    }

    // An achievement of 2005 with the given columns of Common (SQL literals), Common standing on it.
    void addAchievement(const QString &id, const QString &columns = {}, const QString &values = {})
    {
        dm->ExecSql(QStringLiteral("insert into Common (ID, 年度, 流水号%1) values ('%2', '2005', 1%3)")
                        .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, id,
                             values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        standOn(id);
    }
    void standOn(const QString &id)
    {
        dm->at_common->refresh();
        QVERIFY(dm->at_common->locate(QStringLiteral("ID"), id));
    }
    int count(const QString &sql) const { return folder.scalar(sql).toInt(); }
};
