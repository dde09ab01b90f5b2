#include "PackageMerge.h"

#include "app/AppError.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/RowCopy.h"
#include "app/Statement.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStringList>

#include <set>

namespace PackageMerge {

namespace {

// The tables of an achievement, Common first, as a package carries them.
const QStringList achievementTables = {
    QStringLiteral("Common"),    QStringLiteral("sqb"),          QStringLiteral("sqb_ren"),
    QStringLiteral("sqb_wcdw"),  QStringLiteral("jdzs"),         QStringLiteral("jdzs_ren"),
    QStringLiteral("jdzs_wcdw"), QStringLiteral("jdzs_jdwyhmd"), QStringLiteral("hsb"),
    QStringLiteral("hsb_wcdw"),  QStringLiteral("hsb_hszj"),     QStringLiteral("wts")};

// "name type" of every column of a table in order; empty when there is no such table.
QStringList layout(Connection *db, const QString &schema, const QString &table)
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
    NumberSeries(Connection *db, const QString &sql, const QString &year)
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

} // namespace

void checkRestoredDatabase(const QString &path, Connection *live)
{
    // The engine plays a rollback journal or write-ahead log found beside a file into it when the file is
    // opened, and a journal can name another file anywhere on the disk, which the engine then deletes.
    // The export packs its database closed, without such files, so a package that brings one is refused
    // before its database is opened.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QFileInfo side(path + QLatin1String(suffix));
        if (side.exists() || side.isSymLink())
            throw AppError(
                refusal(QStringLiteral("导出包中有数据库的日志文件“%1”，成鉴通导出的包不会有这样的文件。")
                            .arg(side.fileName())));
    }
    Connection restored;
    restored.setConnectionString(ConnectionString::forFile(path, DatabaseFile::programPassword()));
    try {
        restored.open();
    } catch (const AppError &e) {
        throw AppError(refusal(QStringLiteral("导出包中的数据库不能使用：") + e.message()));
    }
    Connection *db = &restored;
    bool intact = false;
    try {
        db->exec(QStringLiteral("PRAGMA cell_size_check=ON"));
        Statement check(db, QStringLiteral("PRAGMA integrity_check(1)"));
        intact = check.step() && check.text(0) == QLatin1String("ok");
    } catch (const AppError &e) {
        throw AppError(refusal(QStringLiteral("导出包中的数据库已损坏：") + e.message()));
    }
    if (!intact)
        throw AppError(refusal(QStringLiteral("导出包中的数据库已损坏（完整性检查没有通过）。")));
    restored.close();

    // Rows go across column by column, so every table must be laid out as the live one is; and each
    // achievement comes once.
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
    Statement repeated(
        live,
        QStringLiteral("select ID from pkg.Common group by trim(ID) collate nocase having count(*) > 1"));
    if (repeated.step())
        throw AppError(
            refusal(QStringLiteral("导出包中的数据库有重复的成果ID：%1。").arg(textOf(repeated, 0))));
}

Attached::Attached(Connection *live, const QString &path) : m_db(live)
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
    m_db->tryExec(QStringLiteral("DETACH DATABASE pkg"));
}

std::optional<QString> duplicateName(Connection *live, const QString &year)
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

namespace {

// What the merge does with one achievement of the package.
struct Planned
{
    qint64 packageRow = 0;
    QString id;
    qint64 serial = 0;        // the running number of a new achievement, 0 for one known here
    bool application = false; // the application form and its lists are taken over
    bool certificate = false; // the certificate and its lists are copied ...
    bool replace = false;     // ... after the incomplete one here was removed
    bool review = false;      // the review form and its lists are taken over
    bool letter = false;      // the entrustment letter is taken over
};

// Copies the rows of one table that the plan marks, in the plan's order and then the package's, every
// column but RecNo by position.
void CopyImportedRows(Connection *db, const QString &table, const QString &flag)
{
    const QStringList columns = RowCopy::positionalColumns(db, table);
    RowCopy(db, QStringLiteral("main.") + table, columns,
            QStringLiteral("select ") + RowCopy::joined(columns, QStringLiteral("t")) +
                QStringLiteral(" from temp.merge_plan p cross join pkg.") + table +
                QStringLiteral(" t on t.ID=p.ID collate nocase where p.") + flag +
                QStringLiteral(" order by p.seq, t.rowid"))
        .run();
}

} // namespace

