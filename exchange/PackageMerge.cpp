#include "PackageMerge.h"

#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/RowCopy.h"
#include "app/Statement.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace PackageMerge {

namespace {

// The tables of an achievement, Common first, as a package carries them.
const QStringList achievementTables = {
    QStringLiteral("Common"),    QStringLiteral("sqb"),          QStringLiteral("sqb_ren"),
    QStringLiteral("sqb_wcdw"),  QStringLiteral("jdzs"),         QStringLiteral("jdzs_ren"),
    QStringLiteral("jdzs_wcdw"), QStringLiteral("jdzs_jdwyhmd"), QStringLiteral("hsb"),
    QStringLiteral("hsb_wcdw"),  QStringLiteral("hsb_hszj"),     QStringLiteral("wts")};

// "name type" of every column of a table in order; empty when there is no such table.
QStringList layout(sqlite3 *db, const QString &schema, const QString &table)
{
    Statement kind(
        db, QStringLiteral("select type from %1.sqlite_master where name=? collate nocase").arg(schema));
    kind.bind(1, table);
    if (!kind.step() || kind.text(0) != QLatin1String("table"))
        return {};
    Statement info(db, QStringLiteral("select name, type from pragma_table_info(?, ?) order by cid"));
    info.bind(1, table);
    info.bind(2, schema);
    QStringList columns;
    while (info.step())
        columns << (info.text(0) + QLatin1Char(' ') + info.text(1)).toLower();
    return columns;
}

QString refusal(const QString &what)
{
    return what + QStringLiteral("\n这个导出包不能导入，本机的数据没有任何改动。");
}

// The text of a value, read as the program reads every value: NULL as empty text.
QString textOf(const Statement &st, int column)
{
    return st.isNull(column) ? QString() : st.text(column);
}

// ASCII letters folded, as the database compares text (COLLATE NOCASE).
QString folded(const QString &text)
{
    QString f = text;
    for (QChar &c : f)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return f;
}

// The running numbers of one series in the year: the first number from 1 that no row of the year holds.
class NumberSeries
{
public:
    NumberSeries(sqlite3 *db, const QString &sql, const QString &year)
    {
        Statement st(db, sql);
        st.bind(1, year);
        while (st.step())
            take(st, 0);
    }
    void take(const Statement &st, int column)
    {
        if (!st.isNull(column) && st.int64(column) > 0)
            m_used.insert(st.int64(column));
    }
    qint64 next()
    {
        while (m_used.count(m_candidate))
            ++m_candidate;
        m_used.insert(m_candidate);
        return m_candidate;
    }

private:
    std::set<qint64> m_used;
    qint64 m_candidate = 1;
};

// Copies one table's rows of an achievement from the package, all columns but RecNo, by position.
std::unique_ptr<RowCopy> tableCopy(sqlite3 *db, const QString &table, bool returningRowids = false)
{
    const QStringList columns = RowCopy::positionalColumns(db, table);
    return std::make_unique<RowCopy>(db, QStringLiteral("main.") + table, columns,
                                     QStringLiteral("select ") + RowCopy::joined(columns) +
                                         QStringLiteral(" from pkg.") + table +
                                         QStringLiteral(" where ID=? order by rowid"),
                                     returningRowids);
}

} // namespace

void checkRestoredDatabase(const QString &path, sqlite3 *live)
{
    Connection restored;
    restored.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    try {
        restored.open();
    } catch (const AppError &e) {
        throw AppError(refusal(QStringLiteral("导出包中的数据库不能使用：") + e.message()));
    }
    sqlite3 *db = restored.handle();
    bool intact = false;
    try {
        execSql(db, QStringLiteral("PRAGMA cell_size_check=ON"));
        Statement check(db, QStringLiteral("PRAGMA integrity_check(1)"));
        intact = check.step() && check.text(0) == QLatin1String("ok");
    } catch (const AppError &e) {
        throw AppError(refusal(QStringLiteral("导出包中的数据库已损坏：") + e.message()));
    }
    if (!intact)
        throw AppError(refusal(QStringLiteral("导出包中的数据库已损坏（完整性检查没有通过）。")));
    restored.close();

    // Rows go across column by column, so every table must be laid out as the live one is.
    Attached attached(live, path);
    for (const QString &table : achievementTables) {
        const QStringList ours = layout(live, QStringLiteral("main"), table);
        const QStringList theirs = layout(live, QStringLiteral("pkg"), table);
        if (theirs.isEmpty())
            throw AppError(refusal(QStringLiteral("导出包中的数据库缺少表 %1。").arg(table)));
        if (theirs != ours)
            throw AppError(
                refusal(QStringLiteral("导出包中的数据库的表 %1 与本机数据库的结构不同。").arg(table)));
    }
}

