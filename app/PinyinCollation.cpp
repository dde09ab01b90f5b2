#include "PinyinCollation.h"

#include "AppError.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <vector>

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

// pinyin_key(text): ICU's sort key of the text, a blob whose byte order is the collation's order. Sorting
// by it computes one key per row instead of comparing text with ICU at every step of the sort.
void sortKey(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    auto *collator = static_cast<UCollator *>(sqlite3_user_data(context));
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    // Bytes that are not UTF-8 count as U+FFFD, as the collation reads them.
    std::vector<UChar> text(size_t(bytes) + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), int32_t(text.size()), &length, utf8, bytes, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        sqlite3_result_error(context, "pinyin_key: text cannot be read", -1);
        return;
    }
    uint8_t small[256];
    int32_t size = ucol_getSortKey(collator, text.data(), length, small, int32_t(sizeof small));
    if (size <= int32_t(sizeof small)) {
        sqlite3_result_blob(context, small, size, SQLITE_TRANSIENT);
        return;
    }
    std::vector<uint8_t> large(size_t(size) + 0);
    size = ucol_getSortKey(collator, text.data(), length, large.data(), int32_t(large.size()));
    sqlite3_result_blob(context, large.data(), size, SQLITE_TRANSIENT);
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

QString sortKey(const QString &column)
{
    return QStringLiteral("pinyin_key(") + column + QLatin1Char(')');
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
    // The collator belongs to the collation, which lives as long as the connection.
    if (sqlite3_create_function_v2(db, "pinyin_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, collator, sortKey,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw AppError(QStringLiteral("无法在数据库连接上设置中文排序规则：") +
                       QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace PinyinCollation
