// What the engine refuses to store or to read rather than change silently: amounts beyond what a stored
// REAL brings back exactly, thousands separators out of place, stored values that are no amount, and
// text a field cannot hold (control characters, line breaks in one-line fields, beyond the length).

#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/Table.h"
#include "editors/CommonData.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestInputChecks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedAmounts_data();
    void typedAmounts();
    void storedAmounts_data();
    void storedAmounts();
    void totalBeyondRange();
    void texts_data();
    void texts();

private:
    QString refusal(const std::function<void()> &work);
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<Connection> m_c;
};

void TestInputChecks::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    m_c = std::make_unique<Connection>();
    m_c->setConnectionString(
        ConnectionString::forFile(m_folder->databasePath(), DatabaseFile::programPassword()));
    m_c->open();
    m_c->exec(QStringLiteral(
        "insert into Common (ID, 年度) values ('A', '2005'); insert into sqb (ID) values ('A')"));
}

void TestInputChecks::cleanup()
{
    m_c.reset();
    m_folder.reset();
}

QString TestInputChecks::refusal(const std::function<void()> &work)
{
    try {
        work();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

void TestInputChecks::typedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // printf('%.4f') of the stored value, or a part of the refusal
    QTest::newRow("separators in place") << "1,234,567.5"
                                         << "1234567.5000";
    QTest::newRow("one group") << "1,234"
                               << "1234.0000";
    QTest::newRow("a list of digits") << "1,2,3"
                                      << "不是有效的金额";
    QTest::newRow("group of two") << "12,34"
                                  << "不是有效的金额";
    QTest::newRow("separator first") << ",123"
                                     << "不是有效的金额";
    QTest::newRow("separator after the point") << "1.234,5"
                                               << "不是有效的金额";
    QTest::newRow("largest amount") << "99999999999.9999"
                                    << "99999999999.9999";
    QTest::newRow("most negative amount") << "-99,999,999,999.9999"
                                          << "-99999999999.9999";
    QTest::newRow("one more digit") << "100000000000"
                                    << "超出范围：金额的绝对值不能超过 99999999999.9999";
    QTest::newRow("fourteen digits and four decimals") << "99999999999999.9999"
                                                       << "超出范围";
    QTest::newRow("leading zeros") << "000000000001.5"
                                   << "1.5000";
    // A fifth decimal would be lost: refused, saying how many decimals an amount keeps.
    QTest::newRow("five decimals") << "1.23456"
                                   << "小数位数太多：金额最多保留 4 位小数";
    QTest::newRow("five decimals with separators") << "1,000.00001"
                                                   << "小数位数太多：金额最多保留 4 位小数";
    QTest::newRow("a separator stays accepted") << "1,000"
                                                << "1000.0000";
    QTest::newRow("zeros beyond the fourth change nothing") << "2.500000"
                                                            << "2.5000";
    QTest::newRow("many decimals but no amount") << "1,2,3.45678"
                                                 << "不是有效的金额";
}

// An amount is stored as it was typed or refused, never as another amount.
void TestInputChecks::typedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    t.edit();
    const QString why = refusal([&] { t.setValue(QStringLiteral("科研投入_国家投入"), typed); });
    if (!why.isEmpty()) {
        QVERIFY2(why.startsWith(QStringLiteral("字段“科研投入_国家投入”")) && why.contains(stored),
                 qPrintable(why));
        QVERIFY(t.value(QStringLiteral("科研投入_国家投入")).isNull());
        return;
    }
    t.post();
    QCOMPARE(m_folder->scalar(QStringLiteral("select printf('%.4f', 科研投入_国家投入) from Common")),
             stored);
    QCOMPARE(t.currency(QStringLiteral("科研投入_国家投入")).toFixedString(), stored);
}

void TestInputChecks::storedAmounts_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("shown"); // as the grids show it
    QTest::addColumn<bool>("readable");
    QTest::newRow("1e308") << "1e308"
                           << "1e+308" << false;
    QTest::newRow("-1e308") << "-1e308"
                            << "-1e+308" << false;
    QTest::newRow("100000000000000") << "100000000000000.0"
                                     << "100000000000000" << false;
    QTest::newRow("text") << "'甲'"
                          << "甲" << false;
    QTest::newRow("largest amount") << "99999999999.9999"
                                    << "99999999999.9999" << true;
    QTest::newRow("whole number") << "12"
                                  << "12.0000" << true;
}

