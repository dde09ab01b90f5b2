// Export and import between program folders: through folder packages and data disks, the merge's
// rules, and every broken package refused with the live database left byte for byte as it was.

#include "ExchangeFixture.h"
#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseBackup.h"
#include "support/FileSizeLimit.h"

#include <QtEndian>
#include <QtTest>

using Outcome = DataExchange::ImportOutcome;

class TestDataExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTripThroughAFolder();
    void reimportAndOtherYearsAddNothing();
    void duplicateNameRefusesThePackage_data();
    void duplicateNameRefusesThePackage();
    void brokenPackagesChangeNothing_data();
    void brokenPackagesChangeNothing();
    void mergeErrorUndoesEverything();
    void incompleteCertificateIsReplacedWhole();
    void exportToDisks_data();
    void exportToDisks();
    void importFromDisks();
    void importWithoutAPackageSaysWhereToPutIt();
    void stagingFolderHoldsBothLayoutsAndIsReadInPlace();
    void exportFailuresLeaveNothingHalfMade();
    void noBackupNoImport();

private:
    // A source installation: demo achievements of the year (a few in the recycle bin), some of 2025,
    // one whose name holds an apostrophe, and an exported folder package of its whole year.
    ExchangeFolder m_source;
    QTemporaryDir m_package;
    int m_exported = 0;
};

namespace {

// A folder package holding the given files, written as export writes one.
void writePackage(const QString &folder, const QList<QPair<QString, QByteArray>> &files)
{
    QStringList lines = ExchangePackage::controlHead(QDateTime::currentDateTime());
    QByteArray stream;
    for (const auto &[name, bytes] : files) {
        lines << name << QString::number(bytes.size());
        stream += bytes;
    }
    writeBytes(folder + QStringLiteral("/_cljdgldbbak.kbx"), ExchangePackage::textFile(lines));
    const QList<qint64> sizes = ExchangePackage::pieceSizes(stream.size());
    qint64 at = 0;
    for (int n = 1; n <= sizes.size(); ++n) {
        writeBytes(folder + QLatin1Char('/') + ExchangePackage::pieceFileName(n),
                   stream.mid(at, sizes.at(n - 1)));
        at += sizes.at(n - 1);
    }
    writeBytes(folder + QStringLiteral("/disk.kbx"), ExchangePackage::markerFile(int(sizes.size()), 1));
}

// A database file of the program made by the given statements on a fresh file.
QByteArray databaseWith(const QString &sql)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.mdb"));
    DatabaseFile::create(path, DatabaseFile::programPassword());
    if (!sql.isEmpty()) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        execSql(db, sql);
        sqlite3_close(db);
    }
    return fileBytes(path);
}

// A rollback journal as the engine leaves it when a transaction across two files stopped after the
// files were named: no pages to put back, and at its end the name of the transaction's other file, which
// the engine deletes once it has played the journal back.
QByteArray hotJournal(const QByteArray &database, const QByteArray &otherFile)
{
    const quint16 size = qFromBigEndian<quint16>(database.constData() + 16);
    const quint32 pageSize = size == 1 ? 65536 : size;
    const auto u32 = [](quint32 v) {
        QByteArray b(4, Qt::Uninitialized);
        qToBigEndian(v, b.data());
        return b;
    };
    const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    // Header: magic, no page records, checksum seed, pages before the transaction, sector and page size.
    QByteArray journal = magic + u32(0) + u32(0x2d5a6b1c) + u32(quint32(database.size() / pageSize)) +
                         u32(512) + u32(pageSize);
    journal.append(512 - journal.size(), '\0');
    quint32 sum = 0;
    for (const char c : otherFile)
        sum += quint8(c);
    // The other file's name: the lock page's number, the name, its length, its checksum, the magic.
    return journal + u32(0x40000000 / pageSize + 1) + otherFile + u32(quint32(otherFile.size())) + u32(sum) +
           magic;
}

} // namespace

