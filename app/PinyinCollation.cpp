#include "PinyinCollation.h"

#include "AppError.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <unicode/ucol.h>

namespace PinyinCollation {

namespace {

// ICU's collator for Chinese: pinyin order is its default. Opened once per connection and closed with it.
UCollator *openCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("zh", &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

int compareUtf8(void *collator, int size1, const void *text1, int size2, const void *text2)
{
    const auto *a = static_cast<const char *>(text1);
    const auto *b = static_cast<const char *>(text2);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(static_cast<UCollator *>(collator), a, size1, b, size2, &status);
    if (U_SUCCESS(status))
        return int(result);
    // Not UTF-8: the bytes' own order, which is at least a consistent one.
    const int common = std::memcmp(a, b, size_t(std::min(size1, size2)));
    return common != 0 ? common : size1 - size2;
}

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

} // namespace

QString name()
{
    return QStringLiteral("pinyin");
}

QString ordered(const QString &column)
{
    return column + QStringLiteral(" collate ") + name();
}

void install(sqlite3 *db)
{
    UCollator *collator = openCollator();
    if (!collator)
        throw AppError(QStringLiteral("无法载入中文排序规则（ICU）。"));
    const QByteArray collation = name().toLatin1();
    // SQLite closes the collator with the connection; one it refuses is closed here.
    if (sqlite3_create_collation_v2(db, collation.constData(), SQLITE_UTF8, collator, compareUtf8,
                                    closeCollator) != SQLITE_OK) {
        ucol_close(collator);
        throw AppError(QStringLiteral("无法在数据库连接上设置中文排序规则：") +
                       QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace PinyinCollation
