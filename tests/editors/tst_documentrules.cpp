// Opening the four documents from the common data: the checks on the application, the lookup of the
// document's row, the pre-fills, and a discarded new document leaving no copied rows behind.

#include "EditorFixture.h"
#include "app/AppError.h"
#include "app/ProgramLock.h"
#include "editors/DocumentRules.h"
#include "support/FileSizeLimit.h"

#include <QtTest>

class TestDocumentRules : public QObject
{
    Q_OBJECT
private slots:
    void preconditions_data();
    void preconditions();
    void applicationPrefill();
    void existingDocumentIsEditedAsStored();
    void certificateNumber_data();
    void certificateNumber();
    void certificateCopiesTheApplicationLists();
    void discardedCertificateLeavesNoCopies();
    void failedCopyLeavesNothing();
    void discardOnAFullDiskIsSettledLater_data();
    void discardOnAFullDiskIsSettledLater();
    void reviewPrefill();
    void entrustmentPrefill();
};

Q_DECLARE_METATYPE(DocumentKind)

void TestDocumentRules::preconditions_data()
{
    QTest::addColumn<bool>("fullEdition");
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("application"); // "none", or 鉴定形式/组织形式
    QTest::addColumn<QString>("complaint");
    const QString noApplication = QStringLiteral("请先输入科技成果鉴定申请表！");
    const QString noForms = QStringLiteral("请先选择科技成果鉴定申请表中鉴定形式和组织形式！");
    const QString notReview =
        QStringLiteral("科技成果鉴定申请表中鉴定形式不是函审，不能输入科技成果鉴定函审表！");
    const QString notEntrusted =
        QStringLiteral("科技成果鉴定申请表中组织形式不是委托，不能输入澄岭省科学技术厅科技成果鉴定委托书！");
    using K = DocumentKind;
    QTest::newRow("application needs nothing") << true << K::Application << "none" << QString();
    QTest::newRow("certificate without application") << false << K::Certificate << "none" << noApplication;
    QTest::newRow("review without application") << true << K::Review << "none" << noApplication;
    QTest::newRow("letter without application") << true << K::Entrustment << "none" << noApplication;
    QTest::newRow("full: certificate without forms") << true << K::Certificate << "1/" << noForms;
    QTest::newRow("full: certificate with forms") << true << K::Certificate << "1/1" << QString();
    QTest::newRow("user: certificate without forms") << false << K::Certificate << "/" << QString();
    QTest::newRow("full: review without forms") << true << K::Review << "/2" << noForms;
    QTest::newRow("full: review of a meeting") << true << K::Review << "1/2" << notReview;
    QTest::newRow("full: review by correspondence") << true << K::Review << "2/1" << QString();
    QTest::newRow("user: review of a meeting") << false << K::Review << "1/1" << QString();
    QTest::newRow("user: letter without forms") << false << K::Entrustment << "/" << noForms;
    QTest::newRow("full: letter of a hosted appraisal") << true << K::Entrustment << "1/1" << notEntrusted;
    QTest::newRow("full: letter of an entrusted one") << true << K::Entrustment << "1/2" << QString();
}

void TestDocumentRules::preconditions()
{
    QFETCH(bool, fullEdition);
    QFETCH(DocumentKind, kind);
    QFETCH(QString, application);
    QFETCH(QString, complaint);
    EditorFixture f(fullEdition ? Edition::fullEditionTitle() : Edition::userEditionTitle());
    f.addAchievement(QStringLiteral("A"));
    if (application != QLatin1String("none")) {
        const QStringList forms = application.split(QLatin1Char('/'));
        f.dm->ExecSql(QStringLiteral("insert into sqb (ID, 鉴定形式, 组织形式) values ('A', %1, %2)")
                          .arg(forms[0].isEmpty() ? QStringLiteral("NULL")
                                                  : QLatin1Char('\'') + forms[0] + QLatin1Char('\''),
                               forms[1].isEmpty() ? QStringLiteral("NULL")
                                                  : QLatin1Char('\'') + forms[1] + QLatin1Char('\'')));
        f.standOn(QStringLiteral("A"));
    }
    // Another achievement's application does not count.
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID, 鉴定形式, 组织形式) values ('B', '2', '2')"));
    QCOMPARE(DocumentRules::precondition(*f.dm, kind), complaint);
}

