#include "Dataset.h"

#include "AppError.h"
#include "DateText.h"

FieldKind fieldKindFromDeclType(const QString &declType)
{
    const QString t = declType.trimmed().toUpper();
    if (t.isEmpty())
        return FieldKind::Unknown;
    if (t.startsWith(QLatin1String("MEMO")))
        return FieldKind::Memo;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("YESNO") || t == QLatin1String("BIT"))
        return FieldKind::Boolean;
    if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME"))
        return FieldKind::Date;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return FieldKind::Currency;
    if (t.contains(QLatin1String("INT")))
        return FieldKind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("CLOB")))
        return FieldKind::Text;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return FieldKind::Real;
    return FieldKind::Unknown;
}

Dataset::Dataset(Connection *connection, QObject *parent) : QObject(parent), m_connection(connection) {}

void Dataset::close()
{
    m_buffer.clear();
    m_modified = false;
    m_bof = m_eof = true;
    setState(DatasetState::Inactive);
}

int Dataset::fieldIndex(const QString &name) const
{
    // Callers nearly always spell the name as the table does; an exact comparison is much cheaper.
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames.at(i) == name)
            return i;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Dataset::fieldPosition(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw AppError(QStringLiteral("数据集中没有字段“") + name + QStringLiteral("”。"));
    return i;
}

bool Dataset::isEmpty() const
{
    ensureCurrent();
    return !isActive() || (!hasCurrentRow() && m_state != DatasetState::Insert);
}

void Dataset::first()
{
    ensureCurrent();
    checkBrowseMode();
    resetPosition(fetchFirst());
}

void Dataset::last()
{
    ensureCurrent();
    checkBrowseMode();
    const bool any = fetchLast();
    m_eof = true;
    m_bof = !any;
    emit currentChanged();
}

void Dataset::next()
{
    ensureCurrent();
    checkBrowseMode();
    if (fetchNext()) {
        m_bof = false;
        emit currentChanged();
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    ensureCurrent();
    checkBrowseMode();
    if (fetchPrior()) {
        m_eof = false;
        emit currentChanged();
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int recNo)
{
    ensureCurrent();
    checkBrowseMode();
    if (fetchAt(recNo)) {
        m_bof = m_eof = false;
        emit currentChanged();
    }
}

bool Dataset::locate(const QString &column, const QVariant &value)
{
    const int field = fieldPosition(column);
    ensureCurrent();
    checkBrowseMode();
    if (!fetchMatch(field, value))
        return false;
    m_bof = m_eof = false;
    emit currentChanged();
    return true;
}

void Dataset::resetPosition(bool hasRows)
{
    m_bof = true;
    m_eof = !hasRows;
    emit currentChanged();
}

QVariant Dataset::value(int field) const
{
    if (field < 0 || field >= fieldCount())
        throw AppError(QStringLiteral("字段序号 %1 超出范围。").arg(field));
    if (isEditing())
        return m_buffer.value(field);
    ensureCurrent();
    if (!isActive() || !hasCurrentRow())
        return {};
    return storedValue(field);
}

QString Dataset::plainText(FieldKind kind, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (kind == FieldKind::Currency && v.typeId() == QMetaType::Double)
        return storedAmountText(v.toDouble(), false);
    return v.toString();
}

QString Dataset::storedAmountText(double stored, bool fixed)
{
    const std::optional<Currency> c = Currency::fromStored(stored);
    if (!c)
        return QString::number(stored, 'g', 15); // what is stored, not an amount it is no longer
    return fixed ? c->toFixedString() : c->toString();
}

QString Dataset::shownText(FieldKind kind, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (kind) {
    case FieldKind::Date:
        return DateText::storedToShown(v.toString());
    case FieldKind::Currency:
        if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong &&
            v.typeId() != QMetaType::Int)
            return v.toString(); // text in an amount column is shown as it is, not as 0
        return storedAmountText(v.toDouble(), true);
    case FieldKind::Boolean:
        return v.toLongLong() != 0 ? QStringLiteral("是") : QStringLiteral("否");
    default:
        return v.toString();
    }
}

qint64 Dataset::integer(int field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // Converting what an int64 cannot hold is undefined; such a value is reported, not read.
        if (!(d > -9.2e18 && d < 9.2e18))
            throw AppError(QStringLiteral("字段“") + fieldName(field) + QStringLiteral("”中保存的值“") +
                           QString::number(d, 'g', 15) + QStringLiteral("”不是程序能处理的整数。"));
        return qint64(d);
    }
    return v.toString().trimmed().toLongLong();
}

QDate Dataset::date(int field) const
{
    return DateText::parse(text(field).left(10));
}

Currency Dataset::currency(int field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return {};
    std::optional<Currency> c;
    if (v.typeId() == QMetaType::Double)
        c = Currency::fromStored(v.toDouble());
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        c = Currency::fromStored(double(v.toLongLong()));
    else if (v.typeId() == qMetaTypeId<Currency>())
        c = v.value<Currency>();
    else
        c = Currency::parse(v.toString());
    if (!c || !c->isInRange())
        throw AppError(QStringLiteral("字段“") + fieldName(field) + QStringLiteral("”中保存的值“") +
                       plainText(FieldKind::Currency, v) +
                       QStringLiteral("”不是程序能处理的金额（金额的绝对值不能超过 ") + Currency::maxText() +
                       QStringLiteral("），请改正这个金额。"));
    return *c;
}

bool Dataset::boolean(int field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0);
    }
    return v.toLongLong() != 0;
}

void Dataset::refuseEditing() const
{
    throw AppError(QStringLiteral("查询结果是只读的，不能修改。"));
}

void Dataset::edit()
{
    refuseEditing();
}

void Dataset::append()
{
    refuseEditing();
}