void TestDataExchange::initTestCase()
{
    m_source.fillDemo(150, 11); // two disks
    m_source.fillDemo(10, 12, 2025, 2025);
    m_source.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values "
                                 "('QUOTE1', '2026', 0, 900, 'O''Neil的水稻''品种')"));
    m_source.exec(QStringLiteral(
        "insert into sqb (ID, 成果名称, 组织形式, 主持鉴定编号) values ('QUOTE1', 'x', '1', 77)"));
    ExchangeSession s(m_source);
    m_exported = s.dm->aq1->recordCount();
    s.exchange->setTargetDir(m_package.path());
    s.prompts.confirmAnswers << true; // the announcement
    QVERIFY(s.exchange->ExportData());
    QCOMPARE(s.prompts.log.last(), QStringLiteral("message: 数据写入完毕,请妥善保存数据盘"));
}

void TestDataExchange::roundTripThroughAFolder()
{
    // The export database holds the listed achievements of the year and never an entrustment letter.
    QVERIFY(m_source.count(QStringLiteral("select count(*) from wts")) > 0);
    {
        Connection c;
        c.setConnectionString(ConnectionString::forFile(m_source.path() + DatabaseFile::exportPath(),
                                                        DatabaseFile::programPassword()));
        c.open();
        Statement st(c.handle(),
                     QStringLiteral("select (select count(*) from wts), (select count(*) from Common), "
                                    "(select count(*) from Common where 年度<>'2026' or 是否删除<>0)"));
        QVERIFY(st.step());
        QCOMPARE(st.int64(0), 0);
        QCOMPARE(st.int64(1), m_exported);
        QCOMPARE(st.int64(2), 0);
    }
    // Files of a folder package side by side, the marker numbered 1.
    const QStringList files = QDir(m_package.path()).entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("_cljdgldbbak.kbx")) && files.contains(QStringLiteral("disk.kbx")));
    const int disks =
        ExchangePackage::folderPackageDisks(m_package.filePath(QStringLiteral("disk.kbx"))).value_or(0);
    QVERIFY(disks >= 2);
    QCOMPARE(files.size(), disks + 2);

    // The receiving installation has achievements of its own; the new ones come after them.
    ExchangeFolder target;
    target.exec(
        QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values "
                       "('OWN1', '2026', 0, 1, '本单位成果一'), ('OWN2', '2026', 1, 2, '本单位成果二')"));
    target.exec(QStringLiteral(
        "insert into sqb (ID, 组织形式, 主持鉴定编号) values ('OWN1', '1', 1), ('OWN2', '1', 2)"));
    ExchangeSession s(target);
    s.exchange->setTargetDir(m_package.path());
    s.prompts.confirmAnswers << true;
    QCOMPARE(s.exchange->ImportData(), Outcome::Merged);
    QCOMPARE(s.exchange->counts().added, m_exported);
    QVERIFY(s.prompts.log.last().startsWith(
        QStringLiteral("message: 本次共导入%1条新记录；0条老记录没有修改；0条记录被更新。\n"
                       "导入前的数据库已备份到：")
            .arg(m_exported)));
    QVERIFY(QFileInfo::exists(s.exchange->backupPath()));

    // The same achievements with the same documents, new running numbers of this year, no letters.
    QCOMPARE(achievementsHash(target, QStringLiteral("c.年度='2026' and c.ID not like 'OWN%'")),
             achievementsHash(m_source));
    QCOMPARE(target.scalar(
                 QStringLiteral("select min(流水号) || '-' || max(流水号) || '/' || count(distinct 流水号) "
                                "from Common where ID not like 'OWN%'")),
             QStringLiteral("3-%1/%2").arg(m_exported + 2).arg(m_exported));
    QCOMPARE(target.count(QStringLiteral("select count(*) from wts")), 0);
    QCOMPARE(target.scalar(QStringLiteral("select 成果名称 from Common where ID='QUOTE1'")),
             QStringLiteral("O'Neil的水稻'品种"));
    // Applications draw this installation's hosted and entrusted numbers, after its own.
    QCOMPARE(target.scalar(QStringLiteral("select 主持鉴定编号 from sqb where ID='QUOTE1'")).toInt() > 2,
             true);
    QCOMPARE(target.scalar(QStringLiteral(
                 "select count(*) || '/' || count(distinct 主持鉴定编号) || '/' || min(主持鉴定编号) "
                 "from sqb where 组织形式='1'")),
             QStringLiteral("%1/%1/1").arg(
                 target.count(QStringLiteral("select count(*) from sqb where 组织形式='1'"))));
    QCOMPARE(target.scalar(
                 QStringLiteral("select count(*) = count(distinct 委托鉴定编号) and min(委托鉴定编号) = 1 "
                                "from sqb where 组织形式='2'")),
             QStringLiteral("1"));
    // The staging and scratch folders are left clean.
    QCOMPARE(QDir(target.path() + QStringLiteral("temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestDataExchange::reimportAndOtherYearsAddNothing()
{
    // Into the installation that made the package: nothing new; achievements without a live letter count
    // as updated, since the letter group was the live side's to take over.
    const QByteArray before = achievementsHash(m_source);
    {
        ExchangeSession s(m_source);
        s.exchange->setTargetDir(m_package.path());
        s.prompts.confirmAnswers << true;
        QCOMPARE(s.exchange->ImportData(), Outcome::Merged);
        const int withLetter =
            m_source.count(QStringLiteral("select count(*) from Common c where 年度='2026' and 是否删除=0 "
                                          "and exists (select 1 from wts w where w.ID=c.ID)"));
        QCOMPARE(s.exchange->counts().added, 0);
        QCOMPARE(s.exchange->counts().unchanged + s.exchange->counts().updated, m_exported);
        QVERIFY(s.exchange->counts().unchanged <= withLetter);
    }
    QCOMPARE(achievementsHash(m_source), before);

    // Worked on another year, the package adds nothing and says so.
    ExchangeFolder target;
    ExchangeSession s(target, QStringLiteral("2025"));
    s.exchange->setTargetDir(m_package.path());
    s.prompts.confirmAnswers << true;
    QCOMPARE(s.exchange->ImportData(), Outcome::Merged);
    QVERIFY(s.prompts.log.last().startsWith(
        QStringLiteral("message: 本次共导入0条新记录；0条老记录没有修改；0条记录被更新。")));
    QCOMPARE(target.count(QStringLiteral("select count(*) from Common")), 0);
}

void TestDataExchange::duplicateNameRefusesThePackage_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<bool>("otherCase");
    QTest::newRow("same year") << "2026" << 0 << false;
    QTest::newRow("in the recycle bin") << "2026" << 1 << false;
    QTest::newRow("another year") << "2019" << 0 << false;
    QTest::newRow("letters in other case") << "2026" << 0 << true;
}

void TestDataExchange::duplicateNameRefusesThePackage()
{
    QFETCH(QString, year);
    QFETCH(int, deleted);
    QFETCH(bool, otherCase);
    // The last achievement of the package in table order, carried here under another ID.
    const QString name =
        otherCase ? QStringLiteral("o'neil的水稻'品种") : QStringLiteral("O'Neil的水稻'品种");
    ExchangeFolder target;
    target.exec(
        QStringLiteral(
            "insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values ('OTHER', '%1', %2, 1, '%3')")
            .arg(year)
            .arg(deleted)
            .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))));
    const QByteArray before = target.liveBytes();
    ExchangeSession s(target);
    s.exchange->setTargetDir(m_package.path());
    s.prompts.confirmAnswers << true;
    QCOMPARE(s.exchange->ImportData(), Outcome::Duplicate);
    QCOMPARE(
        s.prompts.log.last(),
        QStringLiteral(
            "message: "
            "根据成果名称查重，数据库中存在“O'Neil的水稻'品种”（包括回收站中），所有数据没有导入到系统中！"));
    QVERIFY(target.liveBytes() == before);
    QVERIFY(!QFileInfo::exists(DatabaseBackup::folder(target.path())));
}