Attached::Attached(sqlite3 *live, const QString &path) : m_db(live)
{
    Statement attach(live, QStringLiteral("ATTACH DATABASE ? AS pkg"));
    attach.bind(1, path);
    try {
        attach.step();
    } catch (const AppError &e) {
        throw AppError(refusal(QStringLiteral("无法打开导出包中的数据库：") + e.message()));
    }
}

Attached::~Attached()
{
    sqlite3_exec(m_db, "DETACH DATABASE pkg", nullptr, nullptr, nullptr);
}

std::optional<QString> duplicateName(sqlite3 *live, const QString &year)
{
    // Every live name with the IDs that carry it, compared as the database compares text.
    QHash<QString, QStringList> liveNames;
    Statement names(live, QStringLiteral("select 成果名称, ID from main.Common where 成果名称 is not null"));
    while (names.step())
        liveNames[folded(names.text(0))] << folded(textOf(names, 1));
    Statement incoming(live, QStringLiteral("select ID, 成果名称 from pkg.Common where 年度=? and 是否删除=0 "
                                            "order by rowid"));
    incoming.bind(1, year);
    while (incoming.step()) {
        const QString name = textOf(incoming, 1);
        const QString id = folded(textOf(incoming, 0));
        const auto carriers = liveNames.constFind(folded(name));
        if (carriers == liveNames.cend())
            continue;
        for (const QString &carrier : *carriers)
            if (carrier != id)
                return name;
    }
    return std::nullopt;
}

