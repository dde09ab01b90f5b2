#include "FieldBinding.h"

#include "EditRules.h"
#include "PickerCombo.h"
#include "app/CodeCombo.h"
#include "app/DataSource.h"
#include "app/DateText.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int MaxPasteLength = 1 << 24;

// A text shown in an edit the user is not in starts at its beginning: setText leaves the cursor at the
// end, and a long name would show only its tail.
void showFromStart(QLineEdit *edit)
{
    if (edit && !edit->hasFocus())
        edit->setCursorPosition(0);
}

} // namespace

// --- FieldBinding -----------------------------------------------------------------------------------

FieldBinding::FieldBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QWidget *control)
    : QObject(control), m_dm(dm), m_source(source), m_field(field), m_control(control)
{
    connect(source, &DataSource::dataChanged, this, &FieldBinding::reload);
    connect(source, &DataSource::fieldChanged, this, [this](int index) {
        if (index == fieldIndex())
            reload();
    });
    connect(source, &DataSource::datasetChanged, this, &FieldBinding::attachDataset);
    connect(qApp, &QApplication::focusChanged, this, &FieldBinding::onFocusChanged);
    attachDataset();
}

FieldBinding::~FieldBinding()
{
    if (m_writerOf)
        m_writerOf->removeRecordWriters(this);
}

Dataset *FieldBinding::dataset() const
{
    return m_source->dataset();
}

int FieldBinding::fieldIndex() const
{
    const Dataset *ds = dataset();
    return ds && ds->isActive() ? ds->fieldIndex(m_field) : -1;
}

void FieldBinding::attachDataset()
{
    if (m_writerOf)
        m_writerOf->removeRecordWriters(this);
    m_writerOf = dataset();
    if (m_writerOf)
        m_writerOf->addRecordWriter(this, [this] { write(); });
}

QString FieldBinding::fieldText() const
{
    const Dataset *ds = dataset();
    const int index = fieldIndex();
    if (index < 0)
        return QString();
    if (ds->fieldKind(index) == FieldKind::Date)
        return ds->displayText(index);
    return ds->text(index);
}

void FieldBinding::reload()
{
    if (m_ownChange || !m_control)
        return;
    m_pending = false;
    m_showing = true;
    show(fieldText());
    m_showing = false;
}

void FieldBinding::userChanged()
{
    if (m_showing)
        return;
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    if (!ds->isEditing() && !ownChange([ds] { ds->edit(); })) {
        reload();
        return;
    }
    m_pending = true;
}

void FieldBinding::write()
{
    if (!m_pending)
        return;
    Dataset *ds = dataset();
    if (!ds || !ds->isEditing()) {
        m_pending = false;
        return;
    }
    ds->setValue(m_field, enteredValue());
    m_pending = false;
    reload(); // the stored form: a typed "20050301" shows as 2005/3/1
}

bool FieldBinding::guarded(const std::function<void()> &work)
{
    return showingErrors(*m_dm->prompts(), work);
}

void FieldBinding::watchTyping(QLineEdit *edit)
{
    // An edit would cut a long paste at its own limit (32,767) without a word; the field refuses what is
    // too long for it instead, naming its limit.
    edit->setMaxLength(MaxPasteLength);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        const QString typed = edit->text();
        const int cursor = edit->cursorPosition();
        userChanged();
        if (edit->text() != typed) {
            edit->setText(typed);
            edit->setCursorPosition(cursor);
        }
        emit edited();
    });
}

void FieldBinding::mirrorTo(FieldBinding *other)
{
    const bool edits = qobject_cast<QLineEdit *>(m_control) && qobject_cast<QLineEdit *>(other->control());
    const bool combos = qobject_cast<QComboBox *>(m_control) && qobject_cast<QComboBox *>(other->control());
    if (!(edits || combos) || other->field().compare(m_field, Qt::CaseInsensitive) != 0)
        qFatal("mirrorTo: %s and %s are not two edits or two combos on one field", qPrintable(m_field),
               qPrintable(other->field()));
    connect(this, &FieldBinding::edited, other, [this, other] { other->showLike(m_control); });
}

void FieldBinding::showLike(const QWidget *source)
{
    m_showing = true;
    if (auto *to = qobject_cast<QLineEdit *>(m_control)) {
        const QString text = static_cast<const QLineEdit *>(source)->text();
        if (to->text() != text) {
            to->setText(text);
            showFromStart(to);
        }
    } else if (auto *to = qobject_cast<QComboBox *>(m_control)) {
        const auto *from = static_cast<const QComboBox *>(source);
        if (to->currentIndex() != from->currentIndex())
            to->setCurrentIndex(from->currentIndex());
        if (to->isEditable() && to->currentText() != from->currentText()) {
            to->setEditText(from->currentText());
            showFromStart(to->lineEdit());
        }
    }
    m_showing = false;
}