// Another program may have written what no amount is: it is shown as it is and reported, naming the
// field, where the program would compute with it.
void TestInputChecks::storedAmounts()
{
    QFETCH(QString, literal);
    QFETCH(QString, shown);
    QFETCH(bool, readable);
    m_c->exec(QStringLiteral("update Common set 科研投入_国家投入=%1").arg(literal));
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    const int field = t.fieldPosition(QStringLiteral("科研投入_国家投入"));
    QCOMPARE(t.displayText(field), shown);
    const QString why = refusal([&] { t.currency(field); });
    QCOMPARE(why.isEmpty(), readable);
    if (!readable)
        QVERIFY2(why.startsWith(QStringLiteral("字段“科研投入_国家投入”中保存的值“")), qPrintable(why));
}

// Six amounts within the range can sum beyond it: the total is refused with its own name, not wrapped.
void TestInputChecks::totalBeyondRange()
{
    m_c->exec(
        QStringLiteral("update Common set 科研投入_国家投入=60000000000, 科研投入_部门投入=60000000000, "
                       "科研投入_合计=7"));
    Table t(m_c.get(), QStringLiteral("Common"));
    t.open();
    t.edit();
    const QString why = refusal([&] { CommonData::computeTotals(t); });
    QVERIFY2(why.startsWith(QStringLiteral("字段“科研投入_合计”的金额“")) &&
                 why.contains(QStringLiteral("超出范围")),
             qPrintable(why));
    t.cancel();
    QCOMPARE(m_folder->scalar(QStringLiteral("select 科研投入_合计 from Common")), QStringLiteral("7"));
}

void TestInputChecks::texts_data()
{
    QTest::addColumn<QString>("field"); // 成果名称 is one line, 内容简介 a memo
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason"); // a part of the refusal; empty when stored as it is
    const QString oneLine = QStringLiteral("只能填一行文字，其中不能有制表符或换行符");
    const QString name = QStringLiteral("成果名称"), memo = QStringLiteral("内容简介");
    QTest::newRow("tab") << name << QStringLiteral("甲\t乙") << oneLine;
    QTest::newRow("line feed") << name << QStringLiteral("甲\n乙") << oneLine;
    QTest::newRow("carriage return") << name << QStringLiteral("甲\r乙") << oneLine;
    QTest::newRow("line separator") << name << QStringLiteral("甲\u2028乙") << oneLine;
    QTest::newRow("NUL") << name << QStringLiteral("甲") + QChar(0) + QStringLiteral("乙")
                         << QStringLiteral("控制字符（U+0000）");
    QTest::newRow("escape") << name << QStringLiteral("甲\x1b乙") << QStringLiteral("控制字符（U+001B）");
    QTest::newRow("C1 control") << name << QStringLiteral("甲\u0085乙")
                                << QStringLiteral("控制字符（U+0085）");
    QTest::newRow("255 characters") << name << QStringLiteral("甲").repeated(255) << QString();
    QTest::newRow("256 characters") << name << QStringLiteral("甲").repeated(256)
                                    << QStringLiteral("最多能保存 255 个字符，输入的内容有 256 个字符");
    QTest::newRow("memo: lines and tabs") << memo << QStringLiteral("第一行\r\n\t第二行\n") << QString();
    QTest::newRow("memo: long") << memo << QStringLiteral("甲").repeated(70000) << QString();
    QTest::newRow("memo: escape") << memo << QStringLiteral("甲\x1b乙")
                                  << QStringLiteral("控制字符（U+001B）");
}

// Nothing is removed from a text silently: it is stored as given or refused with the reason.
void TestInputChecks::texts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    Table t(m_c.get(), QStringLiteral("sqb"));
    t.open();
    t.edit();
    const QString why = refusal([&] { t.setValue(field, text); });
    if (reason.isEmpty()) {
        QCOMPARE(why, QString());
        t.post();
        QCOMPARE(m_folder->scalar(QStringLiteral("select %1 from sqb").arg(field)), text);
        return;
    }
    QVERIFY2(why.startsWith(QStringLiteral("字段“%1”").arg(field)) && why.contains(reason),
             qPrintable(why.left(200)));
    QVERIFY(!t.isModified());
}

QTEST_GUILESS_MAIN(TestInputChecks)
#include "tst_inputchecks.moc"