void TestDataExchange::brokenPackagesChangeNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing piece") << "missing"
                                   << "不完整";
    QTest::newRow("truncated piece") << "truncated"
                                     << "不完整";
    QTest::newRow("extra piece") << "extra"
                                 << "比控制文件列出的";
    QTest::newRow("length not a number") << "length"
                                         << "不是整数";
    QTest::newRow("name leaving temp") << "../data/cljdgldb.mdb"
                                       << "不是单纯的文件名";
    QTest::newRow("name with a slash") << "/tmp/cljdgldb.mdb"
                                       << "不是单纯的文件名";
    QTest::newRow("name with a backslash") << "..\\cljdgldb.mdb"
                                           << "不是单纯的文件名";
    QTest::newRow("zero-byte database") << "empty"
                                        << "不是有效的数据库文件";
    QTest::newRow("foreign database") << "foreign"
                                      << "不是成鉴通的数据库";
    QTest::newRow("damaged database") << "damaged"
                                      << "已损坏";
    QTest::newRow("other table layout") << "layout"
                                        << "结构不同";
    QTest::newRow("table missing") << "notable"
                                   << "缺少表 hsb_hszj";
    QTest::newRow("no database") << "nodb"
                                 << "没有数据库文件";
    QTest::newRow("full disk") << "full"
                               << "磁盘空间可能不足";
    QTest::newRow("journal naming the live database") << "journal"
                                                      << "日志文件“cljdgldb.mdb-journal”";
}

