#include "FormBuilder.h"

#include "EditorForm.h"
#include "FieldBinding.h"
#include "PickerCombo.h"
#include "app/DataSource.h"
#include "app/Dataset.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

namespace Fields {

namespace {

Field make(Field::Kind kind, const QString &label, const QString &field)
{
    Field f;
    f.kind = kind;
    f.label = label;
    f.field = field;
    return f;
}

} // namespace

Field text(const QString &label, const QString &field)
{
    return make(Field::Kind::Text, label, field);
}

Field readOnly(const QString &label, const QString &field)
{
    return make(Field::Kind::ReadOnly, label, field);
}

Field date(const QString &label, const QString &field)
{
    return make(Field::Kind::Date, label, field);
}

Field memo(const QString &title, const QString &field)
{
    return make(Field::Kind::Memo, title, field);
}

Field list(const QString &label, const QString &field, const QString &codeList, Typing typing)
{
    Field f = make(Field::Kind::List, label, field);
    f.list = codeList;
    f.typeable = typing == Typing::Typeable;
    return f;
}

Field items(const QString &label, const QString &field, const QStringList &items, Typing typing)
{
    Field f = make(Field::Kind::List, label, field);
    f.items = items;
    f.typeable = typing == Typing::Typeable;
    return f;
}

Field codePair(const QString &label, const QString &field, const QString &codeList)
{
    Field f = make(Field::Kind::CodePair, label, field);
    f.list = codeList;
    return f;
}

Field tree(const QString &label, const QString &field, const QString &codeList, const QString &caption,
           Typing typing)
{
    Field f = make(Field::Kind::Tree, label, field);
    f.list = codeList;
    f.caption = caption;
    f.typeable = typing == Typing::Typeable;
    return f;
}

Field treeCode(const QString &label, const QString &codeField, const QString &nameField,
               const QString &codeList, const QString &caption, Typing typing)
{
    Field f = tree(label, codeField, codeList, caption, typing);
    f.codeField = codeField;
    f.nameField = nameField;
    return f;
}

Field treeName(const QString &label, const QString &codeField, const QString &nameField,
               const QString &codeList, const QString &caption, Typing typing)
{
    Field f = tree(label, nameField, codeList, caption, typing);
    f.codeField = codeField;
    f.nameField = nameField;
    return f;
}

Field options(const QString &title, const QString &field, const QStringList &choices)
{
    Field f = make(Field::Kind::Options, title, field);
    f.items = choices;
    return f;
}

QStringList numbers(int last)
{
    QStringList n;
    for (int i = 1; i <= last; ++i)
        n << QString::number(i);
    return n;
}

} // namespace Fields

namespace {

// A small calendar page for the date fields' buttons.
QIcon calendarIcon()
{
    QPixmap page(16, 16);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setPen(QColor(0x55, 0x55, 0x55));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0xc0, 0x39, 0x2b));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x44, 0x44, 0x44));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(3 + 3 * col, 7 + 2 * row + row, 1, 1);
    return QIcon(page);
}

} // namespace

FormGrid::FormGrid(EditorForm *form, DataSource *source, QWidget *host, int columns)
    : m_form(form), m_source(source), m_host(host), m_layout(new QGridLayout(host)), m_columns(columns)
{
    m_layout->setHorizontalSpacing(6);
    m_layout->setVerticalSpacing(4);
    for (int pair = 0; pair < columns; ++pair)
        m_layout->setColumnStretch(2 * pair + 1, 1);
}

QPair<int, int> FormGrid::take(int span)
{
    if (span <= 0)
        span = m_columns - m_pair;
    span = qMin(span, m_columns);
    if (m_pair + span > m_columns)
        newRow();
    const QPair<int, int> cell(m_row, m_pair);
    m_pair += span;
    if (m_pair >= m_columns)
        newRow();
    return cell;
}

FormGrid &FormGrid::newRow()
{
    if (m_pair > 0) {
        ++m_row;
        m_pair = 0;
    }
    return *this;
}

FormGrid &FormGrid::skip(int pairs)
{
    take(pairs);
    return *this;
}

FormGrid &FormGrid::stretchLastRow()
{
    m_layout->setRowStretch(m_pair > 0 ? m_row : qMax(0, m_row - 1), 1);
    return *this;
}

FormGrid &FormGrid::place(QWidget *widget, int span)
{
    const int pairs = span <= 0 ? m_columns - m_pair : span;
    const auto [row, pair] = take(pairs);
    m_layout->addWidget(widget, row, 2 * pair, 1, 2 * pairs);
    return *this;
}

FormGrid FormGrid::group(const QString &title, int columns, int span)
{
    auto *box = new QGroupBox(title, m_host);
    place(box, span);
    FormGrid inner(m_form, m_source, box, columns);
    inner.layout()->setContentsMargins(6, 2, 6, 4);
    return inner;
}

