// Compacting a database file in place, and the backup copies kept before an import or a compaction.

#include "app/AppError.h"
#include "app/CompactDatabase.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseBackup.h"
#include "app/DatabaseFile.h"
#include "app/Statement.h"
#include "support/FileSizeLimit.h"
#include "support/TestDatabase.h"
#include "tools/DemoData.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sqlite3.h>

// Each test makes its own TestProgramFolder and fills it before acting, so the size, hash and
// file-list checks compare only what that test did.
class TestCompaction : public QObject
{
    Q_OBJECT
private slots:
    void compactsInPlaceKeepingEveryRow();
    void refusalsLeaveTheFileAsItWas_data();
    void refusalsLeaveTheFileAsItWas();
    void backupIsAWholeCopyAndFiveAreKept();
    void backupOnAFullDiskLeavesNoPartialCopy();
};

namespace {

// Reads the whole file, so a refused compaction can be checked as leaving every byte as it was,
// not just the rows.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every achievement table's rows in a stable order.
QByteArray contentHash(const TestProgramFolder &folder)
{
    // Hashes each table's ID and rowid pairs, sorted by ID then rowid, so the digest changes if a
    // row is lost, added or given another rowid, while the physical page layout that compaction
    // rewrites does not enter it.
    QCryptographicHash h(QCryptographicHash::Sha256);
    // codeb has no ID column: the replace turns that last name into a subquery that exposes 代码 as
    // ID, so one query text serves every table.
    for (const char *table : {"Common", "sqb", "sqb_ren", "jdzs", "jdzs_ren", "hsb_hszj", "wts", "codeb"})
        h.addData(
            folder
                .scalar(QStringLiteral("select group_concat(quote(ID) || quote(rowid), ',') from (select * "
                                       "from %1 order by ID, rowid)")
                            .arg(QString::fromLatin1(table).replace(
                                QStringLiteral("codeb"), QStringLiteral("(select 代码 as ID from codeb)"))))
                .toUtf8());
    // The raw digest bytes; comparing two of them shows whether every row survived.
    return h.result();
}

// Fills the folder's database with the given number of demo achievements; the other arguments stay
// fixed so each test starts from data of the same shape.
void fillDemo(const TestProgramFolder &folder, int achievements)
{
    DemoData::fillFile(folder.databasePath(), {achievements, 2025, 2026, 7});
}

} // namespace

void TestCompaction::compactsInPlaceKeepingEveryRow()
{
    TestProgramFolder folder;
    // Deleting one year's achievements after filling leaves free space in the file, which is what
    // lets the size check below expect a smaller file.
    fillDemo(folder, 300);
    folder.exec(QStringLiteral("delete from Common where 年度='2025'"));
    const QByteArray before = contentHash(folder);
    const qint64 sizeBefore = QFileInfo(folder.databasePath()).size();
    // Set to a known mode first, so the later check shows the compacted file keeps the permissions
    // it had.
    QFile::setPermissions(folder.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    const QFile::Permissions permissions = QFile::permissions(folder.databasePath());

    QString reason;
    QVERIFY2(CompactDatabase(folder.databasePath(), DatabaseFile::programPassword(), &reason),
             qPrintable(reason));
    QVERIFY(QFileInfo(folder.databasePath()).size() < sizeBefore);
    QCOMPARE(contentHash(folder), before);
    QCOMPARE(folder.scalar(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    QCOMPARE(QFile::permissions(folder.databasePath()), permissions);
    // Only the database file may remain in its folder: any working copy the compaction writes must
    // be gone once it succeeds.
    const QStringList left = QDir(QFileInfo(folder.databasePath()).absolutePath()).entryList(QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("cljdgldb.mdb")});
}

// situation picks the setup branch in the test body; reasonPart is a fragment the refusal reason
// must contain.
void TestCompaction::refusalsLeaveTheFileAsItWas_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("wrong password") << "password"
                                    << "密码错误";
    QTest::newRow("another writer") << "writer"
                                    << "正被其它程序使用";
    QTest::newRow("full disk") << "full"
                               << "磁盘";
    QTest::newRow("foreign file") << "foreign"
                                  << "不是成鉴通的数据库";
}

void TestCompaction::refusalsLeaveTheFileAsItWas()
{
    QFETCH(QString, situation);
    QFETCH(QString, reasonPart);
    TestProgramFolder folder;
    fillDemo(folder, 200);
    folder.exec(QStringLiteral("delete from Common where 年度='2025'"));
    const QString path = folder.databasePath();
    if (situation == QLatin1String("foreign")) {
        // A different application_id makes the file fail the program's own-file check while the
        // password stays right, so only that check can refuse it.
        folder.exec(QStringLiteral("PRAGMA application_id=7"));
    }
    // Taken after all setup, so the byte comparison at the end judges only what CompactDatabase
    // did.
    const QByteArray before = fileBytes(path);

    QString reason;
    // Starts true so that, if no branch called CompactDatabase, the check below would fail.
    bool compacted = true;
    if (situation == QLatin1String("password")) {
        compacted = CompactDatabase(path, QStringLiteral("wrong"), &reason);
    } else if (situation == QLatin1String("writer")) {
        // A second plain SQLite connection opens a write transaction with BEGIN IMMEDIATE and
        // leaves an insert uncommitted, so the compaction meets a file another writer holds; the
        // rollback and close afterwards put the file back to the bytes taken above.
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &other);
        sqlite3_exec(other, "BEGIN IMMEDIATE; insert into tongji(统计内容) values('x')", nullptr, nullptr,
                     nullptr);
        compacted = CompactDatabase(path, DatabaseFile::programPassword(), &reason);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    } else if (situation == QLatin1String("full")) {
        FileSizeLimit limit(before.size() / 4); // the compacted copy cannot be written whole
        compacted = CompactDatabase(path, DatabaseFile::programPassword(), &reason);
    } else {
        // The foreign file gets the right password, so its refusal can come only from the file
        // check.
        compacted = CompactDatabase(path, DatabaseFile::programPassword(), &reason);
    }
    // Every refusal must return false with a reason naming the case, leave the file byte for byte
    // as it was and leave no other file beside it.
    QVERIFY(!compacted);
    QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    QVERIFY(fileBytes(path) == before);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("cljdgldb.mdb")});
}

