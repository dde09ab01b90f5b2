// cjt export and cjt import: the exchange without a window, as an office's script runs it.

#include "ExchangeFixture.h"

#include <QProcess>
#include <QtTest>

class TestCjtExchange : public QObject
{
    Q_OBJECT
private slots:
    void folderRoundTripWithExitStatuses();
    void disksWithYes();
    void refusalsSayWhyAndChangeNothing_data();
    void refusalsSayWhyAndChangeNothing();
};

namespace {

struct Run
{
    int status;
    QString out, err;
};

Run cjt(const ExchangeFolder &folder, QStringList args)
{
    args << QStringLiteral("--program-folder") << folder.path();
    QProcess p;
    p.start(QStringLiteral(CJT_EXECUTABLE), args);
    p.closeWriteChannel(); // nobody answers at the terminal
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

void TestCjtExchange::folderRoundTripWithExitStatuses()
{
    ExchangeFolder source;
    source.fillDemo(40, 31);
    const int found = source.count(QStringLiteral(
        "select count(*) from Common where 年度='2026' and 是否删除=0 and 成果名称 like '%系统%'"));
    QVERIFY(found > 0);
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("包"));
    Run r =
        cjt(source, {"export", "--to", package, "--year", "2026", "--where", "成果名称 包含 系统", "--yes"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("已导出 %1 项成果到：").arg(found)), qPrintable(r.out + r.err));
    QVERIFY(r.out.contains(QStringLiteral("数据写入完毕,请妥善保存数据盘")));

    ExchangeFolder target;
    const QByteArray before = target.liveBytes();
    r = cjt(target, {"import", "--from", package, "--year", "2026", "--dry-run"});
    QCOMPARE(r.status, 0);
    QVERIFY2(
        r.out.contains(QStringLiteral("本次共导入%1条新记录；0条老记录没有修改；0条记录被更新。").arg(found)),
        qPrintable(r.out + r.err));
    QVERIFY(target.liveBytes() == before);

    r = cjt(target, {"import", "--from", package, "--year", "2026", "--yes"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.contains(QStringLiteral("本次共导入%1条新记录").arg(found)));
    QVERIFY(r.out.contains(QStringLiteral("导入前的数据库已备份到：")));
    QCOMPARE(target.count(QStringLiteral("select count(*) from Common")), found);
    QCOMPARE(achievementsHash(target),
             achievementsHash(source, QStringLiteral("c.年度='2026' and c.是否删除=0 and "
                                                     "c.成果名称 like '%系统%'")));

    // A name carried here under another ID refuses the whole package: exit status 2, the reason on stderr.
    ExchangeFolder third;
    third.exec(
        QStringLiteral(
            "insert into Common (ID, 年度, 是否删除, 流水号, 成果名称) select 'OTHER', '2020', 1, 1, '%1'")
            .arg(target.scalar(QStringLiteral("select 成果名称 from Common limit 1"))));
    const QByteArray thirdBefore = third.liveBytes();
    r = cjt(third, {"import", "--from", package, "--year", "2026", "--yes"});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("根据成果名称查重")), qPrintable(r.err));
    QVERIFY(third.liveBytes() == thirdBefore);
}

void TestCjtExchange::disksWithYes()
{
    ExchangeFolder source;
    source.fillDemo(1, 32); // one disk
    QTemporaryDir drive;
    Run r = cjt(source, {"export", "--disks", drive.path(), "--year", "2026", "--yes"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.contains(QStringLiteral("请将1号数据盘放入软驱")), qPrintable(r.err));
    QCOMPARE(folderFiles(drive.path()).keys(),
             (QList<QString>{"_cljdgldbbak.kbx", "cljdgldbbak1.kbx", "disk.kbx"}));
    QCOMPARE(folderFiles(drive.path()).value(QStringLiteral("disk.kbx")), ExchangePackage::markerFile(1, 1));

    ExchangeFolder target;
    r = cjt(target, {"import", "--disks", drive.path(), "--year", "2026", "--yes"});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QStringLiteral("本次共导入1条新记录")), qPrintable(r.out + r.err));

    // The marker of another disk in the drive: asked again and again, the third time it is given up.
    writeBytes(drive.filePath(QStringLiteral("disk.kbx")), ExchangePackage::markerFile(2, 2));
    ExchangeFolder other;
    r = cjt(other, {"import", "--disks", drive.path(), "--year", "2026", "--yes"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err.count(QStringLiteral("软驱中不是一个合法的1号数据盘，请插入1号数据盘。")), 3);
    QVERIFY(r.err.contains(QStringLiteral("由于无法正确读取数据盘，数据导入工作未正常完成！")));
}

void TestCjtExchange::refusalsSayWhyAndChangeNothing_data()
{
    QTest::addColumn<QStringList>("args"); // PACKAGE stands for a broken folder package
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown operator")
        << QStringList{"export", "--to", "x", "--where", "成果名称 像 水稻"} << "不是 等于";
    QTest::newRow("unknown field") << QStringList{"export", "--to", "x", "--where", "名称 等于 水稻"}
                                   << "不是成果列表中的字段";
    QTest::newRow("condition without value")
        << QStringList{"export", "--to", "x", "--where", "成果名称 等于"} << "字段 条件 内容";
    QTest::newRow("no place") << QStringList{"export", "--year", "2026"} << "--to";
    QTest::newRow("two places") << QStringList{"import", "--from", "x", "--disks", "y"} << "二者选一";
    QTest::newRow("empty list") << QStringList{"export", "--to", "x", "--year", "1990", "--yes"}
                                << "没有成果";
    QTest::newRow("missing folder") << QStringList{"import", "--from", "/nonexistent/包", "--yes"}
                                    << "文件夹不存在";
    QTest::newRow("name leaving temp")
        << QStringList{"import", "--from", "PACKAGE", "--year", "2026", "--yes"} << "不是单纯的文件名";
    QTest::newRow("nobody answers") << QStringList{"import", "--from", "PACKAGE", "--year", "2026"}
                                    << "导入数据操作被放弃";
}

void TestCjtExchange::refusalsSayWhyAndChangeNothing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    ExchangeFolder folder;
    folder.fillDemo(3, 33);
    const QByteArray before = folder.liveBytes();
    QTemporaryDir package;
    writeBytes(package.filePath(QStringLiteral("disk.kbx")), ExchangePackage::markerFile(1, 1));
    writeBytes(package.filePath(QStringLiteral("_cljdgldbbak.kbx")),
               ExchangePackage::textFile(ExchangePackage::controlHead(QDateTime::currentDateTime()) +
                                         QStringList{"../data/cljdgldb.mdb", "2"}));
    writeBytes(package.filePath(QStringLiteral("cljdgldbbak1.kbx")), "xx");
    args.replaceInStrings(QStringLiteral("PACKAGE"), package.path());
    const Run r = cjt(folder, args);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(folder.liveBytes() == before);
}

QTEST_GUILESS_MAIN(TestCjtExchange)
#include "tst_cjtexchange.moc"
