#include "Query.h"

#include "AppError.h"
#include "Connection.h"
#include "Statement.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <utility>

Query::Query(Connection *connection, QObject *parent) : Dataset(connection, parent) {}

void Query::open()
{
    if (isActive())
        return;
    std::optional<Statement> kept;
    if (m_parameters.isEmpty())
        kept.emplace(connection()->handle(), m_sql);
    else
        kept.emplace(connection(), m_sql);
    Statement &st = *kept;
    for (int i = 0; i < m_parameters.size(); ++i)
        st.bind(i + 1, m_parameters.at(i));
    const int columns = st.columnCount();
    QStringList names;
    QVector<FieldKind> kinds;
    for (int i = 0; i < columns; ++i) {
        names << st.columnName(i);
        kinds << fieldKindFromDeclType(st.columnDeclType(i));
    }
    // The payloads are copied into the buffer through a pointer kept between resizes: an append per
    // cell through QByteArray's own functions costs more than the copy itself.
    // The store closing kept is filled again: memory the process has not touched yet costs the system
    // a page fault and a clearing per page, a few milliseconds for a year's list.
    QByteArray bytes = std::exchange(m_bytes, {});
    std::vector<quint32> ends = std::exchange(m_ends, {});
    std::vector<quint8> types = std::exchange(m_types, {});
    bytes.resize(std::max<qsizetype>(m_lastBytes + m_lastBytes / 8, 4096));
    ends.reserve(m_lastCells + m_lastCells / 8);
    types.reserve(m_lastCells + m_lastCells / 8);
    char *base = bytes.data();
    qsizetype used = 0;
    const auto put = [&](const void *payload, qsizetype size) {
        if (used + size > bytes.size()) {
            if (used + size > std::numeric_limits<quint32>::max())
                throw AppError(QStringLiteral("查询结果过大，请缩小查询范围。"));
            bytes.resize(std::max(used + size, bytes.size() * 2));
            base = bytes.data();
        }
        if (size > 0)
            std::memcpy(base + used, payload, size_t(size));
        used += size;
    };
    int rows = 0;
    sqlite3_stmt *h = st.handle();
    while (st.step()) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(h, c)) {
            case SQLITE_NULL:
                types.push_back(Null);
                break;
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(h, c);
                put(&v, sizeof v);
                types.push_back(Integer);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(h, c);
                put(&v, sizeof v);
                types.push_back(Real);
                break;
            }
            default: {
                const auto *p = sqlite3_column_text(h, c);
                put(p, sqlite3_column_bytes(h, c));
                types.push_back(Text);
            }
            }
            ends.push_back(quint32(used));
        }
        ++rows;
    }
    bytes.resize(used);
    // Given back only where much of the store stayed empty: a copy of the whole store costs more than
    // the little it frees.
    if (bytes.capacity() > bytes.size() + bytes.size() / 4 + 65536)
        bytes.squeeze();
    if (ends.capacity() > ends.size() + ends.size() / 4 + 16384) {
        ends.shrink_to_fit();
        types.shrink_to_fit();
    }
    m_lastBytes = bytes.size();
    m_lastCells = ends.size();
    m_bytes = std::move(bytes);
    m_ends = std::move(ends);
    m_types = std::move(types);
    m_rowCount = rows;
    m_index = 0;
    setFields(names, kinds);
    setState(DatasetState::Browse);
    resetPosition(rows > 0);
}

void Query::close()
{
    // The store's memory stays for the next opening (a list is read again at every search, sort and
    // change); a store much larger than the next list it holds is given back then.
    m_bytes.resize(0);
    m_ends.clear();
    m_types.clear();
    m_rowCount = 0;
    m_index = 0;
    Dataset::close();
}

bool Query::cell(int row, int field, const char **payload, qsizetype *size, CellType *type) const
{
    if (row < 0 || row >= m_rowCount || field < 0 || field >= fieldCount())
        return false;
    const size_t k = size_t(row) * size_t(fieldCount()) + size_t(field);
    const quint32 begin = k == 0 ? 0 : m_ends[k - 1];
    *payload = m_bytes.constData() + begin;
    *size = qsizetype(m_ends[k] - begin);
    *type = CellType(m_types[k]);
    return true;
}

QVariant Query::valueAt(int row, int field) const
{
    const char *p;
    qsizetype size;
    CellType type;
    if (!cell(row, field, &p, &size, &type))
        return {};
    switch (type) {
    case Integer: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case Real: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case Text:
        return QString::fromUtf8(p, size);
    default:
        return {};
    }
}

QString Query::textAt(int row, int field) const
{
    // The same text as plainText() of the cell's value, without going through a QVariant: lists read
    // every cell of thousands of rows.
    const char *p;
    qsizetype size;
    CellType type;
    if (!cell(row, field, &p, &size, &type))
        return {};
    switch (type) {
    case Text:
        return QString::fromUtf8(p, size);
    case Integer: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return QString::number(v);
    }
    case Real: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return fieldKind(field) == FieldKind::Currency ? storedAmountText(v, false)
                                                       : plainText(fieldKind(field), v);
    }
    default:
        return {};
    }
}

QString Query::currentText(int field) const
{
    if (field < 0 || field >= fieldCount())
        return Dataset::currentText(field); // reports the bad position
    return textAt(m_index, field);
}

QString Query::displayTextAt(int row, int field) const
{
    return shownText(fieldKind(field), valueAt(row, field));
}

QByteArrayView Query::utf8At(int row, int field) const
{
    const char *p;
    qsizetype size;
    CellType type;
    if (!cell(row, field, &p, &size, &type) || type != Text)
        return {};
    return QByteArrayView(p, size);
}

std::optional<double> Query::numberAt(int row, int field) const
{
    const char *p;
    qsizetype size;
    CellType type;
    if (!cell(row, field, &p, &size, &type))
        return std::nullopt;
    if (type == Integer) {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return double(v);
    }
    if (type == Real) {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    return std::nullopt;
}

bool Query::fetchFirst()
{
    m_index = 0;
    return m_rowCount > 0;
}

bool Query::fetchLast()
{
    m_index = m_rowCount > 0 ? m_rowCount - 1 : 0;
    return m_rowCount > 0;
}

bool Query::fetchNext()
{
    if (m_index + 1 >= m_rowCount)
        return false;
    ++m_index;
    return true;
}

bool Query::fetchPrior()
{
    if (m_index <= 0)
        return false;
    --m_index;
    return true;
}

bool Query::fetchAt(int recNo)
{
    if (recNo < 1 || recNo > m_rowCount)
        return false;
    m_index = recNo - 1;
    return true;
}

bool Query::fetchMatch(int field, const QVariant &value)
{
    const QString wanted = value.toString();
    // An ASCII value (an ID, a number) against an ASCII text cell compares byte for byte, letters
    // ignoring case, without making a QString per row; any other cell is compared as text, with
    // Unicode's case folding.
    const auto ascii = [](QByteArrayView bytes) {
        return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    };
    const QByteArray wantedBytes = wanted.toUtf8();
    const bool wantedAscii = ascii(wantedBytes);
    for (int r = 0; r < m_rowCount; ++r) {
        const char *p;
        qsizetype size;
        CellType type;
        bool match;
        if (cell(r, field, &p, &size, &type) && type == Text && wantedAscii && ascii({p, size}))
            match = size == wantedBytes.size() && qstrnicmp(p, wantedBytes.constData(), size_t(size)) == 0;
        else
            match = textAt(r, field).compare(wanted, Qt::CaseInsensitive) == 0;
        if (match) {
            m_index = r;
            return true;
        }
    }
    return false;
}