Counts merge(Connection *db, const QString &year, const std::function<void(int, int)> &progress)
{
    Counts counts;
    NumberSeries serial(db, QStringLiteral("select 流水号 from main.Common where 年度=?"), year);

    // The plan: for each achievement of the year in the package, in its order, what the live side lacks.
    // The four entries after ID make a certificate complete.
    const QStringList keys = RowCopy::positionalColumns(db, QStringLiteral("jdzs")).mid(1, 4);
    QStringList emptyKey;
    for (const QString &k : keys)
        emptyKey << QStringLiteral("coalesce(j.%1,'')=''").arg(k);
    Statement candidates(
        db, QStringLiteral("select p.rowid, p.ID,"
                           " exists(select 1 from main.Common c where c.ID=trim(p.ID)),"
                           " exists(select 1 from main.sqb s where s.ID=p.ID),"
                           " (select %1 from main.jdzs j where j.ID=p.ID order by j.rowid limit 1),"
                           " exists(select 1 from pkg.jdzs t where t.ID=p.ID),"
                           " exists(select 1 from main.hsb h where h.ID=p.ID),"
                           " exists(select 1 from main.wts w where w.ID=p.ID)"
                           " from pkg.Common p where p.年度=? and coalesce(p.是否删除,0)=0 order by p.rowid")
                .arg(emptyKey.join(QStringLiteral(" or "))));
    candidates.bind(1, year);
    Statement total(db, QStringLiteral("select count(*) from pkg.Common"));
    total.step();
    const int rows = int(total.int64(0));
    total.reset(); // a statement left open would keep the plan's table from being dropped
    QList<Planned> plan;
    while (candidates.step()) {
        Planned a;
        a.packageRow = candidates.int64(0);
        a.id = textOf(candidates, 1);
        const bool isNew = candidates.int64(2) == 0;
        if (isNew)
            a.serial = serial.next();
        a.application = candidates.int64(3) == 0;
        // The certificate: taken over when the live side has none or an incomplete one. An incomplete
        // one is replaced whole, lists included, and only by one the package carries.
        const bool liveCertificate = !candidates.isNull(4);
        const bool takenOver = !liveCertificate || candidates.int64(4) != 0;
        a.certificate = takenOver && (!liveCertificate || candidates.int64(5) != 0);
        a.replace = a.certificate && liveCertificate;
        a.review = candidates.int64(6) == 0;
        a.letter = candidates.int64(7) == 0;
        if (isNew)
            ++counts.added;
        else if (a.application || takenOver || a.review || a.letter)
            ++counts.updated;
        else
            ++counts.unchanged;
        plan.append(a);
        if (progress)
            progress(int(plan.size()), rows);
    }

    db->exec(QStringLiteral(
        "create temp table merge_plan (seq INTEGER PRIMARY KEY, ID TEXT COLLATE NOCASE, "
        "package_row INTEGER, serial INTEGER, application, certificate, replacing, review, letter)"));
    {
        Statement add(db, QStringLiteral("insert into temp.merge_plan values (?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < plan.size(); ++i) {
            const Planned &a = plan.at(i);
            add.reset();
            const QVariantList values = {i,
                                         a.id,
                                         a.packageRow,
                                         a.serial ? QVariant(a.serial) : QVariant(),
                                         a.application,
                                         a.certificate,
                                         a.replace,
                                         a.review,
                                         a.letter};
            for (int v = 0; v < values.size(); ++v)
                add.bind(v + 1, values.at(v));
            add.step();
        }
    }

    // New achievements: every column of the package's row, with this installation's running number.
    const QStringList commonColumns = RowCopy::positionalColumns(db, QStringLiteral("Common"));
    QStringList selected;
    for (const QString &c : commonColumns)
        selected << (c.compare(QStringLiteral("流水号"), Qt::CaseInsensitive) == 0
                         ? QStringLiteral("p.serial")
                         : QStringLiteral("t.") + c);
    RowCopy(db, QStringLiteral("main.Common"), commonColumns,
            QStringLiteral("select ") + selected.join(QLatin1Char(',')) +
                QStringLiteral(" from temp.merge_plan p cross join pkg.Common t on t.rowid=p.package_row "
                               "where p.serial is not null order by p.seq"))
        .run();

    // Applications, with the hosted or entrusted number of this installation's year.
    Statement lastApplication(db, QStringLiteral("select coalesce(max(rowid),0) from main.sqb"));
    lastApplication.step();
    const qint64 before = lastApplication.int64(0);
    lastApplication.reset();
    for (const char *table : {"sqb", "sqb_ren", "sqb_wcdw"})
        CopyImportedRows(db, QString::fromLatin1(table), QStringLiteral("application"));
    NumberSeries hosted(db,
                        QStringLiteral("select s.主持鉴定编号 from main.sqb s, main.Common c where c.ID=s.ID "
                                       "and c.年度=? and s.rowid<=") +
                            QString::number(before),
                        year);
    NumberSeries entrusted(db,
                           QStringLiteral("select s.委托鉴定编号 from main.sqb s, main.Common c where "
                                          "c.ID=s.ID and c.年度=? and s.rowid<=") +
                               QString::number(before),
                           year);
    {
        Statement added(
            db,
            QStringLiteral("select rowid, 组织形式, 主持鉴定编号, 委托鉴定编号 from main.sqb where rowid>? "
                           "order by rowid"));
        added.bind(1, before);
        Statement setHosted(db, QStringLiteral("update main.sqb set 主持鉴定编号=? where rowid=?"));
        Statement setEntrusted(db, QStringLiteral("update main.sqb set 委托鉴定编号=? where rowid=?"));
        auto set = [](Statement &st, qint64 number, qint64 rowid) {
            st.reset();
            st.bind(1, number);
            st.bind(2, rowid);
            st.step();
        };
        while (added.step()) {
            const QString form = textOf(added, 1).trimmed();
            if (form == QLatin1String("1")) {
                set(setHosted, hosted.next(), added.int64(0));
                entrusted.take(added, 3);
            } else if (form == QLatin1String("2")) {
                set(setEntrusted, entrusted.next(), added.int64(0));
                hosted.take(added, 2);
            } else {
                hosted.take(added, 2);
                entrusted.take(added, 3);
            }
        }
    }

    // Certificates: incomplete ones here go first; a certificate taken over marks its achievement appraised.
    for (const char *table : {"jdzs", "jdzs_jdwyhmd", "jdzs_ren", "jdzs_wcdw"})
        db->exec(
            QStringLiteral("delete from main.%1 where ID in (select ID from temp.merge_plan where replacing)")
                .arg(QString::fromLatin1(table)));
    for (const char *table : {"jdzs", "jdzs_jdwyhmd", "jdzs_ren", "jdzs_wcdw"})
        CopyImportedRows(db, QString::fromLatin1(table), QStringLiteral("certificate"));
    db->exec(QStringLiteral(
        "update main.Common set 是否鉴定=1 where ID in (select trim(t.ID) from temp.merge_plan p "
        "cross join pkg.jdzs t on t.ID=p.ID collate nocase where p.certificate)"));

    for (const char *table : {"hsb", "hsb_hszj", "hsb_wcdw"})
        CopyImportedRows(db, QString::fromLatin1(table), QStringLiteral("review"));
    CopyImportedRows(db, QStringLiteral("wts"), QStringLiteral("letter"));
    db->exec(QStringLiteral("drop table temp.merge_plan"));
    return counts;
}

} // namespace PackageMerge
