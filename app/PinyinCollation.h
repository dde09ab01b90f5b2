#pragma once

#include <QString>

struct sqlite3;

// Text in the order a Chinese reader looks for it (ICU's Chinese collation): digits first, then Chinese
// characters by their pinyin, then Latin letters; lower case before upper case where the letters agree.
//
// Every Connection installs it as the collation "pinyin" and the function "pinyin_key" when it opens, so that
// a list, the statistics result and any statement of the program may order text with "collate pinyin". It is
// used only in ORDER BY and in the cursor comparisons of a table ordered that way; "=", "like", unique keys
// and the indexes keep the columns' own NOCASE, and the database file never names the collation, so plain
// sqlite3 still opens and reads it.
namespace PinyinCollation {

// "pinyin"
QString name();
// "column collate pinyin"
QString ordered(const QString &column);
// "pinyin_key(column)": the column's sort key, a blob that orders as the collation does. Faster for
// sorting a whole list (one key per row, then byte comparisons); a table's cursor uses the collation.
QString sortKey(const QString &column);
// Installs the collation on a connection (throws AppError when SQLite refuses it).
void install(sqlite3 *db);

} // namespace PinyinCollation