FormGrid &FormGrid::unitTreePairs(const QString &prefix, Typing typing, const QString &codeLabel,
                                  const QString &nameLabel, const QStringList &comboNames)
{
    const struct
    {
        QString title, list;
    } pairs[] = {{QStringLiteral("隶属省部"), QStringLiteral("13")},
                 {QStringLiteral("所在地区"), QStringLiteral("14")}};
    int k = 0;
    for (const auto &p : pairs) {
        const QString code = prefix + p.title + QStringLiteral("_代码");
        const QString name = prefix + p.title + QStringLiteral("_名称");
        FormGrid pair = group(p.title, 2, 2);
        pair.layout()->setColumnStretch(1, 1);
        pair.layout()->setColumnStretch(3, 2);
        Field codeCombo = Fields::treeCode(codeLabel, code, name, p.list, p.title, typing);
        Field nameCombo = Fields::treeName(nameLabel, code, name, p.list, p.title, typing);
        if (comboNames.size() == 4) {
            codeCombo.named(comboNames.at(k));
            nameCombo.named(comboNames.at(k + 1));
        }
        k += 2;
        pair << codeCombo << nameCombo;
    }
    return *this;
}

QWidget *FormGrid::createControl(const Field &f, QString &name)
{
    TJ_dm1 *dm = m_form->dm();
    name = f.name.isEmpty() ? f.field : f.name;
    switch (f.kind) {
    case Field::Kind::Text:
    case Field::Kind::ReadOnly: {
        auto *edit = new QLineEdit(m_host);
        edit->setObjectName(name);
        if (f.kind == Field::Kind::ReadOnly) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            edit->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        }
        const Dataset *ds = m_source->dataset();
        const int index = ds ? ds->fieldIndex(f.field) : -1;
        if (index >= 0 &&
            (ds->fieldKind(index) == FieldKind::Currency || ds->fieldKind(index) == FieldKind::Integer))
            edit->setAlignment(Qt::AlignRight);
        m_form->addBinding(name, new LineEditBinding(dm, m_source, f.field, edit));
        return edit;
    }
    case Field::Kind::Date: {
        auto *box = new QWidget(m_host);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setPlaceholderText(QStringLiteral("年/月/日"));
        auto *button = new QToolButton(box);
        button->setObjectName(f.buttonName.isEmpty() ? name + QStringLiteral("Btn") : f.buttonName);
        button->setIcon(calendarIcon());
        row->addWidget(edit, 1);
        row->addWidget(button);
        m_form->addBinding(name, new DateBinding(dm, m_source, f.field, edit, button));
        return box;
    }
    case Field::Kind::Memo: {
        auto *edit = new QPlainTextEdit(m_host);
        edit->setObjectName(name);
        edit->setTabChangesFocus(true);
        m_form->addBinding(name, new MemoBinding(dm, m_source, f.field, edit));
        if (f.label.isEmpty())
            return edit;
        auto *box = new QGroupBox(f.label, m_host);
        auto *inner = new QHBoxLayout(box);
        inner->setContentsMargins(4, 2, 4, 4);
        edit->setParent(box);
        inner->addWidget(edit);
        return box;
    }
    case Field::Kind::List: {
        auto *combo = new QComboBox(m_host);
        combo->setObjectName(name);
        combo->setEditable(f.typeable);
        if (f.red) {
            QPalette red = combo->palette();
            for (const auto role : {QPalette::Text, QPalette::ButtonText})
                red.setColor(role, QColor(0xc0, 0x00, 0x00));
            combo->setPalette(red);
        }
        m_form->addBinding(name, new ComboBinding(dm, m_source, f.field, combo, f.list, f.items));
        return combo;
    }
    case Field::Kind::CodePair: {
        auto *combo = new QComboBox(m_host);
        combo->setObjectName(name);
        m_form->addBinding(name, new CodePairBinding(dm, m_source, f.field, combo, f.list));
        return combo;
    }
    case Field::Kind::Tree: {
        auto *combo = new PickerCombo(m_host);
        combo->setObjectName(name);
        combo->setEditable(f.typeable);
        m_form->addBinding(
            name, new TreeBinding(dm, m_source, f.field, combo, f.list, f.caption, f.codeField, f.nameField));
        return combo;
    }
    case Field::Kind::Options: {
        auto *box = new QGroupBox(f.label, m_host);
        box->setObjectName(name);
        auto *binding = new OptionGroupBinding(dm, m_source, f.field, box, f.items,
                                               f.horizontal ? Qt::Horizontal : Qt::Vertical);
        m_form->addBinding(name, binding);
        return box;
    }
    }
    return nullptr;
}

QWidget *FormGrid::create(const Field &f)
{
    QString name;
    return createControl(f, name);
}

FormGrid &FormGrid::operator<<(const Field &f)
{
    QString name;
    QWidget *control = createControl(f, name);
    const bool titled = f.kind == Field::Kind::Memo || f.kind == Field::Kind::Options;
    if (titled) {
        place(control, f.span);
        return *this;
    }
    const auto [row, pair] = take(f.span);
    auto *label = new QLabel(f.label, m_host);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control);
    m_layout->addWidget(label, row, 2 * pair);
    m_layout->addWidget(control, row, 2 * pair + 1, 1, 2 * qMin(f.span, m_columns) - 1);
    return *this;
}