void TestDocumentRules::applicationPrefill()
{
    EditorFixture f;
    const QStringList suffixes =
        QString::fromUtf8("单位名称 隶属省部_代码 隶属省部_名称 所在地区_代码 所在地区_名称 单位属性 联系人 "
                          "邮政编码 联系电话1 联系电话2 通信地址")
            .split(QLatin1Char(' '));
    QStringList columns, values;
    for (const QString &s : suffixes) {
        columns << QStringLiteral("成果第一完成单位_") + s;
        values << QLatin1Char('\'') + s + QStringLiteral("值'");
    }
    columns << QStringLiteral("成果名称") << QStringLiteral("研究起始时间") << QStringLiteral("任务来源")
            << QStringLiteral("成果有无密级") << QStringLiteral("组织鉴定单位名称")
            << QStringLiteral("项目计划编号");
    values << QStringLiteral("'新型材料'") << QStringLiteral("'2003-04-05'") << QStringLiteral("'03'")
           << QStringLiteral("'0'") << QStringLiteral("'省科技厅'") << QStringLiteral("'P-1'");
    f.addAchievement(QStringLiteral("A"), columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));

    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Application);
    QVERIFY(opening.isNew);
    QCOMPARE(opening.caption, QStringLiteral("添加科技成果鉴定申请表--"));
    Table &sqb = *f.dm->at_sqb;
    QCOMPARE(sqb.state(), DatasetState::Insert);
    QCOMPARE(sqb.text(QStringLiteral("ID")), QStringLiteral("A"));
    for (const QString &s : suffixes)
        QCOMPARE(sqb.text(QStringLiteral("申请鉴定单位_") + s), s + QStringLiteral("值"));
    QCOMPARE(sqb.text(QStringLiteral("成果名称")), QStringLiteral("新型材料"));
    QCOMPARE(sqb.text(QStringLiteral("研究起始时间")), QStringLiteral("2003-04-05"));
    QCOMPARE(sqb.text(QStringLiteral("研究终止时间")), QString());        // empty stays empty
    QCOMPARE(sqb.text(QStringLiteral("任务来源")), QStringLiteral("03")); // codes stay codes
    QCOMPARE(sqb.text(QStringLiteral("成果有无密级")), QStringLiteral("0"));
    QCOMPARE(sqb.text(QStringLiteral("密级")), QString());
    QCOMPARE(sqb.text(QStringLiteral("申请组织鉴定单位")), QStringLiteral("省科技厅"));
    // Nothing is stored until the editor saves.
    QCOMPARE(f.count(QStringLiteral("select count(*) from sqb")), 0);
    sqb.cancel();
    DocumentRules::finish(*f.dm, opening);
    QCOMPARE(f.count(QStringLiteral("select count(*) from sqb")), 0);
}

