// Fuzz target: the code-list file reader, as `cjt codelists import` and a new database use it.
//
// An input is a file name on its first line and the file's bytes after it. The reader either refuses
// the file with AppError or gives lists that keep its own promises: a tree whose levels and ancestors
// agree with the parent codes, unique codes without "-", no control characters, and a list that comes
// back unchanged when written in the file format and read again.

#include "FuzzSupport.h"

#include "app/AppError.h"
#include "app/CodeLists.h"

#include <QSet>

namespace {

QString describe(const CodeLists::Entry &e)
{
    return QStringLiteral("line %1: code \"%2\" text \"%3\" parent \"%4\" depth %5 ancestors %6")
        .arg(e.line)
        .arg(e.code, e.text, e.parent)
        .arg(e.depth)
        .arg(e.ancestors.join(QLatin1Char('/')));
}

bool hasControlCharacter(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

void checkList(const CodeLists::List &list)
{
    if (list.entries.isEmpty())
        Fuzz::fail("a list without entries was accepted", list.fileName);
    const bool tree = CodeLists::isTreeList(list.number);
    QSet<QString> codes, parents;
    for (const CodeLists::Entry &e : list.entries) {
        if (e.text.isEmpty() || hasControlCharacter(e.code) || hasControlCharacter(e.text) ||
            hasControlCharacter(e.parent) || e.code.contains(QLatin1Char('-')))
            Fuzz::fail("an entry breaks the file rules", describe(e));
        if (!e.code.isEmpty() && codes.contains(e.code))
            Fuzz::fail("a code was accepted twice", describe(e));
        codes.insert(e.code);
        if (!e.parent.isEmpty())
            parents.insert(e.parent);
        if (!tree) {
            if (e.depth != 0 || !e.ancestors.isEmpty() || !e.parent.isEmpty() || e.hasChildren)
                Fuzz::fail("a flat list entry has tree data", describe(e));
            continue;
        }
        const bool levelsAgree = e.depth >= 1 && e.depth <= CodeLists::MaxDepth &&
                                 e.ancestors.size() == e.depth - 1 &&
                                 e.parent == (e.ancestors.isEmpty() ? QString() : e.ancestors.last());
        if (e.code.isEmpty() || !levelsAgree)
            Fuzz::fail("a tree entry's level does not follow its parents", describe(e));
    }
    for (const CodeLists::Entry &e : list.entries) {
        if (tree && !codes.contains(e.parent) && !e.parent.isEmpty())
            Fuzz::fail("a parent code names no entry", describe(e));
        if (tree && e.hasChildren != parents.contains(e.code))
            Fuzz::fail("the has-children mark is wrong", describe(e));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Fuzz::NamedFile file = Fuzz::splitNamedFile(data, size);
    CodeLists::List list;
    try {
        list = CodeLists::parse(file.name, file.content);
    } catch (const AppError &) {
        return 0;
    }
    checkList(list);

    // What the export writes, the import reads back as it was.
    const QByteArray csv = CodeLists::toCsv(list);
    CodeLists::List again;
    try {
        again = CodeLists::parse(list.fileName, csv);
    } catch (const AppError &e) {
        Fuzz::fail("a list written by toCsv was refused",
                   e.message() + QLatin1Char('\n') + QString::fromUtf8(csv));
    }
    if (again.entries.size() != list.entries.size())
        Fuzz::fail("toCsv and parse changed the number of entries", QString::fromUtf8(csv));
    for (qsizetype i = 0; i < list.entries.size(); ++i) {
        const CodeLists::Entry &a = list.entries.at(i), &b = again.entries.at(i);
        if (a.code != b.code || a.text != b.text || a.parent != b.parent || a.depth != b.depth ||
            a.ancestors != b.ancestors || a.hasChildren != b.hasChildren)
            Fuzz::fail("toCsv and parse changed an entry", describe(a) + QLatin1Char('\n') + describe(b));
    }
    return 0;
}
