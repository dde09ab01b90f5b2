#include "CodeLists.h"

#include "AppError.h"
#include "Connection.h"
#include "Statement.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace CodeLists {

namespace {

struct ListName
{
    const char *number;
    const char *name;
};

// The lists the program uses, with the names of their files.
const ListName listNames[] = {
    {"01", "成果分类"},     {"02", "任务来源"},     {"04", "单位属性"},     {"05", "单位及部门"},
    {"06", "成果有无密级"}, {"07", "密级"},         {"08", "应用行业大类"}, {"09", "应用情况"},
    {"10", "转让范围"},     {"11", "文化程度学位"}, {"12", "技术职称"},     {"13", "隶属省部"},
    {"14", "所在地区"},     {"15", "性别"},         {"16", "成果水平"},     {"17", "受委托鉴定单位"},
    {"18", "经办人"},       {"19", "研究形式"},     {"20", "社会经济目标"}, {"21", "学科分类"},
    {"22", "中图分类"},
};

// List 12, whose two-character codes are title series.
const QLatin1String TitleList("12");

[[noreturn]] void refuse(const QString &fileName, int line, const QString &reason)
{
    if (line > 0)
        throw AppError(QStringLiteral("代码表文件“%1”第 %2 行：%3").arg(fileName).arg(line).arg(reason));
    throw AppError(QStringLiteral("代码表文件“%1”：%2").arg(fileName, reason));
}

// Splits CSV text into records of fields (RFC 4180). Each record carries the line it starts on.
struct Record
{
    int line;
    QStringList fields;
};

QVector<Record> splitCsv(const QString &fileName, const QString &text)
{
    QVector<Record> records;
    Record current{1, {}};
    QString field;
    bool quoted = false, fieldStarted = false;
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            current.fields << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r')) {
            // CRLF files from spreadsheets.
        } else if (c == QLatin1Char('\n')) {
            current.fields << field;
            records << current;
            field.clear();
            fieldStarted = false;
            current = Record{++line, {}};
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        refuse(fileName, current.line, QStringLiteral("引号没有闭合。"));
    if (fieldStarted || !current.fields.isEmpty()) {
        current.fields << field;
        records << current;
    }
    return records;
}

bool hasControlCharacter(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

bool isDigits(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Numeric order of two digit strings of any length.
bool numericLess(const QString &a, const QString &b)
{
    static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
    const QString x = QString(a).remove(leadingZeros), y = QString(b).remove(leadingZeros);
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

// Level, ancestors and "has children" of every entry of a tree list, from the parent codes.
void resolveTree(List &list, const QHash<QString, int> &byCode)
{
    QVector<Entry> &entries = list.entries;
    enum State : char { Unseen, OnPath, Done };
    QVector<State> state(entries.size(), Unseen);
    for (int i = 0; i < entries.size(); ++i) {
        // Walk up to an entry already resolved (or the top), then resolve the path downwards.
        QVector<int> path;
        int j = i;
        while (j >= 0 && state[j] == Unseen) {
            state[j] = OnPath;
            path << j;
            const Entry &e = entries.at(j);
            if (e.parent.isEmpty()) {
                j = -1;
            } else {
                const auto it = byCode.constFind(e.parent);
                if (it == byCode.constEnd())
                    refuse(list.fileName, e.line,
                           QStringLiteral("上级编码“%1”在本文件中没有出现。").arg(e.parent));
                j = *it;
            }
        }
        if (j >= 0 && state[j] == OnPath) {
            QStringList loop;
            for (qsizetype k = path.indexOf(j); k < path.size(); ++k)
                loop << entries.at(path.at(k)).code;
            loop << entries.at(j).code;
            refuse(list.fileName, entries.at(j).line,
                   QStringLiteral("上级编码形成循环：%1。").arg(loop.join(QStringLiteral(" → "))));
        }
        for (qsizetype k = path.size() - 1; k >= 0; --k) {
            Entry &e = entries[path.at(k)];
            if (!e.parent.isEmpty()) {
                Entry &parent = entries[byCode.value(e.parent)];
                parent.hasChildren = true;
                e.depth = parent.depth + 1;
                e.ancestors = parent.ancestors;
                e.ancestors << parent.code;
            } else {
                e.depth = 1;
            }
            if (e.depth > MaxDepth)
                refuse(list.fileName, e.line, QStringLiteral("层次超过 %1 级。").arg(MaxDepth));
            state[path.at(k)] = Done;
        }
    }
}

// List 12: series with two-character codes, each followed by its titles.
void checkTitleSeries(const List &list)
{
    const Entry *series = nullptr;
    QHash<QString, const Entry *> byText;
    for (const Entry &e : list.entries) {
        if (e.code.size() == 2) {
            series = &e;
        } else if (e.code.size() < 2) {
            refuse(
                list.fileName, e.line,
                QStringLiteral("技术职称的编码应为两位（职务系列）或更长（系列中的职称），“%1”只有 %2 位。")
                    .arg(e.code)
                    .arg(e.code.size()));
        } else if (!series) {
            refuse(list.fileName, e.line, QStringLiteral("技术职称表应从一个职务系列（两位编码）开始。"));
        } else if (!e.code.startsWith(series->code)) {
            refuse(list.fileName, e.line,
                   QStringLiteral("职称的编码“%1”应以它所属的职务系列“%2”（第 %3 行）的编码开头。")
                       .arg(e.code, series->code)
                       .arg(series->line));
        }
        const Entry *same = byText.value(e.text);
        if (same && (same->code.size() == 2 || e.code.size() == 2))
            refuse(list.fileName, e.line,
                   QStringLiteral(
                       "内容“%1”与第 %2 行相同；职务系列的内容不能与别的条目相同，否则保存时无法认出系列。")
                       .arg(e.text)
                       .arg(same->line));
        if (!same)
            byText.insert(e.text, &e);
    }
}

// Digit codes listed together come in numeric order; in a flat list they have one length.
void checkOrder(const List &list)
{
    const bool tree = isTreeList(list.number), titles = list.number == TitleList;
    QHash<QString, const Entry *> lastOfGroup;
    const Entry *firstDigits = nullptr;
    for (const Entry &e : list.entries) {
        if (!isDigits(e.code))
            continue;
        const QString group = tree ? e.parent : titles && e.code.size() > 2 ? e.code.left(2) : QString();
        const Entry *previous = lastOfGroup.value(group);
        if (previous && !numericLess(previous->code, e.code))
            refuse(list.fileName, e.line,
                   QStringLiteral("编码“%1”应排在第 %2 行的“%3”之前：同一层的数字编码按从小到大的顺序排列。")
                       .arg(e.code)
                       .arg(previous->line)
                       .arg(previous->code));
        lastOfGroup.insert(group, &e);
        if (tree || titles)
            continue;
        if (!firstDigits)
            firstDigits = &e;
        else if (e.code.size() != firstDigits->code.size())
            refuse(list.fileName, e.line,
                   QStringLiteral("编码“%1”的位数与第 %2 行的“%3”不同，同一代码表的数字编码位数应相同"
                                  "（用电子表格编辑时，请把编码列设为文本，以免丢掉开头的 0）。")
                       .arg(e.code)
                       .arg(firstDigits->line)
                       .arg(firstDigits->code));
    }
}

QString ancestorColumns()
{
    QStringList columns;
    for (int k = 1; k < MaxDepth; ++k)
        columns << QStringLiteral("上级编码%1").arg(k);
    return columns.join(QLatin1Char(','));
}

QByteArray csvField(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!value.contains(special))
        return value.toUtf8();
    return '"' + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8() + '"';
}

QVector<List> readDir(const QDir &dir)
{
    QVector<List> lists;
    const QStringList names = dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("无法读取代码表文件：") + f.fileName());
        List list = parse(name, f.readAll());
        for (const List &other : lists)
            if (other.number == list.number)
                throw AppError(QStringLiteral("代码表 %1 有两个文件：“%2”和“%3”。")
                                   .arg(list.number, other.fileName, name));
        lists << list;
    }
    return lists;
}

} // namespace

