// cjt codelists export DIR | import DIR: the way an office keeps its code lists. The program itself
// only reads codeb; these two commands write the lists of the live database to files of the shipped
// format and bring edited files back.

#include "Commands.h"
#include "app/AppError.h"
#include "app/CodeLists.h"
#include "app/Connection.h"
#include "app/ConnectionString.h"
#include "app/DatabaseFile.h"
#include "app/ProgramLock.h"
#include "app/Statement.h"

#include <QDir>

namespace {

const QString Usage = QStringLiteral("cjt codelists export 目录 | cjt codelists import 目录");

qint64 rowCount(const QVector<CodeLists::List> &lists)
{
    qint64 rows = 0;
    for (const CodeLists::List &l : lists)
        rows += l.entries.size();
    return rows;
}

void exportLists(Connection *db, const QString &folder)
{
    const QVector<CodeLists::List> lists = CodeLists::readFromDatabase(db);
    if (lists.isEmpty())
        throw AppError(QStringLiteral("数据库中没有任何代码表，没有写入文件。"));
    CodeLists::writeFolder(folder, lists);
    cli::say(QStringLiteral("已导出 %1 个代码表，共 %2 行，到：%3")
                 .arg(lists.size())
                 .arg(rowCount(lists))
                 .arg(QDir::toNativeSeparators(folder)));
    // A database filled by other means may hold what an import would refuse; say so now.
    for (const CodeLists::List &list : lists) {
        try {
            CodeLists::parse(list.fileName, CodeLists::toCsv(list));
        } catch (const AppError &e) {
            cli::say(QStringLiteral("注意，导入前须先改正：") +
                     QString(e.message()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
    }
}

void importLists(Connection *db, const QString &folder)
{
    // Every file is read and checked before the database is touched.
    const QVector<CodeLists::List> lists = CodeLists::readFolder(folder);
    if (lists.isEmpty())
        throw AppError(QStringLiteral("文件夹中没有代码表文件（“两位编号-名称.csv”），数据库没有改动：") +
                       QDir::toNativeSeparators(folder));
    Transaction tx(db);
    CodeLists::writeToDatabase(db, lists);
    tx.commit();
    QStringList done;
    for (const CodeLists::List &l : lists)
        done << QStringLiteral("%1 %2 行").arg(l.number).arg(l.entries.size());
    cli::say(QStringLiteral("已导入 %1 个代码表，共 %2 行（%3）。")
                 .arg(lists.size())
                 .arg(rowCount(lists))
                 .arg(done.join(QStringLiteral("，"))));
}

} // namespace

int runCodeLists(const cli::Arguments &a)
{
    cli::refuseUnknownOptions(a, {});
    cli::expectPositional(a, 2, Usage);
    const QString verb = a.positional.at(0);
    if (verb != QLatin1String("export") && verb != QLatin1String("import"))
        throw AppError(QStringLiteral("未知的操作：%1，用法：%2").arg(verb, Usage));
    const QString folder = QDir(a.positional.at(1)).absolutePath();
    // Only the import writes; the export reads, beside a running program too.
    ProgramLock lock(a.programFolder);
    if (verb == QLatin1String("import"))
        lock.takeForWriting();
    Connection connection;
    connection.setConnectionString(ConnectionString::forFile(
        QDir(a.programFolder).filePath(DatabaseFile::livePath()), DatabaseFile::programPassword()));
    connection.open();
    if (verb == QLatin1String("import")) {
        if (const QString damage = connection.quickCheck(); !damage.isEmpty())
            throw AppError(damage);
    }
    if (verb == QLatin1String("export"))
        exportLists(&connection, folder);
    else
        importLists(&connection, folder);
    return 0;
}