void TestDataExchange::brokenPackagesChangeNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    ExchangeFolder target;
    target.fillDemo(5, 99, 2024, 2024);
    const QByteArray before = target.liveBytes();
    const QString staging = target.path() + QStringLiteral("InOut");
    // Packages whose pieces are at fault are placed straight into InOut, from where they are imported as
    // they are; the others are folder packages made to measure.
    QTemporaryDir made;
    QString from = made.path();
    const QByteArray good = fileBytes(m_source.path() + DatabaseFile::exportPath());
    if (fault == QLatin1String("missing") || fault == QLatin1String("truncated") ||
        fault == QLatin1String("extra") || fault == QLatin1String("length")) {
        replaceFolderFiles(staging, folderFiles(m_package.path()));
        QFile::remove(staging + QStringLiteral("/disk.kbx"));
        if (fault == QLatin1String("missing"))
            QFile::remove(staging + QStringLiteral("/cljdgldbbak1.kbx"));
        if (fault == QLatin1String("truncated"))
            QFile(staging + QStringLiteral("/cljdgldbbak2.kbx")).resize(1000);
        if (fault == QLatin1String("extra"))
            writeBytes(
                staging +
                    QStringLiteral("/cljdgldbbak%1.kbx").arg(QDir(staging).entryList(QDir::Files).size()),
                "x");
        if (fault == QLatin1String("length")) {
            QByteArray control = fileBytes(staging + QStringLiteral("/_cljdgldbbak.kbx"));
            writeBytes(staging + QStringLiteral("/_cljdgldbbak.kbx"),
                       control.replace("\r\ncljdgldb.mdb\r\n", "\r\ncljdgldb.mdb\r\n0x"));
        }
        from = staging;
    } else if (fault.contains(QLatin1Char('/')) || fault.contains(QLatin1Char('\\'))) {
        writePackage(made.path(), {{fault, good}});
    } else if (fault == QLatin1String("empty")) {
        writePackage(made.path(), {{QStringLiteral("cljdgldb.mdb"), QByteArray()}});
    } else if (fault == QLatin1String("foreign")) {
        writePackage(made.path(), {{QStringLiteral("cljdgldb.mdb"),
                                    databaseWith(QStringLiteral("PRAGMA application_id=1"))}});
    } else if (fault == QLatin1String("damaged")) {
        QByteArray damaged = good;
        for (qsizetype i = 8192; i < damaged.size() && i < 8192 * 40; i += 97)
            damaged[i] = char(0xA5);
        writePackage(made.path(), {{QStringLiteral("cljdgldb.mdb"), damaged}});
    } else if (fault == QLatin1String("layout")) {
        writePackage(made.path(), {{QStringLiteral("cljdgldb.mdb"),
                                    databaseWith(QStringLiteral("ALTER TABLE sqb ADD COLUMN 备注 TEXT"))}});
    } else if (fault == QLatin1String("notable")) {
        writePackage(made.path(),
                     {{QStringLiteral("cljdgldb.mdb"), databaseWith(QStringLiteral("DROP TABLE hsb_hszj"))}});
    } else if (fault == QLatin1String("twice")) {
        writePackage(made.path(),
                     {{QStringLiteral("cljdgldb.mdb"),
                       databaseWith(QStringLiteral(
                           "DROP INDEX Common_ID; insert into Common (ID, 年度, 流水号, "
                           "成果名称) values ('X1', '2026', 1, '甲'), ('x1', '2026', 2, '乙')"))}});
    } else if (fault == QLatin1String("journal")) {
        writePackage(made.path(), {{QStringLiteral("cljdgldb.mdb"), good},
                                   {QStringLiteral("cljdgldb.mdb-journal"),
                                    hotJournal(good, QFile::encodeName(target.databasePath()))}});
    } else if (fault == QLatin1String("nodb")) {
        writePackage(made.path(), {{QStringLiteral("readme.txt"), QByteArray("hello")}});
    } else {
        writePackage(made.path(), {{QStringLiteral("cljdgldb.mdb"), good}});
    }

    ExchangeSession s(target);
    s.exchange->setTargetDir(from);
    s.prompts.confirmAnswers << true;
    Outcome outcome;
    if (fault == QLatin1String("full")) {
        FileSizeLimit limit(ExchangePackage::FullPieceBytes + 1000); // the pieces are copied, not joined
        outcome = s.exchange->ImportData();
    } else {
        outcome = s.exchange->ImportData();
    }
    QCOMPARE(outcome, Outcome::NotImported);
    const QStringList errors = s.prompts.log.filter(QStringLiteral("error: "));
    QVERIFY2(errors.size() == 1 && errors.first().contains(reason),
             qPrintable(s.prompts.log.join(QLatin1Char('\n'))));
    QVERIFY(target.liveBytes() == before);
    QCOMPARE(QDir(target.path() + QStringLiteral("temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFileInfo::exists(DatabaseBackup::folder(target.path())));
}

void TestDataExchange::mergeErrorUndoesEverything()
{
    ExchangeFolder target;
    target.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values ('OWN1', "
                               "'2026', 0, 1, '本单位成果')"));
    // A refusal half way through the merge: the review experts cannot be written.
    target.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON hsb_hszj BEGIN SELECT RAISE(ABORT, '拒绝写入'); END"));
    const QByteArray before = target.liveBytes();
    ExchangeSession s(target);
    s.exchange->setTargetDir(m_package.path());
    s.prompts.confirmAnswers << true;
    QCOMPARE(s.exchange->ImportData(), Outcome::NotImported);
    const QStringList errors = s.prompts.log.filter(QStringLiteral("error: "));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("已全部撤销，没有导入任何数据")) &&
                 errors.first().contains(QStringLiteral("拒绝写入")),
             qPrintable(errors.first()));
    QVERIFY(target.liveBytes() == before);
}