void TestCompaction::backupIsAWholeCopyAndFiveAreKept()
{
    TestProgramFolder folder;
    fillDemo(folder, 50);
    QStringList made;
    // Kept + 2 backups are made, so exactly the two oldest must be pruned.
    for (int i = 0; i < DatabaseBackup::Kept + 2; ++i)
        made << DatabaseBackup::make(folder.path());
    // Backups go into DatabaseBackup::folder, and their names start with the database file's base
    // name.
    QCOMPARE(QFileInfo(made.last()).absolutePath(),
             QDir(DatabaseBackup::folder(folder.path())).absolutePath());
    QVERIFY(QFileInfo(made.last()).fileName().startsWith(QStringLiteral("cljdgldb-")));
    QCOMPARE(made.size(), QSet<QString>(made.cbegin(), made.cend()).size()); // names never repeat

    // The two oldest went; the five newest stay.
    const QStringList kept = QDir(DatabaseBackup::folder(folder.path())).entryList(QDir::Files);
    QCOMPARE(kept.size(), DatabaseBackup::Kept);
    // made is in creation order, so the first two paths must be gone and all later ones still
    // present.
    for (int i = 0; i < made.size(); ++i)
        QCOMPARE(QFileInfo::exists(made.at(i)), i >= 2);

    // The copy opens as the program's database with the same rows.
    const QString counts =
        QStringLiteral("select count(*) || '/' || (select count(*) from sqb_ren) from Common");
    // Opening the newest copy with the program's password and querying it through a raw Statement
    // shows it is a whole database, not just a file of the right size.
    Connection copy;
    copy.setConnectionString(ConnectionString::forFile(made.last(), DatabaseFile::programPassword()));
    copy.open();
    Statement st(copy.handle(), counts);
    QVERIFY(st.step());
    QCOMPARE(st.text(0), folder.scalar(counts));
}

void TestCompaction::backupOnAFullDiskLeavesNoPartialCopy()
{
    TestProgramFolder folder;
    fillDemo(folder, 200);
    const qint64 size = QFileInfo(folder.databasePath()).size();
    try {
        // Half the database's size leaves no room for a whole copy; make must throw rather than
        // return a path.
        FileSizeLimit limit(size / 2);
        DatabaseBackup::make(folder.path());
        QFAIL("a backup that cannot be written whole must fail");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("磁盘")), qPrintable(e.message()));
    }
    // The backup folder must then be empty: the partly written copy is not left behind.
    QCOMPARE(QDir(DatabaseBackup::folder(folder.path())).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestCompaction)
#include "tst_compaction.moc"