void TestDocumentRules::existingDocumentIsEditedAsStored()
{
    const struct
    {
        DocumentKind kind;
        const char *insert;
        const char *caption;
    } cases[] = {
        {DocumentKind::Application, "insert into sqb (ID, 成果名称) values ('A', '旧')",
         "修改科技成果鉴定申请表--"},
        {DocumentKind::Certificate, "insert into jdzs (ID, 成果名称) values ('A', '旧')",
         "修改科学技术成果鉴定证书--"},
        {DocumentKind::Review, "insert into hsb (ID, 成果名称) values ('A', '旧')",
         "修改科技成果鉴定函审表--"},
        {DocumentKind::Entrustment, "insert into wts (ID, 项目名称) values ('A', '旧')",
         "修改澄岭省科学技术厅科技成果鉴定委托书--"},
    };
    for (const auto &c : cases) {
        EditorFixture f(Edition::fullEditionTitle());
        f.addAchievement(QStringLiteral("A"), QStringLiteral("成果名称"), QStringLiteral("'新'"));
        f.dm->ExecSql(QStringLiteral("insert into sqb_wcdw (ID, 单位名称) values ('A', '甲')"));
        f.dm->ExecSql(QString::fromUtf8(c.insert));
        f.standOn(QStringLiteral("A"));
        const DocumentOpening opening = DocumentRules::begin(*f.dm, c.kind);
        QVERIFY(!opening.isNew);
        QCOMPARE(opening.caption, QString::fromUtf8(c.caption));
        Table &doc = *DocumentRules::documentTable(*f.dm, c.kind);
        QCOMPARE(doc.state(), DatasetState::Browse);
        QVERIFY(opening.copiedRows.isEmpty());
        QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_wcdw")) +
                     f.count(QStringLiteral("select count(*) from hsb_wcdw")),
                 0);
    }
}

void TestDocumentRules::certificateNumber_data()
{
    QTest::addColumn<bool>("fullEdition");
    QTest::addColumn<QString>("organisationForm");
    QTest::addColumn<QString>("number");
    QTest::newRow("hosted") << true << "1"
                            << "澄科鉴字[2005]第12号";
    QTest::newRow("entrusted") << true << "2"
                               << "澄科鉴委字[2005]第7号";
    QTest::newRow("not chosen") << true << ""
                                << "";
    QTest::newRow("unknown form") << true << "3"
                                  << "";
    QTest::newRow("user edition") << false << "1"
                                  << "";
}

void TestDocumentRules::certificateNumber()
{
    QFETCH(bool, fullEdition);
    QFETCH(QString, organisationForm);
    QFETCH(QString, number);
    EditorFixture f(fullEdition ? Edition::fullEditionTitle() : Edition::userEditionTitle());
    f.addAchievement(QStringLiteral("A"), QStringLiteral("成果名称"), QStringLiteral("'新型材料'"));
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID, 鉴定形式, 组织形式, 主持鉴定编号, 委托鉴定编号) "
                                 "values ('A', '1', '%1', 12, 7)")
                      .arg(organisationForm));
    f.standOn(QStringLiteral("A"));
    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Certificate);
    QCOMPARE(opening.caption, QStringLiteral("添加科学技术成果鉴定证书--"));
    QCOMPARE(f.dm->at_jdzs->text(QStringLiteral("鉴定证书编号")), number);
    QCOMPARE(f.dm->at_jdzs->text(QStringLiteral("成果名称")), QStringLiteral("新型材料"));
}

namespace {

void addApplicationLists(EditorFixture &f)
{
    f.dm->ExecSql(
        QStringLiteral("insert into sqb (ID) values ('A'), ('B');"
                       "insert into sqb_wcdw (ID, 序号, 单位名称) values ('A', 1, '甲研究所'), ('B', 1, "
                       "'别家'), ('A', 2, '乙大学');"
                       "insert into sqb_ren (ID, 序号, 姓名, 性别, 出生年月, 技术职称, 文化程度学位, "
                       "工作单位, 对成果创造性贡献) values"
                       " ('A', 1, '张三', '男', '1960-02-03', '高级工程师', '博士', '甲研究所', '总体设计'),"
                       " ('A', 2, '李四', '女', NULL, '工程师', '硕士', '乙大学', NULL)"));
    f.standOn(QStringLiteral("A"));
}

} // namespace

