// Every kind of document, converted by LibreOffice: it opens, has the paper of its sections and carries
// the filled-in texts.

#include "DocumentTestSupport.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "documents/WordActions.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

class TestRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pagesAndTexts_data();
    void pagesAndTexts();
};

namespace {

QTemporaryDir *out = nullptr;

QString run(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The paper of each page, consecutive equal pages taken once: "A4P", "A4L", "A3L".
QStringList paperRuns(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("999"), pdf});
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    QStringList runs;
    for (auto m = size.globalMatch(info); m.hasNext();) {
        const auto match = m.next();
        const int w = qRound(match.captured(1).toDouble()), h = qRound(match.captured(2).toDouble());
        const int longer = std::max(w, h);
        const QString paper = longer == 842    ? QStringLiteral("A4")
                              : longer == 1191 ? QStringLiteral("A3")
                                               : QStringLiteral("?");
        const QString page = paper + (w > h ? QLatin1Char('L') : QLatin1Char('P'));
        if (runs.isEmpty() || runs.last() != page)
            runs << page;
    }
    return runs;
}

} // namespace

void TestRender::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("LibreOffice (soffice) or poppler-utils is not installed; scripts/setup installs them");

    out = new QTemporaryDir;
    TestProgramFolder folder;
    Fixture::addMarker(folder);
    Fixture::completeAchievement(folder, QStringLiteral("A1"));
    ScriptedPrompts prompts;
    prompts.expertAnswers << 1;
    TJ_dm1 dm(folder.path(), &prompts, Edition::fullEditionTitle());
    dm.WorkingDate = QDateTime(QDate(2005, 6, 1), QTime(0, 0));
    dm.OpenListQuery(dm.YearListSql());
    QStringList files;
    for (const WordActions::Action &a : WordActions::actions()) {
        files << out->filePath(a.templateName + QStringLiteral(".docx"));
        QVERIFY2(WordActions::produce(dm, a.templateName, files.last()),
                 qPrintable(prompts.log.join(QLatin1Char('|'))));
    }
    // One conversion for all six, with a profile of its own so that a running LibreOffice is not disturbed.
    QProcess p;
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                     out->filePath(QStringLiteral("profile")),
                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                 QStringLiteral("pdf"), QStringLiteral("--outdir"), out->path()} +
                         files);
    QVERIFY(p.waitForFinished(240000));
    QCOMPARE(p.exitCode(), 0);
}

void TestRender::cleanupTestCase()
{
    delete out;
}

void TestRender::pagesAndTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("paper");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("application") << "sqb" << QStringList{"A4P", "A4L", "A4P"} << 7
                                 << QStringList{"科技成果鉴定申请表",
                                                "水稻<分子>育种&推广",
                                                "澄岭大学",
                                                "简介第31",
                                                "简介第32",
                                                "人员5",
                                                "函审",
                                                "一九九四年制",
                                                "22、鉴定形式：由组织鉴定单位填写。"};
    QTest::newRow("certificate") << "jdzs" << QStringList{"A4P", "A4L", "A4P"} << 10
                                 << QStringList{
                                        "科学技术成果鉴定证书", "澄科鉴字[2005]第3号", "完成单位2", "指标40",
                                        "同意通过鉴定。",       "鉴定委员会名单"};
    QTest::newRow("review") << "hsb" << QStringList{"A4P"} << 3
                            << QStringList{"科技成果鉴定函审表", "专家1", "8888-1", "函审第31",
                                           "专家1的意见"};
    QTest::newRow("entrustment") << "wts" << QStringList{"A3L"} << 1
                                 << QStringList{"（存根）", "澄科鉴委字[2005]第7号", "2005年3月5日",
                                                "澄岭省农业厅："};
    QTest::newRow("hosted register") << "zcjdxmb" << QStringList{"A4L"} << 1
                                     << QStringList{"项目来源及计划编号", "水稻<分子>育种&推广",
                                                    "澄岭省农业科学院、澄岭大学"};
    QTest::newRow("entrusted register")
        << "wtjdxmb" << QStringList{"A4L"} << 1 << QStringList{"项目来源及计划编号"};
}

void TestRender::pagesAndTexts()
{
    QFETCH(QString, name);
    QFETCH(QStringList, paper);
    QFETCH(int, pages);
    QFETCH(QStringList, texts);
    const QString pdf = out->filePath(name + QStringLiteral(".pdf"));
    QVERIFY2(QFileInfo::exists(pdf), "LibreOffice did not convert the document");
    QCOMPARE(paperRuns(pdf), paper);
    // Nothing spills onto a page of its own: the cover, the 31-line boxes and the lists keep to theirs
    // (the certificate's technical description is 40 lines long and takes a second page).
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QCOMPARE(QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(info).captured(1).toInt(), pages);
    // Layout spaces and line ends do not count; the texts must be there in full.
    QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (QString t : texts) {
        t.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(text.contains(t), qPrintable(t));
    }
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