void TestDataExchange::incompleteCertificateIsReplacedWhole()
{
    // Two achievements of the package are here already with incomplete certificates: one of them gets
    // the package's certificate (the package has one for it), the other keeps its own (the package has none).
    const QString withCertificate = m_source.scalar(
        QStringLiteral("select c.ID from Common c join jdzs j on j.ID=c.ID where 年度='2026' and 是否删除=0 "
                       "and (select count(*) from jdzs_ren r where r.ID=c.ID) > 1 order by c.rowid limit 1"));
    const QString withoutCertificate = m_source.scalar(
        QStringLiteral("select c.ID from Common c where 年度='2026' and 是否删除=0 and not exists "
                       "(select 1 from jdzs j where j.ID=c.ID) order by c.rowid limit 1"));
    QVERIFY(!withCertificate.isEmpty() && !withoutCertificate.isEmpty());
    ExchangeFolder target;
    for (const QString &id : {withCertificate, withoutCertificate}) {
        // The same ID under the same name, as an earlier package brought it.
        target.exec(
            QStringLiteral("insert into Common (ID, 年度, 是否删除, 是否鉴定, 流水号, 成果名称) values "
                           "('%1', '2026', 0, 0, %2, '%3')")
                .arg(id)
                .arg(target.count(QStringLiteral("select count(*) from Common")) + 1)
                .arg(m_source.scalar(QStringLiteral("select 成果名称 from Common where ID='%1'").arg(id))));
        target.exec(QStringLiteral("insert into jdzs (ID, 鉴定证书编号, 成果名称, 鉴定形式, 组织鉴定单位) "
                                   "values ('%1', '澄科鉴字[2026]第1号', '本地', '', '本地单位')")
                        .arg(id));
        target.exec(
            QStringLiteral(
                "insert into jdzs_ren (ID, 序号, 姓名) values ('%1', 1, '本地甲'), ('%1', 2, '本地乙')")
                .arg(id));
    }
    ExchangeSession s(target);
    s.exchange->setTargetDir(m_package.path());
    s.prompts.confirmAnswers << true;
    QCOMPARE(s.exchange->ImportData(), Outcome::Merged);

    const int researchers =
        m_source.count(QStringLiteral("select count(*) from jdzs_ren where ID='%1'").arg(withCertificate));
    QCOMPARE(
        target.scalar(QStringLiteral("select count(*) || '/' || min(鉴定形式) from jdzs where ID='%1'")
                          .arg(withCertificate)),
        QStringLiteral("1/") +
            m_source.scalar(QStringLiteral("select 鉴定形式 from jdzs where ID='%1'").arg(withCertificate)));
    QCOMPARE(target.count(QStringLiteral("select count(*) from jdzs_ren where ID='%1'").arg(withCertificate)),
             researchers);
    QCOMPARE(target.count(QStringLiteral("select count(*) from jdzs_ren where ID='%1' and 姓名 like '本地%'")
                              .arg(withCertificate)),
             0);
    QCOMPARE(target.scalar(QStringLiteral("select 是否鉴定 from Common where ID='%1'").arg(withCertificate)),
             QStringLiteral("1"));
    // Nothing replaces the other one: it stays as it was.
    QCOMPARE(target.scalar(QStringLiteral("select count(*) || '/' || min(成果名称) from jdzs where ID='%1'")
                               .arg(withoutCertificate)),
             QStringLiteral("1/本地"));
    QCOMPARE(
        target.count(QStringLiteral("select count(*) from jdzs_ren where ID='%1'").arg(withoutCertificate)),
        2);
}