void TestDocumentRules::certificateCopiesTheApplicationLists()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    addApplicationLists(f);
    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Certificate);
    QCOMPARE(f.dm->at_jdzs->state(), DatasetState::Insert);
    QCOMPARE(opening.copiedRows.size(), 4);
    // Posted at once, in the application's order, by their column names.
    QCOMPARE(f.folder.scalar(
                 QStringLiteral("select group_concat(ID || ':' || 序号 || ':' || 完成单位名称 || ':' ||"
                                " coalesce(下属机构名称, '-'), ' ') from jdzs_wcdw")),
             QStringLiteral("A:1:甲研究所:- A:2:乙大学:-"));
    QCOMPARE(f.folder.scalar(QStringLiteral(
                 "select group_concat(序号 || 姓名 || 性别 || coalesce(出生年月, '') || 技术职称 ||"
                 " 文化程度 || 工作单位 || coalesce(对成果创造性贡献, ''), ' ') from jdzs_ren")),
             QStringLiteral("1张三男1960-02-03高级工程师博士甲研究所总体设计 2李四女工程师硕士乙大学"));
    // The certificate's lists show them while the certificate itself is still pending.
    QCOMPARE(f.dm->at_jdzs_ren->recordCount(), 2);
    QCOMPARE(f.dm->at_jdzs_wcdw->text(QStringLiteral("完成单位名称")), QStringLiteral("甲研究所"));

    // Saved: the copies are the certificate's own rows; the next opening copies nothing.
    f.dm->at_jdzs->post();
    DocumentRules::finish(*f.dm, opening);
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_ren")), 2);
    const DocumentOpening again = DocumentRules::begin(*f.dm, DocumentKind::Certificate);
    QVERIFY(!again.isNew);
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_wcdw")), 2);
}

void TestDocumentRules::discardedCertificateLeavesNoCopies()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    addApplicationLists(f);
    f.dm->ExecSql(QStringLiteral("insert into jdzs_wcdw (ID, 完成单位名称) values ('B', '别家的证书')"));
    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Certificate);
    // The user adds a committee member and deletes one copied unit, then discards the certificate.
    f.dm->at_jdzs_wcdw->remove();
    f.dm->at_jdzs_jdwyhmd->append();
    f.dm->at_jdzs_jdwyhmd->setValue(QStringLiteral("姓名"), QStringLiteral("王五"));
    f.dm->at_jdzs_jdwyhmd->post();
    f.dm->at_jdzs->cancel();
    DocumentRules::finish(*f.dm, opening);
    QCOMPARE(f.folder.scalar(QStringLiteral("select group_concat(完成单位名称) from jdzs_wcdw")),
             QStringLiteral("别家的证书"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_ren")), 0);
    // Added by the user to the discarded certificate: it goes with it, as no list outlives its document.
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_jdwyhmd")), 0);
    QVERIFY(f.dm->at_jdzs_ren->isEmpty());
    QCOMPARE(f.count(QStringLiteral("select count(*) from cjt_meta where key like 'pending%'")), 0);
    // The next opening copies afresh, once.
    DocumentRules::begin(*f.dm, DocumentKind::Certificate);
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_ren")), 2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_wcdw where ID='A'")), 2);
}

// The database refuses the second list: neither list keeps a copied row and no certificate is pending.
void TestDocumentRules::failedCopyLeavesNothing()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    addApplicationLists(f);
    f.dm->ExecSql(QStringLiteral("create trigger refuse before insert on jdzs_ren begin select raise(abort, "
                                 "'database or disk is full'); end"));
    QVERIFY_THROWS_EXCEPTION(AppError, DocumentRules::begin(*f.dm, DocumentKind::Certificate));
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_wcdw")), 0);
    QCOMPARE(f.dm->at_jdzs->state(), DatasetState::Browse);
    QVERIFY(f.dm->at_jdzs->isEmpty());
    QVERIFY(f.dm->at_jdzs_wcdw->isEmpty());
}

void TestDocumentRules::discardOnAFullDiskIsSettledLater_data()
{
    QTest::addColumn<bool>("restart"); // settled by the next start, or else by the next opening
    QTest::newRow("next start") << true;
    QTest::newRow("next opening") << false;
}

