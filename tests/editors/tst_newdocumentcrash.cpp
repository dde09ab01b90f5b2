// A new certificate or review form stopped at any point — killed, sent a shutdown's SIGTERM — leaves no
// list row behind without its document, and the next opening shows each copied unit and researcher
// once. The opening runs in a child process (newdocument_step) stopped before each of its changes to the
// disk in turn; after each stop the file is checked and the program started again over it.

#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/ProgramLock.h"
#include "editors/DocumentRules.h"
#include "support/CrashRuns.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestNewDocumentCrash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stoppedAtEveryPoint_data();
    void stoppedAtEveryPoint();

private:
    // The first thing found wrong after a stop, or empty text.
    QString checkAfterStop(bool certificate, bool save);

    TestProgramFolder m_folder;
    QByteArray m_pristine; // the database before the opening
};

namespace {

// The achievement's application lists; B has a stored certificate and review form whose lists must stay.
const char *const Setup = "insert into Common (ID, 年度, 流水号, 成果名称) values ('A', '2005', 1, "
                          "'新型材料'), ('B', '2005', 2, '别家');"
                          "insert into sqb (ID) values ('A'), ('B');"
                          "insert into sqb_wcdw (ID, 序号, 单位名称) values ('A', 1, '甲研究所'), ('A', 2, "
                          "'乙大学'), ('B', 1, '别家');"
                          "insert into sqb_ren (ID, 序号, 姓名) values ('A', 1, '张三'), ('A', 2, '李四');"
                          "insert into jdzs (ID) values ('B'); insert into hsb (ID) values ('B');"
                          "insert into jdzs_wcdw (ID, 完成单位名称) values ('B', '别家');"
                          "insert into jdzs_ren (ID, 姓名) values ('B', '赵六');"
                          "insert into hsb_wcdw (ID, 单位名称) values ('B', '别家');";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

void TestNewDocumentCrash::initTestCase()
{
    m_folder.exec(QString::fromUtf8(Setup));
    m_pristine = readAll(m_folder.databasePath());
    QVERIFY(!m_pristine.isEmpty());
}

QString TestNewDocumentCrash::checkAfterStop(bool certificate, bool save)
{
    const QString docTable = certificate ? QStringLiteral("jdzs") : QStringLiteral("hsb");
    if (m_folder.scalar(QStringLiteral("pragma integrity_check")) != QLatin1String("ok"))
        return QStringLiteral("integrity_check");

    // The next start of the program.
    ProgramLock lock(m_folder.path());
    if (lock.take() != ProgramLock::Outcome::Taken)
        return QStringLiteral("the lock was not released");
    ScriptedPrompts prompts;
    TJ_dm1 dm(m_folder.path(), &prompts, Edition::userEditionTitle());
    if (!prompts.log.isEmpty())
        return prompts.log.join(QLatin1Char(' '));
    auto count = [&](const QString &sql) { return m_folder.scalar(sql).toInt(); };
    if (count(QStringLiteral("select count(*) from cjt_meta where key like 'pending_lists/%'")) != 0)
        return QStringLiteral("a pending mark survived the start");
    const bool stored = count(QStringLiteral("select count(*) from %1 where ID='A'").arg(docTable)) == 1;
    const QStringList lists = certificate
                                  ? QStringList{QStringLiteral("jdzs_wcdw"), QStringLiteral("jdzs_ren"),
                                                QStringLiteral("jdzs_jdwyhmd")}
                                  : QStringList{QStringLiteral("hsb_wcdw"), QStringLiteral("hsb_hszj")};
    int rows = 0;
    for (const QString &l : lists)
        rows += count(QStringLiteral("select count(*) from %1 where ID='A'").arg(l));
    const QString units = certificate
                              ? QStringLiteral("select group_concat(完成单位名称) from (select 完成单位名称 "
                                               "from jdzs_wcdw where ID='A' order by RecNo)")
                              : QStringLiteral("select group_concat(单位名称) from (select 单位名称 "
                                               "from hsb_wcdw where ID='A' order by RecNo)");
    if (!stored && rows != 0)
        return QStringLiteral("%1 list rows without their document").arg(rows);
    if (stored && !save)
        return QStringLiteral("a discarded document was stored");
    if (stored && m_folder.scalar(units) != QStringLiteral("甲研究所,乙大学"))
        return QStringLiteral("stored units: ") + m_folder.scalar(units);
    if (stored && certificate &&
        m_folder.scalar(QStringLiteral("select group_concat(姓名) from jdzs_ren where ID='A'")) !=
            QStringLiteral("张三,李四"))
        return QStringLiteral("stored researchers");
    if (stored && certificate && count(QStringLiteral("select count(*) from jdzs_jdwyhmd where ID='A'")) != 1)
        return QStringLiteral("the committee member of a saved certificate");
    if (count(QStringLiteral("select count(*) from jdzs_wcdw where ID='B'")) +
            count(QStringLiteral("select count(*) from jdzs_ren where ID='B'")) +
            count(QStringLiteral("select count(*) from hsb_wcdw where ID='B'")) !=
        3)
        return QStringLiteral("another achievement's lists changed");

    // Opening the document again shows each copied unit and researcher once.
    if (!dm.at_common->locate(QStringLiteral("ID"), QStringLiteral("A")))
        return QStringLiteral("achievement A");
    const DocumentKind kind = certificate ? DocumentKind::Certificate : DocumentKind::Review;
    const DocumentOpening opening = DocumentRules::begin(dm, kind);
    if (m_folder.scalar(units) != QStringLiteral("甲研究所,乙大学"))
        return QStringLiteral("reopened units: ") + m_folder.scalar(units);
    if (certificate && dm.at_jdzs_ren->recordCount() != 2)
        return QStringLiteral("reopened researchers: %1").arg(dm.at_jdzs_ren->recordCount());
    if (opening.isNew != !stored)
        return QStringLiteral("reopened as new: %1").arg(opening.isNew);
    return QString();
}

void TestNewDocumentCrash::stoppedAtEveryPoint_data()
{
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("signal");
    QTest::newRow("certificate saved, SIGKILL") << true << true << int(SIGKILL);
    QTest::newRow("certificate discarded, SIGKILL") << true << false << int(SIGKILL);
    QTest::newRow("review form saved, SIGKILL") << false << true << int(SIGKILL);
    QTest::newRow("review form discarded, SIGKILL") << false << false << int(SIGKILL);
    QTest::newRow("certificate saved, SIGTERM") << true << true << int(SIGTERM);
    QTest::newRow("certificate discarded, SIGTERM") << true << false << int(SIGTERM);
}

void TestNewDocumentCrash::stoppedAtEveryPoint()
{
    QFETCH(bool, certificate);
    QFETCH(bool, save);
    QFETCH(int, signal);
    const QStringList args = {m_folder.path(),
                              certificate ? QStringLiteral("certificate") : QStringLiteral("review"),
                              save ? QStringLiteral("save") : QStringLiteral("discard")};
    CrashRuns runs(QStringLiteral(CRASHPOINT_LIBRARY), QStringLiteral(STEP_EXECUTABLE));

    writeAll(m_folder.databasePath(), m_pristine);
    const long points = runs.countPoints(args);
    QVERIFY2(points > 0, qPrintable(runs.lastError));
    QCOMPARE(checkAfterStop(certificate, save), QString()); // the run that was not stopped

    QStringList failures;
    long survived = 0;
    for (long n = 1; n <= points; ++n) {
        writeAll(m_folder.databasePath(), m_pristine);
        const CrashRuns::Run r = runs.stopAt(args, n, signal);
        const QString fault = r.stopped
                                  ? checkAfterStop(certificate, save)
                                  : QStringLiteral("not stopped (exit %1: %2)").arg(r.exitCode).arg(r.err);
        if (fault.isEmpty())
            ++survived;
        else
            failures << QStringLiteral("point %1: %2").arg(n).arg(fault);
    }
    qInfo("%s: %ld kill points tried, %ld survived", QTest::currentDataTag(), points, survived);
    QCOMPARE(failures, QStringList());
}

QTEST_GUILESS_MAIN(TestNewDocumentCrash)
#include "tst_newdocumentcrash.moc"