void TestDataExchange::exportToDisks_data()
{
    QTest::addColumn<QString>("cancelAt");
    QTest::addColumn<QList<qint64>>("freeSpace");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("boxes"); // beginnings of the OK/Cancel boxes after the announcement
    const QStringList all = {
        "请将1号数据盘放入软驱,按\"Ok\"按钮即可开始复制1号数据盘的内容",
        "复制完毕，请将1号数据盘取出，然后请将2号数据盘放入软驱,按\"Ok\"按钮即可开始复制2号数据盘的内容",
        "复制完毕，请将2号数据盘取出，然后请将3号数据盘放入软驱,按\"Ok\"按钮即可开始复制3号数据盘的内容"};
    QTest::newRow("three disks") << QString() << QList<qint64>{} << true << all;
    QTest::newRow("cancel at the announcement") << "下面开始" << QList<qint64>{} << false << QStringList();
    QTest::newRow("cancel at disk 2") << "2号数据盘放入" << QList<qint64>{} << false << all.mid(0, 2);
    QTest::newRow("a full disk changed for an empty one")
        << QString() << QList<qint64>{1440000, 1439999, 1440000} << true
        << QStringList{all.at(0), all.at(1), "数据盘必须使用空盘，请换盘", all.at(2)};
    QTest::newRow("cancel at the blank-disk box")
        << "必须使用空盘" << QList<qint64>{1440000, 1000} << false
        << QStringList{all.at(0), all.at(1), "数据盘必须使用空盘，请换盘"};
}