// The disk is full when the user discards a new certificate: the message says so, and the copied rows,
// still marked pending, go at the next start of the program or the next opening of the certificate.
void TestDocumentRules::discardOnAFullDiskIsSettledLater()
{
    QFETCH(bool, restart);
    EditorFixture f;
    ProgramLock lock(f.folder.path()); // as the program holds it
    QCOMPARE(lock.take(), ProgramLock::Outcome::Taken);
    f.addAchievement(QStringLiteral("A"));
    addApplicationLists(f);
    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Certificate);
    f.dm->at_jdzs->cancel();
    {
        FileSizeLimit full(1024); // the journal of the discard cannot be written
        QVERIFY_THROWS_EXCEPTION(AppError, DocumentRules::finish(*f.dm, opening));
    }
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_ren where ID='A'")), 2);
    if (restart) {
        f.dm.reset();
        f.dm = std::make_unique<TJ_dm1>(f.folder.path(), &f.prompts, Edition::userEditionTitle());
        QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_ren")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs_wcdw where ID='A'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cjt_meta where key like 'pending%'")), 0);
        f.standOn(QStringLiteral("A"));
    }
    DocumentRules::begin(*f.dm, DocumentKind::Certificate);
    QCOMPARE(f.folder.scalar(QStringLiteral("select group_concat(姓名) from jdzs_ren")),
             QStringLiteral("张三,李四"));
    QCOMPARE(f.dm->at_jdzs_wcdw->recordCount(), 2);
}

void TestDocumentRules::reviewPrefill()
{
    EditorFixture f(Edition::fullEditionTitle());
    f.addAchievement(QStringLiteral("A"), QStringLiteral("成果名称, 组织鉴定单位名称"),
                     QStringLiteral("'新型材料', '省科技厅'"));
    addApplicationLists(f);
    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Review);
    QCOMPARE(opening.caption, QStringLiteral("添加科技成果鉴定函审表--"));
    Table &hsb = *f.dm->at_hsb;
    QCOMPARE(hsb.text(QStringLiteral("成果名称")), QStringLiteral("新型材料"));
    QCOMPARE(hsb.text(QStringLiteral("组织鉴定单位")), QStringLiteral("省科技厅"));
    QCOMPARE(f.folder.scalar(
                 QStringLiteral("select group_concat(序号 || 单位名称, ' ') from hsb_wcdw where ID='A'")),
             QStringLiteral("1甲研究所 2乙大学"));
    hsb.cancel();
    DocumentRules::finish(*f.dm, opening);
    QCOMPARE(f.count(QStringLiteral("select count(*) from hsb_wcdw")), 0);
}

void TestDocumentRules::entrustmentPrefill()
{
    EditorFixture f(Edition::fullEditionTitle());
    f.addAchievement(
        QStringLiteral("A"),
        QStringLiteral(
            "成果名称, 任务来源, 项目计划编号, 研究起始时间, 研究终止时间, 成果第一完成单位_单位名称"),
        QStringLiteral("'新型材料', '03', 'JH-9', '2003-01-02', '2004-05-06', '甲研究所'"));
    f.dm->ExecSql(
        QStringLiteral("insert into sqb (ID, 鉴定形式, 组织形式, 委托鉴定编号) values ('A', '1', '2', 4)"));
    f.standOn(QStringLiteral("A"));
    const DocumentOpening opening = DocumentRules::begin(*f.dm, DocumentKind::Entrustment);
    QCOMPARE(opening.caption, QStringLiteral("添加澄岭省科学技术厅科技成果鉴定委托书--"));
    const Table &wts = *f.dm->at_wts;
    const QStringList expected = {QStringLiteral("澄科鉴委字=澄科鉴委字[2005]第4号"),
                                  QStringLiteral("项目名称=新型材料"),
                                  QStringLiteral("任务来源=03"),
                                  QStringLiteral("计划类别及编号=JH-9"),
                                  QStringLiteral("起始时间=2003-01-02"),
                                  QStringLiteral("终止时间=2004-05-06"),
                                  QStringLiteral("项目承担单位=甲研究所"),
                                  QStringLiteral("受委托鉴定单位=")};
    for (const QString &e : expected) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        QCOMPARE(wts.text(e.left(eq)), e.mid(eq + 1));
    }
}

QTEST_GUILESS_MAIN(TestDocumentRules)
#include "tst_documentrules.moc"
