// The documents as PDF: the Word menu's "…（PDF）" entries and cjt doc --pdf, with LibreOffice and
// without it.

#include "DocumentTestSupport.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "documents/PdfConversion.h"
#include "documents/WordActions.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

class TestPdfOutput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menuEntrySavesTheDocumentAndItsPdf();
    void cjtWritesThePdf();
    void withoutLibreOffice_data();
    void withoutLibreOffice();
};

namespace {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// PATH without LibreOffice while it lives.
struct NoLibreOffice
{
    QTemporaryDir empty;
    QByteArray before = qgetenv("PATH");
    NoLibreOffice() { qputenv("PATH", QFile::encodeName(empty.path())); }
    ~NoLibreOffice() { qputenv("PATH", before); }
};

} // namespace

void TestPdfOutput::initTestCase()
{
    if (PdfConversion::converter().isEmpty())
        QSKIP("LibreOffice is not installed (scripts/setup installs it)");
}

void TestPdfOutput::menuEntrySavesTheDocumentAndItsPdf()
{
    TestProgramFolder folder;
    Fixture::addMarker(folder);
    Fixture::completeAchievement(folder, QStringLiteral("A1"));
    ScriptedPrompts prompts;
    TJ_dm1 dm(folder.path(), &prompts, Edition::fullEditionTitle());
    dm.OpenListQuery(QStringLiteral("select * from common where ID='A1'"));
    WordActions::executeAsPdf(dm, QStringLiteral("sqb"));

    const QString documents = folder.path() + QStringLiteral("documents");
    const QStringList files = filesIn(documents);
    QCOMPARE(files.size(), 2);
    QVERIFY(files.at(0).endsWith(QStringLiteral(".docx")));
    QCOMPARE(files.at(1), files.at(0).chopped(5) + QStringLiteral(".pdf"));
    const QString pdf = documents + QLatin1Char('/') + files.at(1);
    QCOMPARE(prompts.documentsOpened, QStringList{pdf});
    QCOMPARE(prompts.log, QStringList{}); // no Word notice, no message
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
    const QString name = folder.scalar(QStringLiteral("select 成果名称 from sqb where ID='A1'"));
    QVERIFY(!name.isEmpty());
    QVERIFY2(
        pdfText(pdf).simplified().remove(QLatin1Char(' ')).contains(QString(name).remove(QLatin1Char(' '))),
        qPrintable(name));
}

void TestPdfOutput::cjtWritesThePdf()
{
    TestProgramFolder folder;
    Fixture::addMarker(folder);
    Fixture::completeAchievement(folder, QStringLiteral("A1"));
    QTemporaryDir out;
    QProcess cjt;
    cjt.start(QStringLiteral(CJT_EXECUTABLE),
              {QStringLiteral("doc"), QStringLiteral("jdzs"), QStringLiteral("--id"), QStringLiteral("A1"),
               QStringLiteral("--pdf"), out.filePath(QStringLiteral("证书.pdf")),
               QStringLiteral("--program-folder"), folder.path()});
    QVERIFY(cjt.waitForFinished(300000));
    QCOMPARE(cjt.exitCode(), 0);
    QVERIFY(QString::fromUtf8(cjt.readAllStandardOutput()).contains(QStringLiteral("证书.pdf")));
    QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("证书.pdf")}); // the .docx was not asked for
    QVERIFY(pdfText(out.filePath(QStringLiteral("证书.pdf")))
                .remove(QLatin1Char(' '))
                .contains(QStringLiteral("鉴定证书")));
}

void TestPdfOutput::withoutLibreOffice_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("menu entry") << true;
    QTest::newRow("cjt doc --pdf") << false;
}

// Nothing is made, and the message says what to install.
void TestPdfOutput::withoutLibreOffice()
{
    QFETCH(bool, fromMenu);
    TestProgramFolder folder;
    Fixture::addMarker(folder);
    Fixture::completeAchievement(folder, QStringLiteral("A1"));
    QTemporaryDir out;
    QString said;
    {
        NoLibreOffice none;
        QVERIFY(PdfConversion::converter().isEmpty());
        if (fromMenu) {
            ScriptedPrompts prompts;
            TJ_dm1 dm(folder.path(), &prompts, Edition::fullEditionTitle());
            dm.OpenListQuery(QStringLiteral("select * from common where ID='A1'"));
            WordActions::executeAsPdf(dm, QStringLiteral("sqb"));
            QCOMPARE(prompts.log.size(), 1);
            said = prompts.log.first();
            QVERIFY(prompts.documentsOpened.isEmpty());
        } else {
            QProcess cjt;
            cjt.start(QStringLiteral(CJT_EXECUTABLE),
                      {QStringLiteral("doc"), QStringLiteral("sqb"), QStringLiteral("--id"),
                       QStringLiteral("A1"), QStringLiteral("--out"), out.filePath(QStringLiteral("a.docx")),
                       QStringLiteral("--pdf"), out.filePath(QStringLiteral("a.pdf")),
                       QStringLiteral("--program-folder"), folder.path()});
            QVERIFY(cjt.waitForFinished(60000));
            QCOMPARE(cjt.exitCode(), 1);
            said = QString::fromUtf8(cjt.readAllStandardError());
        }
    }
    QVERIFY2(said.contains(QStringLiteral("libreoffice-writer-nogui")), qPrintable(said));
    QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("documents")) ||
            filesIn(folder.path() + QStringLiteral("documents")).isEmpty());
    QVERIFY(filesIn(out.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestPdfOutput)
#include "tst_pdfoutput.moc"