void TestDataExchange::exportToDisks()
{
    QFETCH(QString, cancelAt);
    QFETCH(QList<qint64>, freeSpace);
    QFETCH(bool, written);
    QFETCH(QStringList, boxes);
    ExchangeFolder source;
    source.fillDemo(450, 21); // three disks
    ExchangeSession s(source);
    s.freeSpace = freeSpace;
    s.prompts.cancelAt = cancelAt;
    s.exchange->setTargetDir(QStringLiteral("A:\\"));
    QCOMPARE(s.exchange->ExportData(), written);
    s.prompts.takeOut();

    QStringList asked = s.prompts.log.filter(QStringLiteral("okcancel: "));
    QVERIFY(asked.takeFirst().startsWith(
        QStringLiteral("okcancel:     下面开始将导出的数据写到A:/,请准备3张空白的3寸软盘. "
                       "并将准备好的软盘分别标上:\n\n\"成鉴通1号数据盘\"\n\"成鉴通2号数据盘\"\n"
                       "\"成鉴通3号数据盘\"\n")));
    for (QString &box : asked)
        box.remove(0, QStringLiteral("okcancel: ").size());
    QCOMPARE(asked, boxes);
    QCOMPARE(s.prompts.log.last(), written ? QStringLiteral("message: 数据写入完毕,请妥善保存数据盘")
                                           : QStringLiteral("message: 数据写入未正常完成"));
    if (!written)
        return;
    // Each disk: its marker, its piece, and on disk 1 the control file.
    QCOMPARE(s.prompts.disks.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        const QMap<QString, QByteArray> disk = s.prompts.disks.value(n);
        QCOMPARE(disk.value(QStringLiteral("disk.kbx")), ExchangePackage::markerFile(3, n));
        QStringList expected = {QStringLiteral("cljdgldbbak%1.kbx").arg(n), QStringLiteral("disk.kbx")};
        if (n == 1)
            expected.prepend(QStringLiteral("_cljdgldbbak.kbx"));
        QCOMPARE(disk.keys(), expected);
    }
}

void TestDataExchange::importFromDisks()
{
    ExchangeFolder source;
    source.fillDemo(450, 22); // three disks
    QMap<int, QMap<QString, QByteArray>> disks;
    {
        ExchangeSession s(source);
        s.exchange->setTargetDir(s.driveA.path());
        QVERIFY(s.exchange->ExportData());
        s.prompts.takeOut();
        disks = s.prompts.disks;
    }
    ExchangeFolder target;
    ExchangeSession s(target);
    s.prompts.disks = disks;
    s.prompts.wrongDisk = 3; // disk 3 goes in when disk 1 is asked for, then the right one
    s.exchange->setTargetDir(QStringLiteral("A:\\"));
    s.prompts.confirmAnswers << true; // 你的确要导入成鉴通数据吗？
    QCOMPARE(s.exchange->ImportData(), Outcome::Merged);
    QCOMPARE(s.prompts.log.filter(QStringLiteral("okcancel: ")),
             (QStringList{"okcancel: 请将1号数据盘插入软驱",
                          "okcancel: 软驱中不是一个合法的1号数据盘，请插入1号数据盘。",
                          "okcancel: 复制完毕，请将1号数据盘取出，然后请将2号数据盘插入软驱",
                          "okcancel: 复制完毕，请将2号数据盘取出，然后请将3号数据盘插入软驱"}));
    QCOMPARE(achievementsHash(target), achievementsHash(source));

    // Cancelling at disk 2 collects nothing more and says the disks could not be read.
    ExchangeFolder other;
    ExchangeSession t(other);
    t.prompts.disks = disks;
    t.prompts.cancelAt = QStringLiteral("2号数据盘插入");
    t.exchange->setTargetDir(QStringLiteral("A:\\"));
    QCOMPARE(t.exchange->ImportData(), Outcome::NotImported);
    QCOMPARE(t.prompts.log.last(),
             QStringLiteral("message: 由于无法正确读取数据盘，数据导入工作未正常完成！"));
    QCOMPARE(other.count(QStringLiteral("select count(*) from Common")), 0);
}

void TestDataExchange::importWithoutAPackageSaysWhereToPutIt()
{
    ExchangeFolder target;
    ExchangeSession s(target);
    QCOMPARE(s.exchange->TargetDir, target.path() + QStringLiteral("InOut/"));
    QCOMPARE(s.exchange->ImportData(), Outcome::NotImported);
    QCOMPARE(s.prompts.log, QStringList{QStringLiteral("message: 对不起，请先将成鉴通数据文件拷贝到文件夹") +
                                        target.path() + QStringLiteral("InOut下")});
    // A folder package whose marker counts no disks copies nothing and ends the same way.
    QTemporaryDir folder;
    writeBytes(folder.filePath(QStringLiteral("disk.kbx")), ExchangePackage::markerFile(0, 1));
    s.prompts.log.clear();
    s.exchange->setTargetDir(folder.path());
    QCOMPARE(s.exchange->ImportData(), Outcome::NotImported);
    QVERIFY(
        s.prompts.log.last().startsWith(QStringLiteral("message: 对不起，请先将成鉴通数据文件拷贝到文件夹")));
}

