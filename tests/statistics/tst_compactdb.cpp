// The main window's 压缩数据库 on the data module: the question, the backup first, the compaction of the
// live file, the messages, and the list of the whole working year afterwards.

#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseBackup.h"
#include "app/DatabaseFile.h"
#include "app/Statement.h"
#include "register/ListFixture.h"
#include "register/ListSearch.h"
#include "statistics/Compaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sqlite3.h>

class TestCompactDb : public QObject
{
    Q_OBJECT
private slots:
    void answeredNoChangesNothing();
    void compactsAfterABackupAndShowsTheWholeYear();
    void failureLeavesTheFileAsItWas_data();
    void failureLeavesTheFileAsItWas();
};

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Narrows the fixture's list to the achievements whose name holds 信息 and moves to its second row.
void search(ListFixture &f)
{
    const QVector<ListSearch::Column> run = ListSearch::descriptiveRun(*f.dm->aq1);
    const auto name = std::find_if(run.cbegin(), run.cend(), [](const ListSearch::Column &c) {
        return c.name == QStringLiteral("成果名称");
    });
    QVERIFY(ListSearch::search(*f.dm, *name, QStringLiteral("包含"), QStringLiteral("信息")));
    QCOMPARE(f.ids(), (QStringList{"A1", "a3"}));
    f.dm->aq1->moveTo(2);
}

// Space left behind by deleted rows, so that a compaction has something to give back.
void makeRoomToCompact(ListFixture &f)
{
    f.folder.exec(
        QStringLiteral("create table scratch(x); insert into scratch "
                       "select randomblob(1000) from (with recursive n(i) as (select 1 union all select i+1 "
                       "from n where i<300) select i from n); drop table scratch"));
}

void expectWholeYearFromItsFirstRow(ListFixture &f)
{
    QVERIFY(f.dm->ac1->isConnected());
    QVERIFY(f.dm->at_common->isActive());
    QCOMPARE(f.dm->aq1->sql(), f.dm->BaseSql);
    QCOMPARE(f.dm->SearchSql, f.dm->BaseSql);
    QCOMPARE(f.ids(), (QStringList{"A1", "A2", "a3", "A4"}));
    QCOMPARE(f.dm->aq1->recNo(), 1);
}

} // namespace

void TestCompactDb::answeredNoChangesNothing()
{
    ListFixture f;
    search(f);
    const QString sql = f.dm->aq1->sql();
    const QByteArray before = fileBytes(f.folder.databasePath());
    f.prompts.confirmAnswers << false;

    QVERIFY(!Compaction::CompactDBExecute(*f.dm));
    QCOMPARE(f.prompts.log, QStringList{QStringLiteral("confirm: 你确认要压缩数据库吗？")});
    QVERIFY(f.dm->ac1->isConnected());
    QVERIFY(f.dm->at_common->isActive());
    QCOMPARE(f.dm->aq1->sql(), sql);
    QCOMPARE(f.dm->aq1->recNo(), 2);
    QVERIFY(fileBytes(f.folder.databasePath()) == before);
    QVERIFY(!QFileInfo::exists(DatabaseBackup::folder(f.folder.path())));
}

void TestCompactDb::compactsAfterABackupAndShowsTheWholeYear()
{
    ListFixture f;
    makeRoomToCompact(f);
    search(f);
    const QString live = f.folder.databasePath();
    const qint64 sizeBefore = QFileInfo(live).size();
    f.prompts.confirmAnswers << true;

    QVERIFY(Compaction::CompactDBExecute(*f.dm));
    const QStringList backups = QDir(DatabaseBackup::folder(f.folder.path())).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    const QString backup = QDir(DatabaseBackup::folder(f.folder.path())).filePath(backups.first());
    QCOMPARE(f.prompts.log,
             (QStringList{QStringLiteral("confirm: 你确认要压缩数据库吗？"),
                          QStringLiteral("information: 压缩数据库成功\n压缩前的数据库已备份到：") +
                              QDir::toNativeSeparators(backup)}));
    QVERIFY(QFileInfo(live).size() < sizeBefore);
    expectWholeYearFromItsFirstRow(f);

    // The backup is the database as it was: it opens with the program's password and holds every row.
    Connection copy;
    copy.setConnectionString(ConnectionString::forFile(backup, DatabaseFile::programPassword()));
    copy.open();
    Statement st(copy.handle(),
                 QStringLiteral("select group_concat(ID) from (select ID from Common order by ID)"));
    QVERIFY(st.step());
    QCOMPARE(st.text(0), f.folder.scalar(QStringLiteral(
                             "select group_concat(ID) from (select ID from Common order by ID)")));
}

void TestCompactDb::failureLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message"); // how the error box begins
    QTest::addColumn<QString>("reason");  // what it says about the cause
    QTest::newRow("another program writing")
        << "writer"
        << "压缩失败，可能是您的计算机中没有安装 ADO 引擎，或者是数据库文件正被其它程序打开\n"
        << "正被其它程序使用";
    QTest::newRow("backup cannot be made") << "backup"
                                           << "压缩前没能备份数据库，没有压缩，数据库保持原样。\n"
                                           << "无法建立备份文件夹";
}

void TestCompactDb::failureLeavesTheFileAsItWas()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    ListFixture f;
    makeRoomToCompact(f);
    search(f);
    const QString live = f.folder.databasePath();
    const QByteArray before = fileBytes(live);
    sqlite3 *other = nullptr;
    if (situation == QLatin1String("writer")) {
        // Another program is half way through a change of the file.
        sqlite3_open(QFile::encodeName(live).constData(), &other);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; insert into tongji(统计内容) values('x')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
    } else {
        QFile blocker(DatabaseBackup::folder(f.folder.path()));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the backup folder belongs
    }
    f.prompts.confirmAnswers << true;

    QVERIFY(Compaction::CompactDBExecute(*f.dm));
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    QCOMPARE(f.prompts.log.size(), 2);
    const QString shown = f.prompts.log.at(1);
    QVERIFY2(shown.startsWith(QStringLiteral("error: ") + message), qPrintable(shown));
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QVERIFY(fileBytes(live) == before);
    QVERIFY(!QFileInfo::exists(live + QStringLiteral(".compacting")));
    expectWholeYearFromItsFirstRow(f);
}

QTEST_GUILESS_MAIN(TestCompactDb)
#include "tst_compactdb.moc"
