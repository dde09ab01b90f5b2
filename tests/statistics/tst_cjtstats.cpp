// cjt stats and cjt compact as a script runs them: the output lines, the files, the exit status, and no
// display needed.

#include "StatisticsFixture.h"
#include "app/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtTest>

class TestCjtStats : public QObject
{
    Q_OBJECT
private slots:
    void statsPrintsTheResultLines_data();
    void statsPrintsTheResultLines();
    void statsWritesReportAndChartWithoutADisplay();
    void statsRefusals_data();
    void statsRefusals();
    void compactKeepsABackup();
    void compactFailureSaysWhy();
};

namespace {

struct Run
{
    int status;
    QString out, err;
};

// Runs cjt without a display: no X server, no platform chosen.
Run cjt(const QStringList &args, const QString &folder)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CJT_EXECUTABLE), args + QStringList{QStringLiteral("--program-folder"), folder});
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

void TestCjtStats::statsPrintsTheResultLines_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    const QString y = StatisticsFixture::year();
    QTest::newRow("the working year")
        << QStringList{"--field", "任务来源"} << "国家\t1\t25\n省级\t1\t25\nO'Brien\t2\t50\n合计\t3\n";
    QTest::newRow("the year given") << QStringList{"--field", "任务来源", "--year", y}
                                    << "国家\t1\t25\n省级\t1\t25\nO'Brien\t2\t50\n合计\t3\n";
    QTest::newRow("narrowed by a search")
        << QStringList{"--field", "任务来源", "--where", "成果名称 等于 成果2"} << "国家\t1\t100\n合计\t1\n";
    QTest::newRow("another year") << QStringList{"--field", "任务来源", "--year", "1999"}
                                  << "O'Brien\t1\t100\n合计\t1\n";
}

void TestCjtStats::statsPrintsTheResultLines()
{
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("任务来源"), {"O'Brien", "国家", "o'brien ", "省级"});
    f.dm.reset(); // the command works on the file alone
    const Run r = cjt(QStringList{QStringLiteral("stats")} + options, f.folder.path());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, out);
    // The result table holds what was printed, as the window would show it.
    QCOMPARE(f.folder.scalar(QStringLiteral("select count(*) from tongji")),
             QString::number(out.count(QLatin1Char('\n')) - 1));
}

void TestCjtStats::statsWritesReportAndChartWithoutADisplay()
{
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"基础理论成果", "应用技术成果", "应用技术成果"});
    f.dm.reset();
    const QString pdf = f.folder.path() + QStringLiteral("报表.pdf");
    const QString png = f.folder.path() + QStringLiteral("统计图.png");
    const Run r = cjt({QStringLiteral("stats"), QStringLiteral("--field"), QStringLiteral("分类"),
                       QStringLiteral("--pdf"), pdf, QStringLiteral("--png"), png},
                      f.folder.path());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QVERIFY(fileBytes(pdf).startsWith("%PDF-"));
    const QImage chart(png);
    QCOMPARE(chart.size(), QSize(1600, 1000));
    // Nothing else was left beside them (no temporary files).
    QCOMPARE(QDir(f.folder.path())
                 .entryList({QStringLiteral("*.pdf*"), QStringLiteral("*.png*")}, QDir::Files)
                 .size(),
             2);
}

void TestCjtStats::statsRefusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty list") << QStringList{"--field", "分类", "--year", "1950"}
                                << "统计操作失败，原因可能是表中无数据记录。";
    QTest::newRow("search without match") << QStringList{"--field", "分类", "--where", "成果名称 等于 没有"}
                                          << "统计操作失败，原因可能是表中无数据记录。";
    QTest::newRow("field outside the fifteen") << QStringList{"--field", "成果名称"} << "不是可以统计的字段";
    QTest::newRow("no field") << QStringList{"--year", "2020"} << "请用 --field 给出统计字段";
    QTest::newRow("bad condition") << QStringList{"--field", "分类", "--where", "成果名称 像 水稻"}
                                   << "不是 等于";
    QTest::newRow("report into a missing folder")
        << QStringList{"--field", "分类", "--pdf", "/没有的文件夹/报表.pdf"} << "统计报表没有写成";
}

void TestCjtStats::statsRefusals()
{
    QFETCH(QStringList, options);
    QFETCH(QString, reason);
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"甲"});
    f.dm.reset();
    const Run r = cjt(QStringList{QStringLiteral("stats")} + options, f.folder.path());
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
}

void TestCjtStats::compactKeepsABackup()
{
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"甲", "乙"});
    f.dm.reset();
    const QString live = f.folder.databasePath();
    const QString rows = f.folder.scalar(QStringLiteral("select group_concat(ID) from Common"));
    const Run r = cjt({QStringLiteral("compact")}, f.folder.path());
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QStringList backups = QDir(DatabaseBackup::folder(f.folder.path())).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(r.out, QStringLiteral("压缩数据库成功\n压缩前的数据库已备份到：") +
                        QDir::toNativeSeparators(
                            QDir(DatabaseBackup::folder(f.folder.path())).filePath(backups.first())) +
                        QLatin1Char('\n'));
    QCOMPARE(f.folder.scalar(QStringLiteral("select group_concat(ID) from Common")), rows);
    QVERIFY(QFileInfo::exists(live));
}

void TestCjtStats::compactFailureSaysWhy()
{
    // No database in the folder: nothing is made, not even the backup folder.
    QTemporaryDir empty;
    Run r = cjt({QStringLiteral("compact")}, empty.path());
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("数据库文件不存在")), qPrintable(r.err));
    QCOMPARE(QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // The backup cannot be made: the file stays byte for byte.
    StatisticsFixture f;
    f.addAchievements(QStringLiteral("分类"), {"甲"});
    f.dm.reset();
    QFile blocker(DatabaseBackup::folder(f.folder.path()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QByteArray before = fileBytes(f.folder.databasePath());
    r = cjt({QStringLiteral("compact")}, f.folder.path());
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("没能备份")), qPrintable(r.err));
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QVERIFY(fileBytes(f.folder.databasePath()) == before);
}

QTEST_GUILESS_MAIN(TestCjtStats)
#include "tst_cjtstats.moc"