bool FieldBinding::ownChange(const std::function<void()> &work)
{
    m_ownChange = true;
    const bool ok = guarded(work);
    m_ownChange = false;
    return ok;
}

bool FieldBinding::holds(const QWidget *w) const
{
    return w && m_control && (w == m_control || m_control->isAncestorOf(w));
}

void FieldBinding::onFocusChanged(QWidget *old, QWidget *now)
{
    // Only a move to another control of the same window counts as leaving: a message box or a picker
    // opening over the form leaves the value waiting. So does a control that lost the focus because it
    // was hidden (its page turned): the page change saves, or the next Save writes it, and a refusal
    // is told once and never sends the focus back to a control out of sight.
    if (!m_pending || !holds(old) || !old->isVisible() || !now || holds(now) ||
        now->window() != m_control->window())
        return;
    if (!guarded([this] { write(); })) {
        QPointer<QWidget> control = m_control;
        QTimer::singleShot(0, control, [control] { control->setFocus(); });
    }
}

// --- LineEditBinding --------------------------------------------------------------------------------

LineEditBinding::LineEditBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QLineEdit *edit)
    : FieldBinding(dm, source, field, edit)
{
    watchTyping(edit);
    reload();
}

QLineEdit *LineEditBinding::edit() const
{
    return static_cast<QLineEdit *>(control());
}

QVariant LineEditBinding::enteredValue() const
{
    return edit()->text();
}

void LineEditBinding::show(const QString &text)
{
    if (edit()->text() != text) {
        edit()->setText(text);
        showFromStart(edit());
    }
}

// --- DateBinding ------------------------------------------------------------------------------------

DateBinding::DateBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QLineEdit *edit,
                         QToolButton *button)
    : LineEditBinding(dm, source, field, edit), m_button(button)
{
    button->setToolTip(QStringLiteral("Calendar"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, &DateBinding::pick);
    edit->installEventFilter(this);
}

void DateBinding::pick()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    guarded([&] {
        if (EditRules::captionHasModeWord(control()->window()->windowTitle()))
            ds->edit();
        if (dm()->PickDateIntoField(*ds, ds->fieldPosition(field())))
            edit()->selectAll();
    });
}

bool DateBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == control() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrlEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                               (key->modifiers() & Qt::ControlModifier);
        if (ctrlEnter || key->text() == QString(QChar(10))) {
            pick();
            return true; // the line feed never reaches the edit
        }
    }
    return LineEditBinding::eventFilter(watched, event);
}

// --- MemoBinding ------------------------------------------------------------------------------------

MemoBinding::MemoBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QPlainTextEdit *edit)
    : FieldBinding(dm, source, field, edit)
{
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (isShowing())
            return;
        auto *memo = static_cast<QPlainTextEdit *>(control());
        const QString typed = memo->toPlainText();
        const QTextCursor cursor = memo->textCursor();
        userChanged();
        if (memo->toPlainText() != typed) {
            const QSignalBlocker block(memo);
            memo->setPlainText(typed);
            memo->setTextCursor(cursor);
        }
        emit edited();
    });
    reload();
}

QVariant MemoBinding::enteredValue() const
{
    return static_cast<QPlainTextEdit *>(control())->toPlainText();
}

void MemoBinding::show(const QString &text)
{
    auto *memo = static_cast<QPlainTextEdit *>(control());
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}

// --- ComboBinding -----------------------------------------------------------------------------------

namespace {

// The last item equal to the text, both trimmed; -1 when none is.
int lastTrimmedMatch(const QComboBox *combo, const QString &text)
{
    const QString wanted = text.trimmed();
    int found = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == wanted)
            found = i;
    return found;
}

void setItems(QComboBox *combo, const QStringList &items)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
}

} // namespace

ComboBinding::ComboBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QComboBox *combo,
                           const QString &listNumber, const QStringList &fixedItems)
    : FieldBinding(dm, source, field, combo), m_listNumber(listNumber)
{
    combo->setInsertPolicy(QComboBox::NoInsert);
    setItems(combo, fixedItems);
    connect(combo, &QComboBox::activated, this, [this] {
        userChanged();
        emit edited();
    });
    if (combo->isEditable())
        watchTyping(combo->lineEdit());
    reload();
}

QComboBox *ComboBinding::combo() const
{
    return static_cast<QComboBox *>(control());
}

void ComboBinding::fill()
{
    const Dataset *ds = dataset();
    if (!m_listNumber.isEmpty() && ds) {
        guarded([&] {
            CodeCombo items;
            dm()->FillCodeDBCombo(m_listNumber, items, *ds, field());
            setItems(combo(), items.items);
        });
    }
    reload();
}

QVariant ComboBinding::enteredValue() const
{
    return combo()->currentText();
}

