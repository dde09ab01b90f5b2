// The running numbers an application draws when it is saved: the first gap of the working year's
// series, redrawn in the other series when the organisation form changes, kept otherwise.

#include "EditorFixture.h"
#include "editors/ApplicationRules.h"

#include <QtTest>

namespace {

// Another achievement with an application: "年度,主持鉴定编号,委托鉴定编号[,deleted]" ("-" for none).
void addOther(EditorFixture &f, int n, const QString &row)
{
    const QStringList parts = row.split(QLatin1Char(','));
    const auto number = [](const QString &p) { return p == QLatin1String("-") ? QStringLiteral("NULL") : p; };
    const QString id = QStringLiteral("O%1").arg(n);
    const QString form = parts[1] != QLatin1String("-") ? QStringLiteral("'1'") : QStringLiteral("'2'");
    f.dm->ExecSql(
        QStringLiteral("insert into Common (ID, 年度, 流水号, 是否删除) values ('%1', '%2', %3, %4)")
            .arg(id, parts[0])
            .arg(n + 10)
            .arg(parts.size() > 3 ? QStringLiteral("true") : QStringLiteral("false")));
    f.dm->ExecSql(
        QStringLiteral("insert into sqb (ID, 组织形式, 主持鉴定编号, 委托鉴定编号) values ('%1', %2, %3, %4)")
            .arg(id, form, number(parts[1]), number(parts[2])));
}

// Saves the application of the achievement A as the form does: the option group's choice written,
// the number drawn, the row posted. Returns "主持/委托/组织形式" as stored.
QString save(EditorFixture &f, const QString &chosen)
{
    f.standOn(QStringLiteral("A"));
    Table &sqb = *f.dm->at_sqb;
    if (sqb.isEmpty())
        sqb.append();
    else
        sqb.edit();
    sqb.setValue(QStringLiteral("组织形式"), chosen);
    ApplicationRules::assignRunningNumber(*f.dm, sqb, chosen);
    sqb.post();
    return f.folder.scalar(
        QStringLiteral("select coalesce(主持鉴定编号, '-') || '/' || coalesce(委托鉴定编号, "
                       "'-') || '/' || coalesce(组织形式, '-') from sqb where ID='A'"));
}

} // namespace

class TestApplicationRules : public QObject
{
    Q_OBJECT
private slots:
    void draw_data();
    void draw();
    void switchingFreesTheNumber();
};

void TestApplicationRules::draw_data()
{
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("stored"); // A's application "主持,委托,组织形式"; empty: a new one
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first of the year, 主持") << QStringList() << QString() << "1"
                                             << "1/-/1";
    QTest::newRow("first of the year, 委托") << QStringList{"2005,1,-", "2005,2,-"} << QString() << "2"
                                             << "-/1/2";
    QTest::newRow("the gap in 1, 2, 4") << QStringList{"2005,1,-", "2005,2,-", "2005,4,-"} << QString() << "1"
                                        << "3/-/1";
    QTest::newRow("other years do not count")
        << QStringList{"2004,1,-", "2004,2,-", "2006,1,-", "2005,-,1"} << QString() << "1"
        << "1/-/1";
    QTest::newRow("recycled achievements count") << QStringList{"2005,1,-,deleted"} << QString() << "1"
                                                 << "2/-/1";
    QTest::newRow("no choice: no number") << QStringList{"2005,1,-"} << QString() << ""
                                          << "-/-/-";
    QTest::newRow("saved again: the number stays") << QStringList{"2005,1,-"} << "3,-,1"
                                                   << "1"
                                                   << "3/-/1";
    QTest::newRow("a stored choice without a number draws one") << QStringList{"2005,1,-"} << "-,-,2"
                                                                << "2"
                                                                << "-/1/2";
    QTest::newRow("switched to 主持") << QStringList{"2005,1,-", "2005,-,1"} << "-,2,2"
                                      << "1"
                                      << "2/-/1";
}

void TestApplicationRules::draw()
{
    QFETCH(QStringList, others);
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    EditorFixture f(Edition::fullEditionTitle());
    for (int i = 0; i < others.size(); ++i)
        addOther(f, i, others[i]);
    f.addAchievement(QStringLiteral("A"));
    if (!stored.isEmpty()) {
        QStringList s = stored.split(QLatin1Char(','));
        for (QString &v : s)
            v = v == QLatin1String("-") ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(v);
        f.dm->ExecSql(
            QStringLiteral("insert into sqb (ID, 主持鉴定编号, 委托鉴定编号, 组织形式) values ('A', %1)")
                .arg(s.join(QLatin1Char(','))));
    }
    QCOMPARE(save(f, chosen), expected);
}

// 主持 5 switched to 委托: the 委托 series' first gap, and 5 is the next 主持 number again.
void TestApplicationRules::switchingFreesTheNumber()
{
    EditorFixture f(Edition::fullEditionTitle());
    for (int i = 1; i <= 4; ++i)
        addOther(f, i, QStringLiteral("2005,%1,-").arg(i));
    addOther(f, 5, QStringLiteral("2005,-,1"));
    f.addAchievement(QStringLiteral("A"));
    f.dm->ExecSql(QStringLiteral("insert into sqb (ID, 主持鉴定编号, 组织形式) values ('A', 5, '1')"));
    QCOMPARE(save(f, QStringLiteral("2")), QStringLiteral("-/2/2"));
    QCOMPARE(save(f, QStringLiteral("2")), QStringLiteral("-/2/2"));
    QCOMPARE(f.dm->NextNumberInYear(QStringLiteral("sqb"), QStringLiteral("主持鉴定编号")), 5);
    // And back: 主持 draws 5 again, 委托 2 is freed.
    QCOMPARE(save(f, QStringLiteral("1")), QStringLiteral("5/-/1"));
    QCOMPARE(f.dm->NextNumberInYear(QStringLiteral("sqb"), QStringLiteral("委托鉴定编号")), 2);
}

QTEST_GUILESS_MAIN(TestApplicationRules)
#include "tst_applicationrules.moc"