void TestDataExchange::stagingFolderHoldsBothLayoutsAndIsReadInPlace()
{
    ExchangeFolder folder;
    folder.fillDemo(150, 41); // two disks
    const QString staging = folder.path() + QStringLiteral("InOut/");
    {
        ExchangeSession s(folder);
        s.prompts.confirmAnswers << true;
        QVERIFY(s.exchange->ExportData()); // to the default target, InOut itself
    }
    // The staged disk folders and, beside them, the folder package.
    QCOMPARE(QDir(staging).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"disk1", "disk2"}));
    QCOMPARE(QDir(staging).entryList(QDir::Files),
             (QStringList{"_cljdgldbbak.kbx", "cljdgldbbak1.kbx", "cljdgldbbak2.kbx", "disk.kbx"}));
    QCOMPARE(fileBytes(staging + QStringLiteral("disk.kbx")), ExchangePackage::markerFile(2, 1));
    const QMap<QString, QByteArray> staged = folderFiles(staging);

    // Imported from InOut itself, the package is read where it is, not collected again.
    ExchangeSession s(folder);
    s.prompts.confirmAnswers << true;
    QCOMPARE(s.exchange->ImportData(), Outcome::Merged);
    QCOMPARE(s.exchange->counts().added, 0);
    QVERIFY(folderFiles(staging) == staged);
    QCOMPARE(QDir(staging).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"disk1", "disk2"}));
}

void TestDataExchange::exportFailuresLeaveNothingHalfMade()
{
    ExchangeFolder folder;
    folder.fillDemo(150, 42); // two disks
    const QByteArray before = folder.liveBytes();
    auto entries = [](const QString &path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    {
        // A disk too full for the package: the run stops with the reason, nothing half-made stays.
        ExchangeSession s(folder);
        s.prompts.confirmAnswers << true;
        try {
            FileSizeLimit limit(512 * 1024);
            s.exchange->ExportData();
            QFAIL("an export that cannot be written must stop");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("磁盘")), qPrintable(e.message()));
        }
        QVERIFY(folder.liveBytes() == before);
        QCOMPARE(entries(folder.path() + QStringLiteral("temp")), QStringList());
        QCOMPARE(entries(folder.path() + QStringLiteral("InOut")), QStringList());
    }
    // A target folder that takes the first files but not the second piece keeps none of them.
    QTemporaryDir target;
    QDir(target.path()).mkdir(QStringLiteral("cljdgldbbak2.kbx"));
    ExchangeSession s(folder);
    s.exchange->setTargetDir(target.path());
    s.prompts.confirmAnswers << true;
    QVERIFY(!s.exchange->ExportData());
    QCOMPARE(s.prompts.log.last(), QStringLiteral("message: 数据写入未正常完成"));
    QCOMPARE(entries(target.path()), QStringList{QStringLiteral("cljdgldbbak2.kbx")});
}

void TestDataExchange::noBackupNoImport()
{
    // The package fits on the disk, a copy of the live database does not: nothing is imported.
    ExchangeFolder target;
    target.exec(QStringLiteral("insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) values ('OWN1', "
                               "'2020', 0, 1, '本单位成果')"));
    target.exec(QStringLiteral("insert into sqb (ID, 内容简介) values ('OWN1', hex(randomblob(1500000)))"));
    const QByteArray before = target.liveBytes();
    const qint64 package = QFileInfo(m_source.path() + DatabaseFile::exportPath()).size();
    QVERIFY(before.size() > package + 512 * 1024);
    ExchangeSession s(target);
    s.exchange->setTargetDir(m_package.path());
    s.prompts.confirmAnswers << true;
    {
        FileSizeLimit limit(package + 256 * 1024);
        QCOMPARE(s.exchange->ImportData(), Outcome::NotImported);
    }
    const QStringList errors = s.prompts.log.filter(QStringLiteral("error: "));
    QVERIFY2(errors.size() == 1 &&
                 errors.first().contains(QStringLiteral("导入前无法备份本机的数据库，没有导入任何数据")),
             qPrintable(s.prompts.log.join(QLatin1Char('\n'))));
    QVERIFY(target.liveBytes() == before);
    QCOMPARE(QDir(DatabaseBackup::folder(target.path())).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestDataExchange)
#include "tst_dataexchange.moc"