void Dataset::post()
{
    postWith({});
}

void Dataset::postWith(const std::function<void()> &)
{
    refuseEditing();
}

void Dataset::cancel()
{
    if (isEditing())
        refuseEditing();
}

void Dataset::remove()
{
    refuseEditing();
}

void Dataset::checkBrowseMode()
{
    if (!isActive())
        throw AppError(QStringLiteral("数据集没有打开。"));
    if (!isEditing())
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

QVariant Dataset::oldValue(int field) const
{
    if (field < 0 || field >= fieldCount())
        throw AppError(QStringLiteral("字段序号 %1 超出范围。").arg(field));
    if (m_state == DatasetState::Insert)
        return {};
    ensureCurrent();
    if (!isActive() || !hasCurrentRow())
        return {};
    return storedValue(field);
}

void Dataset::addRecordWriter(const QObject *owner, std::function<void()> write)
{
    m_recordWriters.append({owner, std::move(write)});
}

void Dataset::removeRecordWriters(const QObject *owner)
{
    m_recordWriters.removeIf([owner](const auto &w) { return w.first == owner; });
}

void Dataset::updateRecord()
{
    if (!isEditing())
        return;
    const auto writers = m_recordWriters; // a writer may remove itself
    for (const auto &w : writers)
        w.second();
}

QString Dataset::textFault(FieldKind kind, const QString &text)
{
    const bool oneLine = kind == FieldKind::Text;
    for (const QChar c : text) {
        const bool lineBreak =
            c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
        if (oneLine && (lineBreak || c == QLatin1Char('\t')))
            return QStringLiteral("只能填一行文字，其中不能有制表符或换行符，请删去后再保存。");
        if (c.category() == QChar::Other_Control && !lineBreak && c != QLatin1Char('\t'))
            return QStringLiteral("中有不能保存的控制字符（U+%1），请删去后再保存。")
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    if (oneLine && text.size() > MaxTextLength)
        return QStringLiteral("最多能保存 %1 个字符，输入的内容有 %2 个字符，请删减后再保存。")
            .arg(MaxTextLength)
            .arg(text.size());
    return QString();
}

QVariant Dataset::storageValue(int field, const QVariant &v) const
{
    const FieldKind kind = fieldKind(field);
    const bool textKind = kind == FieldKind::Text || kind == FieldKind::Memo;
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (textKind ? s.isEmpty() : s.trimmed().isEmpty())
            return {};
    }
    auto refuse = [&](const QString &what) -> QVariant {
        throw AppError(QStringLiteral("字段“") + fieldName(field) + QStringLiteral("”的值“") + v.toString() +
                       QStringLiteral("”不是有效的") + what + QStringLiteral("。"));
    };
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo: {
        const QString s = v.toString();
        if (const QString fault = textFault(kind, s); !fault.isEmpty())
            throw AppError(QStringLiteral("字段“") + fieldName(field) + QStringLiteral("”") + fault);
        return s;
    }
    case FieldKind::Integer: {
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            return ok ? QVariant(n) : refuse(QStringLiteral("整数"));
        }
        return QVariant(v.toLongLong());
    }
    case FieldKind::Date: {
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else
            d = DateText::parse(v.toString());
        return d.isValid() ? QVariant(DateText::toStored(d)) : refuse(QStringLiteral("日期"));
    }
    case FieldKind::Currency: {
        std::optional<Currency> c;
        Currency::Fault fault = Currency::Fault::None;
        if (v.typeId() == qMetaTypeId<Currency>())
            c = v.value<Currency>();
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                 v.typeId() == QMetaType::LongLong)
            c = Currency::fromStored(v.toDouble());
        else
            c = Currency::parse(v.toString(), &fault);
        if (fault == Currency::Fault::TooManyDecimals)
            throw AppError(QStringLiteral("字段“") + fieldName(field) + QStringLiteral("”的金额“") +
                           v.toString().trimmed() + QStringLiteral("”小数位数太多：金额最多保留 ") +
                           QString::number(Currency::Decimals) +
                           QStringLiteral(" 位小数，请删去多余的小数位。"));
        const bool tooLarge = fault == Currency::Fault::TooLarge;
        if ((c && !c->isInRange()) || tooLarge || (!c && v.typeId() != QMetaType::QString))
            throw AppError(QStringLiteral("字段“") + fieldName(field) + QStringLiteral("”的金额“") +
                           (c ? c->toString() : v.toString()) +
                           QStringLiteral("”超出范围：金额的绝对值不能超过 ") + Currency::maxText() +
                           QStringLiteral("。"));
        return c ? QVariant(c->toDouble()) : refuse(QStringLiteral("金额"));
    }
    case FieldKind::Boolean: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            return QVariant(qint64(s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                   s == QStringLiteral("是") || s.toLongLong() != 0));
        }
        return QVariant(qint64(v.toBool() ? 1 : 0));
    }
    case FieldKind::Real:
        return QVariant(v.toDouble());
    case FieldKind::Unknown:
        break;
    }
    return v;
}

void Dataset::setValue(int field, const QVariant &value)
{
    if (!isEditing())
        throw AppError(QStringLiteral("数据集不在编辑状态，不能修改数据。"));
    if (field < 0 || field >= fieldCount())
        throw AppError(QStringLiteral("字段序号 %1 超出范围。").arg(field));
    const QVariant stored = storageValue(field, value);
    const QVariant &old = m_buffer[field];
    if (old.isNull() == stored.isNull() && old == stored)
        return;
    m_buffer[field] = stored;
    m_modified = true;
    emit fieldChanged(field);
}

void Dataset::setFields(const QStringList &names, const QVector<FieldKind> &kinds)
{
    m_fieldNames = names;
    m_fieldKinds = kinds;
}

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