Counts merge(sqlite3 *db, const QString &year, const std::function<void(int, int)> &progress)
{
    Counts counts;
    NumberSeries serial(db, QStringLiteral("select 流水号 from main.Common where 年度=?"), year);
    NumberSeries hosted(
        db,
        QStringLiteral("select s.主持鉴定编号 from main.sqb s, main.Common c where c.ID=s.ID and c.年度=?"),
        year);
    NumberSeries entrusted(
        db,
        QStringLiteral("select s.委托鉴定编号 from main.sqb s, main.Common c where c.ID=s.ID and c.年度=?"),
        year);

    // A new achievement: every column of the package's row, the running number drawn here.
    QStringList commonColumns = RowCopy::positionalColumns(db, QStringLiteral("Common"));
    QStringList selected;
    for (const QString &c : std::as_const(commonColumns))
        selected << (c.compare(QStringLiteral("流水号"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?1")
                                                                                   : c);
    RowCopy addAchievement(db, QStringLiteral("main.Common"), commonColumns,
                           QStringLiteral("select ") + selected.join(QLatin1Char(',')) +
                               QStringLiteral(" from pkg.Common where rowid=?2"));

    std::map<QString, std::unique_ptr<RowCopy>> copies;
    for (const QString &table : achievementTables.mid(1))
        copies[table] = tableCopy(db, table, table == QLatin1String("sqb") || table == QLatin1String("jdzs"));
    auto copy = [&](const QString &table, const QString &id, QList<qint64> *rowids = nullptr) {
        return copies.at(table)->run({id}, rowids);
    };

    Statement liveAchievement(db, QStringLiteral("select 1 from main.Common where ID=?"));
    auto has = [&](const QString &schema, const QString &table) {
        return std::make_shared<Statement>(
            db, QStringLiteral("select 1 from %1.%2 where ID=? limit 1").arg(schema, table));
    };
    const auto liveApplication = has(QStringLiteral("main"), QStringLiteral("sqb"));
    const auto liveReview = has(QStringLiteral("main"), QStringLiteral("hsb"));
    const auto liveLetter = has(QStringLiteral("main"), QStringLiteral("wts"));
    const auto packageCertificate = has(QStringLiteral("pkg"), QStringLiteral("jdzs"));
    auto exists = [](Statement &st, const QString &id) {
        st.reset();
        st.bind(1, id);
        const bool found = st.step();
        st.reset();
        return found;
    };
    // The four entries after ID that make a certificate complete.
    const QStringList certificateKeys = RowCopy::positionalColumns(db, QStringLiteral("jdzs")).mid(1, 4);
    Statement liveCertificate(db, QStringLiteral("select ") + certificateKeys.join(QLatin1Char(',')) +
                                      QStringLiteral(" from main.jdzs where ID=? order by rowid limit 1"));
    std::vector<std::unique_ptr<Statement>> removeCertificate;
    for (const char *table : {"jdzs", "jdzs_jdwyhmd", "jdzs_ren", "jdzs_wcdw"})
        removeCertificate.push_back(std::make_unique<Statement>(
            db, QStringLiteral("delete from main.%1 where ID=?").arg(QString::fromLatin1(table))));
    Statement application(
        db, QStringLiteral("select ID, 组织形式, 主持鉴定编号, 委托鉴定编号 from main.sqb where rowid=?"));
    Statement setHosted(db, QStringLiteral("update main.sqb set 主持鉴定编号=? where rowid=?"));
    Statement setEntrusted(db, QStringLiteral("update main.sqb set 委托鉴定编号=? where rowid=?"));
    Statement certificateId(db, QStringLiteral("select ID from main.jdzs where rowid=?"));
    Statement markAppraised(db, QStringLiteral("update main.Common set 是否鉴定=1 where ID=?"));
    auto runWith = [](Statement &st, const QVariantList &values) {
        st.reset();
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values.at(i));
        st.step();
    };

    Statement total(db, QStringLiteral("select count(*) from pkg.Common"));
    total.step();
    const int rows = int(total.int64(0));
    Statement incoming(db, QStringLiteral("select rowid, ID, 年度, 是否删除 from pkg.Common order by rowid"));
    int done = 0;
    while (incoming.step()) {
        if (progress)
            progress(++done, rows);
        if (textOf(incoming, 2) != year || (!incoming.isNull(3) && incoming.int64(3) != 0))
            continue;
        const QString id = textOf(incoming, 1);
        bool isNew = false;
        if (!exists(liveAchievement, id.trimmed())) {
            addAchievement.run({serial.next(), incoming.int64(0)});
            isNew = true;
            ++counts.added;
        }
        bool groupTaken = false;

        // The application form, with the hosted or entrusted number of this installation's year.
        if (!exists(*liveApplication, id)) {
            QList<qint64> added;
            copy(QStringLiteral("sqb"), id, &added);
            for (qint64 rowid : std::as_const(added)) {
                application.reset();
                application.bind(1, rowid);
                application.step();
                const QString form = textOf(application, 1).trimmed();
                if (form == QLatin1String("1")) {
                    runWith(setHosted, {hosted.next(), rowid});
                    entrusted.take(application, 3);
                } else if (form == QLatin1String("2")) {
                    runWith(setEntrusted, {entrusted.next(), rowid});
                    hosted.take(application, 2);
                } else {
                    hosted.take(application, 2);
                    entrusted.take(application, 3);
                }
                application.reset();
            }
            copy(QStringLiteral("sqb_ren"), id);
            copy(QStringLiteral("sqb_wcdw"), id);
            groupTaken = true;
        }

        // The certificate: taken over when the live side has none or an incomplete one. An incomplete
        // live certificate is replaced whole, lists included, and only by one the package carries.
        liveCertificate.reset();
        liveCertificate.bind(1, id);
        const bool liveHasCertificate = liveCertificate.step();
        bool incomplete = !liveHasCertificate;
        for (int k = 0; liveHasCertificate && k < certificateKeys.size(); ++k)
            incomplete = incomplete || textOf(liveCertificate, k).isEmpty();
        liveCertificate.reset();
        if (incomplete) {
            if (!liveHasCertificate || exists(*packageCertificate, id)) {
                for (const auto &remove : removeCertificate)
                    runWith(*remove, {id});
                QList<qint64> added;
                copy(QStringLiteral("jdzs"), id, &added);
                for (qint64 rowid : std::as_const(added)) {
                    certificateId.reset();
                    certificateId.bind(1, rowid);
                    certificateId.step();
                    const QString appraised = textOf(certificateId, 0).trimmed();
                    certificateId.reset();
                    runWith(markAppraised, {appraised});
                }
                copy(QStringLiteral("jdzs_jdwyhmd"), id);
                copy(QStringLiteral("jdzs_ren"), id);
                copy(QStringLiteral("jdzs_wcdw"), id);
            }
            groupTaken = true;
        }

        if (!exists(*liveReview, id)) {
            copy(QStringLiteral("hsb"), id);
            copy(QStringLiteral("hsb_hszj"), id);
            copy(QStringLiteral("hsb_wcdw"), id);
            groupTaken = true;
        }
        if (!exists(*liveLetter, id)) {
            copy(QStringLiteral("wts"), id);
            groupTaken = true;
        }

        if (!groupTaken)
            ++counts.unchanged;
        else if (!isNew)
            ++counts.updated;
    }
    return counts;
}

} // namespace PackageMerge