void ComboBinding::show(const QString &text)
{
    QComboBox *c = combo();
    const int index = lastTrimmedMatch(c, text);
    c->setCurrentIndex(index);
    if (c->isEditable()) {
        c->setEditText(text);
        showFromStart(c->lineEdit());
    } else
        c->setPlaceholderText(index < 0 ? text : QString()); // a stored text the list does not hold
}

// --- CodePairBinding --------------------------------------------------------------------------------

CodePairBinding::CodePairBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QComboBox *combo,
                                 const QString &listNumber)
    : FieldBinding(dm, source, field, combo), m_listNumber(listNumber)
{
    connect(combo, &QComboBox::activated, this, [this](int index) {
        Dataset *ds = dataset();
        if (!ds || !ds->isActive())
            return;
        CodeCombo chosen;
        chosen.items << this->combo()->itemText(index);
        chosen.select(0);
        // The line stays as chosen: showing the code again would pick the first line beginning with it.
        if (ownChange([&] { TJ_dm1::CopyCodeToEdit(chosen, *ds, this->field()); })) {
            emit codeCopied(index);
            emit edited();
        } else {
            reload();
        }
    });
    reload();
}

QComboBox *CodePairBinding::combo() const
{
    return static_cast<QComboBox *>(control());
}

void CodePairBinding::fill()
{
    guarded([this] {
        CodeCombo items;
        dm()->FillCodeCombo(m_listNumber, items);
        setItems(combo(), items.items);
    });
    reload();
}

QVariant CodePairBinding::enteredValue() const
{
    return QVariant(); // never waits: the code is copied when chosen
}

void CodePairBinding::show(const QString &code)
{
    CodeCombo state;
    for (int i = 0; i < combo()->count(); ++i)
        state.items << combo()->itemText(i);
    TJ_dm1::SelectComboByCode(state, code);
    combo()->setCurrentIndex(state.currentIndex);
    // A stored code no line begins with is shown as the combo's text.
    combo()->setPlaceholderText(state.currentIndex < 0 ? state.text : QString());
}

// --- TreeBinding ------------------------------------------------------------------------------------

TreeBinding::TreeBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QComboBox *combo,
                         const QString &listNumber, const QString &caption, const QString &codeField,
                         const QString &nameField)
    : FieldBinding(dm, source, field, combo), m_listNumber(listNumber), m_caption(caption),
      m_codeField(codeField), m_nameField(nameField)
{
    if (auto *picker = qobject_cast<PickerCombo *>(combo))
        connect(picker, &PickerCombo::popupRequested, this, &TreeBinding::pick);
    if (combo->isEditable()) {
        combo->setInsertPolicy(QComboBox::NoInsert);
        watchTyping(combo->lineEdit());
    }
    reload();
}

QComboBox *TreeBinding::combo() const
{
    return static_cast<QComboBox *>(control());
}

void TreeBinding::pick()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    guarded([&] {
        if (m_codeField.isEmpty())
            EditRules::pickCodeIntoField(*dm(), *ds, m_listNumber, m_caption, field());
        else
            EditRules::pickCodeIntoPair(*dm(), *ds, m_listNumber, m_caption, m_codeField, m_nameField);
    });
}

QVariant TreeBinding::enteredValue() const
{
    return combo()->currentText();
}

void TreeBinding::show(const QString &text)
{
    QComboBox *c = combo();
    if (c->isEditable()) {
        c->setEditText(text);
        showFromStart(c->lineEdit());
        return;
    }
    // Not typeable: the stored line is the combo's one item.
    const QSignalBlocker block(c);
    c->clear();
    if (!text.isEmpty())
        c->addItem(text);
    c->setCurrentIndex(text.isEmpty() ? -1 : 0);
}

// --- OptionGroupBinding -----------------------------------------------------------------------------

OptionGroupBinding::OptionGroupBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QGroupBox *box,
                                       const QStringList &choices, Qt::Orientation orientation)
    : FieldBinding(dm, source, field, box), m_buttons(new QButtonGroup(box))
{
    auto *layout =
        new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, box);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < choices.size(); ++i) {
        auto *button = new QRadioButton(choices.at(i), box);
        m_buttons->addButton(button, i);
        layout->addWidget(button);
        m_values << choices.at(i).section(QLatin1Char('.'), 0, 0);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] {
        userChanged();
        emit edited();
    });
    reload();
}

QString OptionGroupBinding::choice() const
{
    const int id = m_buttons->checkedId();
    return id < 0 ? QString() : m_values.at(id);
}

QVariant OptionGroupBinding::enteredValue() const
{
    return choice();
}

void OptionGroupBinding::show(const QString &text)
{
    const int index = m_values.indexOf(text.trimmed());
    if (index >= 0) {
        m_buttons->button(index)->setChecked(true);
        return;
    }
    // No choice: uncheck all, which an exclusive group does not allow directly.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(false);
    m_buttons->setExclusive(true);
}
