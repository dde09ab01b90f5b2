// The certificate's Save without a window: the three conditions, and 是否鉴定 set together with the post.

#include "EditorFixture.h"
#include "app/AppError.h"
#include "editors/CertificateRules.h"
#include "register/AchievementActions.h"

#include <QtTest>

class TestCertificateRules : public QObject
{
    Q_OBJECT
private slots:
    void conditions_data();
    void conditions();
    void saveMarksAppraised();
    void failedPostLeavesTheFlag();
};

void TestCertificateRules::conditions_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("complete");
    const QString unit = QStringLiteral("澄岭省科学技术厅");
    QTest::newRow("主持 number") << "澄科鉴字[2005]第3号" << unit << "1" << true;
    QTest::newRow("委托 number") << "澄科鉴委字[2005]第3号" << unit << "2" << true;
    QTest::newRow("检测") << "澄科鉴字[2005]第3号" << unit << "3" << true;
    QTest::newRow("leading blank") << " 澄科鉴字[2005]第3号" << unit << "1" << false;
    QTest::newRow("empty number") << "" << unit << "1" << false;
    QTest::newRow("another authority's number") << "国科鉴字[2005]第3号" << unit << "1" << false;
    QTest::newRow("no unit") << "澄科鉴字[2005]第3号"
                             << ""
                             << "1" << false;
    QTest::newRow("a blank unit") << "澄科鉴字[2005]第3号"
                                  << "　 "
                                  << "1" << false;
    QTest::newRow("no 鉴定形式") << "澄科鉴字[2005]第3号" << unit << "" << false;
    QTest::newRow("a 鉴定形式 no choice has") << "澄科鉴字[2005]第3号" << unit << "4" << false;
}

void TestCertificateRules::conditions()
{
    QFETCH(QString, number);
    QFETCH(QString, unit);
    QFETCH(QString, form);
    QFETCH(bool, complete);
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    Table &jdzs = *f.dm->at_jdzs;
    jdzs.append();
    jdzs.setValue(QStringLiteral("鉴定证书编号"), number);
    jdzs.setValue(QStringLiteral("组织鉴定单位"), unit);
    jdzs.setValue(QStringLiteral("鉴定形式"), form);
    QCOMPARE(CertificateRules::isComplete(jdzs), complete);
    jdzs.cancel();
}

void TestCertificateRules::saveMarksAppraised()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("B"));
    f.addAchievement(QStringLiteral("A"));
    const QString unappraised =
        AchievementActions::unappraisedListSql(QStringLiteral("2005")) + QStringLiteral(" order by ID");
    f.dm->OpenListQuery(unappraised);
    QCOMPARE(f.dm->aq1->recordCount(), 2);

    Table &jdzs = *f.dm->at_jdzs;
    jdzs.append();
    jdzs.setValue(QStringLiteral("鉴定证书编号"), QStringLiteral("澄科鉴字[2005]第3号"));
    CertificateRules::save(*f.dm);
    QCOMPARE(jdzs.state(), DatasetState::Browse);
    QCOMPARE(f.folder.scalar(QStringLiteral("select ID || 鉴定证书编号 from jdzs")),
             QStringLiteral("A澄科鉴字[2005]第3号"));
    QCOMPARE(f.folder.scalar(QStringLiteral("select group_concat(ID || 是否鉴定) from Common")),
             QStringLiteral("B0,A1"));
    f.dm->OpenListQuery(unappraised);
    QCOMPARE(f.dm->aq1->recordCount(), 1);
    QCOMPARE(f.dm->aq1->text(QStringLiteral("ID")), QStringLiteral("B"));

    // Saving again (nothing pending) sets the flag again and changes nothing else.
    f.dm->ExecSql(QStringLiteral("update Common set 是否鉴定=false"));
    CertificateRules::save(*f.dm);
    QCOMPARE(f.count(QStringLiteral("select count(*) from Common where 是否鉴定")), 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs")), 1);
}

// The database refuses the certificate row: the flag stays as it was and the row stays pending.
void TestCertificateRules::failedPostLeavesTheFlag()
{
    EditorFixture f;
    f.addAchievement(QStringLiteral("A"));
    f.folder.exec(QStringLiteral("create trigger refuse before insert on jdzs begin select raise(abort, "
                                 "'证书被拒绝'); end"));
    Table &jdzs = *f.dm->at_jdzs;
    jdzs.append();
    jdzs.setValue(QStringLiteral("鉴定证书编号"), QStringLiteral("澄科鉴字[2005]第3号"));
    bool thrown = false;
    try {
        CertificateRules::save(*f.dm);
    } catch (const AppError &e) {
        thrown = e.message().contains(QStringLiteral("证书被拒绝"));
    }
    QVERIFY(thrown);
    QCOMPARE(jdzs.state(), DatasetState::Insert);
    QCOMPARE(f.count(QStringLiteral("select count(*) from Common where 是否鉴定")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from jdzs")), 0);
    jdzs.cancel();
}

QTEST_GUILESS_MAIN(TestCertificateRules)
#include "tst_certificaterules.moc"