bool isKnownList(const QString &number)
{
    for (const ListName &l : listNames)
        if (number == QLatin1String(l.number))
            return true;
    return false;
}

bool isTreeList(const QString &number)
{
    return number == QLatin1String("13") || number == QLatin1String("14") || number == QLatin1String("21") ||
           number == QLatin1String("22");
}

QString fileNameFor(const QString &number)
{
    for (const ListName &l : listNames)
        if (number == QLatin1String(l.number))
            return number + QLatin1Char('-') + QString::fromUtf8(l.name) + QStringLiteral(".csv");
    return number + QStringLiteral("-代码表.csv");
}

List parse(const QString &fileName, const QByteArray &content)
{
    static const QRegularExpression namePattern(QStringLiteral("^(\\d\\d)-.*\\.csv$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const auto nameMatch = namePattern.match(fileName);
    if (!nameMatch.hasMatch())
        refuse(fileName, 0, QStringLiteral("文件名应为“两位代码表编号-名称.csv”，例如“02-任务来源.csv”。"));
    List list;
    list.number = nameMatch.captured(1);
    list.fileName = fileName;
    if (!isKnownList(list.number))
        refuse(fileName, 0,
               QStringLiteral("程序不使用编号为 %1 的代码表（程序使用的代码表编号是 01、02 和 04 至 22），"
                              "请检查文件名中的编号。")
                   .arg(list.number));
    const bool tree = isTreeList(list.number);

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(content);
    if (decoder.hasError())
        refuse(fileName, 0, QStringLiteral("不是 UTF-8 编码的文本（请用 UTF-8 保存）。"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QVector<Record> records = splitCsv(fileName, text);
    if (records.isEmpty())
        refuse(fileName, 1, QStringLiteral("缺少标题行“编码,内容,上级编码”。"));
    // Spreadsheets may add empty columns on the right.
    for (Record &rec : records)
        while (rec.fields.size() > 3 && rec.fields.last().trimmed().isEmpty())
            rec.fields.removeLast();
    const QStringList header = records.first().fields;
    if (header.size() < 2 || header.size() > 3 || header.at(0).trimmed() != QStringLiteral("编码") ||
        header.at(1).trimmed() != QStringLiteral("内容") ||
        (header.size() == 3 && header.at(2).trimmed() != QStringLiteral("上级编码")))
        refuse(fileName, records.first().line, QStringLiteral("标题行应为“编码,内容,上级编码”。"));

    QHash<QString, int> byCode; // code -> index in entries
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &rec = records.at(r);
        if (rec.fields.join(QString()).trimmed().isEmpty())
            continue; // blank line
        if (rec.fields.size() < 2 || rec.fields.size() > 3)
            refuse(fileName, rec.line,
                   QStringLiteral("应有 2 或 3 栏（编码,内容,上级编码），这一行有 %1 栏。")
                       .arg(rec.fields.size()));
        Entry e;
        e.line = rec.line;
        e.code = rec.fields.at(0).trimmed();
        e.text = rec.fields.at(1).trimmed();
        e.parent = rec.fields.size() > 2 ? rec.fields.at(2).trimmed() : QString();
        if (e.text.isEmpty())
            refuse(fileName, rec.line, QStringLiteral("“内容”不能为空。"));
        if (hasControlCharacter(e.code) || hasControlCharacter(e.text) || hasControlCharacter(e.parent))
            refuse(fileName, rec.line, QStringLiteral("不能含有换行符或其他控制字符。"));
        if (e.code.contains(QLatin1Char('-')))
            refuse(fileName, rec.line, QStringLiteral("“编码”不能含有“-”（下拉列表用它隔开编码和内容）。"));
        if (tree && e.code.isEmpty())
            refuse(fileName, rec.line, QStringLiteral("分层代码表的“编码”不能为空。"));
        if (!tree && !e.parent.isEmpty())
            refuse(fileName, rec.line, QStringLiteral("这是不分层的代码表，“上级编码”应为空。"));
        if (!e.code.isEmpty()) {
            if (byCode.contains(e.code))
                refuse(fileName, rec.line,
                       QStringLiteral("编码“%1”与第 %2 行重复。")
                           .arg(e.code)
                           .arg(list.entries.at(byCode.value(e.code)).line));
            byCode.insert(e.code, int(list.entries.size()));
        }
        list.entries << e;
    }
    if (list.entries.isEmpty())
        refuse(fileName, 0, QStringLiteral("没有任何代码。"));
    if (tree)
        resolveTree(list, byCode);
    if (list.number == TitleList)
        checkTitleSeries(list);
    checkOrder(list);
    return list;
}

QVector<List> readFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw AppError(QStringLiteral("文件夹不存在：") + folder);
    return readDir(dir);
}

QVector<List> shipped()
{
    return readDir(QDir(QStringLiteral(":/codelists")));
}

QByteArray toCsv(const List &list)
{
    QByteArray out("\xEF\xBB\xBF");
    out += QStringLiteral("编码,内容,上级编码\n").toUtf8();
    for (const Entry &e : list.entries)
        out += csvField(e.code) + ',' + csvField(e.text) + ',' + csvField(e.parent) + '\n';
    return out;
}

void writeFolder(const QString &folder, const QVector<List> &lists)
{
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw AppError(QStringLiteral("无法建立文件夹：") + folder);
    const QStringList present = dir.entryList({QStringLiteral("[0-9][0-9]-*.csv")}, QDir::Files, QDir::Name);
    if (!present.isEmpty())
        throw AppError(
            QStringLiteral(
                "文件夹中已有代码表文件（%1 等），为免覆盖，没有写入任何文件；请换一个空文件夹：%2")
                .arg(present.first(), folder));
    // All files or none: the files already written go again when one cannot be, so the folder is as
    // it was and the export can simply be repeated.
    QStringList written;
    for (const List &list : lists) {
        const QString path = dir.filePath(fileNameFor(list.number));
        const QString failure = WholeFile::write(path, toCsv(list));
        if (!failure.isEmpty()) {
            for (const QString &done : std::as_const(written))
                QFile::remove(done);
            throw AppError(QStringLiteral("无法写入代码表文件，没有导出任何代码表：") +
                           QDir::toNativeSeparators(path) + QStringLiteral("（") + failure +
                           QStringLiteral("）"));
        }
        written << path;
    }
}

QVector<List> readFromDatabase(Connection *connection)
{
    return readFromDatabase(connection->handle());
}

void writeToDatabase(Connection *connection, const QVector<List> &lists)
{
    writeToDatabase(connection->handle(), lists);
}

QVector<List> readFromDatabase(sqlite3 *db)
{
    QVector<List> lists;
    Statement st(
        db, QStringLiteral("select 代码表编号,编码,内容,深度,%1 from codeb order by 代码表编号,代码,rowid")
                .arg(ancestorColumns()));
    while (st.step()) {
        const QString number = st.text(0);
        if (lists.isEmpty() || lists.last().number != number)
            lists << List{number, fileNameFor(number), {}};
        List &list = lists.last();
        Entry e;
        e.code = st.text(1);
        e.text = st.text(2);
        e.line = int(list.entries.size()) + 2;
        const qint64 depth = st.isNull(3) ? 0 : st.int64(3);
        if (isTreeList(number) && depth >= 2 && depth <= MaxDepth)
            e.parent = st.text(4 + int(depth) - 2); // the ancestor one level up
        list.entries << e;
    }
    return lists;
}

void writeToDatabase(sqlite3 *db, const QVector<List> &lists)
{
    Statement remove(db, QStringLiteral("delete from codeb where 代码表编号=?"));
    Statement insert(
        db,
        QStringLiteral("insert into codeb (代码表编号,编码,内容,代码,深度,%1,下级) values (?,?,?,?,?,%2?)")
            .arg(ancestorColumns(), QStringLiteral("?,").repeated(MaxDepth - 1)));
    for (const List &list : lists) {
        remove.bind(1, list.number);
        remove.step();
        remove.reset();
        const bool tree = isTreeList(list.number);
        int order = 0;
        for (const Entry &e : list.entries) {
            insert.bind(1, list.number);
            insert.bind(2, QVariant(QString(e.code.isNull() ? QStringLiteral("") : e.code)));
            insert.bind(3, e.text);
            insert.bind(4, qint64(++order));
            insert.bind(5, tree ? QVariant(qint64(e.depth)) : QVariant());
            for (int k = 0; k < MaxDepth - 1; ++k)
                insert.bind(6 + k, k < e.ancestors.size() ? QVariant(e.ancestors.at(k)) : QVariant());
            insert.bind(5 + MaxDepth,
                        tree ? QVariant(e.hasChildren ? QStringLiteral("1") : QStringLiteral("0"))
                             : QVariant());
            insert.step();
            insert.reset();
        }
    }
}

} // namespace CodeLists
