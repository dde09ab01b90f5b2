#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSource;
class Dataset;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TJ_dm1;

// One control bound to one field of the dataset behind a data source: the binding layer every editor
// uses.
//
// Typing into a bound control (or choosing in a bound list or option group) puts the row into edit
// state, into insert state on an empty table. What the user entered waits in the control and reaches
// the field when the focus moves to another control of the same window (not when the control is hidden
// with its page), and in any case when the row is posted (the binding is one of the dataset's record
// writers). Until then the field keeps its value.
// Whenever the row moves, is reloaded, or the field changes, the control shows the field again.
//
// Code lines (plain code combos) and tree picks are written at once, as their services do.
class FieldBinding : public QObject
{
    Q_OBJECT
public:
    FieldBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QWidget *control);
    ~FieldBinding() override;

    TJ_dm1 *dm() const { return m_dm; }
    DataSource *source() const { return m_source; }
    Dataset *dataset() const;
    const QString &field() const { return m_field; }
    QWidget *control() const { return m_control; }
    bool isPending() const { return m_pending; }

    // Writes what the user entered when something is waiting; throws AppError when the field cannot
    // take it (a date that does not read as one).
    void write();
    // Shows the field's value, dropping whatever was waiting.
    void reload();
    // Fills the control's list from the code lists (when it has one) and shows the field: FormShow.
    virtual void fill() {}
    // Keeps another control on the same field in step on screen: what the user enters here (each
    // keystroke, each choice) shows there at once, before the field has it. Only the user's own changes
    // are passed on and a control already showing the same is left alone, so a pair never echoes; what
    // reaches the field reaches both anyway. Line edits (text, dates) and combos (lists, code lines).
    void mirrorTo(FieldBinding *other);

signals:
    // The user changed the control (typed, chose): after the row went into edit state, and for a code
    // line after its code was copied.
    void edited();

protected:
    // The user changed the control: edit state, and the value waits. The caller emits edited() once the
    // control shows what the user entered.
    void userChanged();
    // What to write into the field.
    virtual QVariant enteredValue() const = 0;
    // Shows a value of the field (text as the field reads, empty when there is no row).
    virtual void show(const QString &text) = 0;
    // The field's text as a control shows it: dates "yyyy/M/d", other kinds as they read.
    QString fieldText() const;
    // Typing into the edit (a line edit, or an editable combo's) is a user change; entering edit state,
    // which may show the row again, keeps what was typed where it was typed.
    void watchTyping(QLineEdit *edit);
    // Runs work on the dataset; an AppError is shown and false returned.
    bool guarded(const std::function<void()> &work);
    // Runs a change the control itself makes to the row (entering edit state, a code copied at once)
    // without making the control show the field again meanwhile; guarded.
    bool ownChange(const std::function<void()> &work);
    bool isShowing() const { return m_showing; }
    int fieldIndex() const;

private:
    void attachDataset();
    void onFocusChanged(QWidget *old, QWidget *now);
    bool holds(const QWidget *w) const;
    // Shows what another control on the same field shows, as a showing (nothing waits).
    void showLike(const QWidget *source);

    TJ_dm1 *m_dm;
    DataSource *m_source;
    QString m_field;
    QPointer<QWidget> m_control;
    QPointer<Dataset> m_writerOf;
    bool m_pending = false;
    bool m_ownChange = false;
    bool m_showing = false;
};

// A text edit: plain text, amounts, integers; read-only for computed fields.
class LineEditBinding : public FieldBinding
{
    Q_OBJECT
public:
    LineEditBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QLineEdit *edit);
    QLineEdit *edit() const;

protected:
    QVariant enteredValue() const override;
    void show(const QString &text) override;
};

// A date field: a text edit that takes typed dates ("2005/3/1", "2005-3-1", "2005.3.1", "20050301") and
// a calendar button. The button, or Ctrl+Enter in the edit, opens the date picker: when the window's
// caption carries a mode word the row first goes into edit state; a picked date is stored and the edit's
// text selected. Plain Enter is left to the edit.
class DateBinding : public LineEditBinding
{
    Q_OBJECT
public:
    DateBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QLineEdit *edit, QToolButton *button);
    QToolButton *button() const { return m_button; }
    // The calendar button's and Ctrl+Enter's handler.
    void pick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *m_button;
};

// A memo.
class MemoBinding : public FieldBinding
{
    Q_OBJECT
public:
    MemoBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QPlainTextEdit *edit);

protected:
    QVariant enteredValue() const override;
    void show(const QString &text) override;
};

// A bound list: the items are a code list's 内容 texts (FillCodeDBCombo) or fixed texts (序号 1…15); the
// field stores the text itself. A fixed list (not editable) accepts only its items; a typeable one takes
// any text. The item equal to the field's text (trimmed, the last of equal ones) is shown selected.
class ComboBinding : public FieldBinding
{
    Q_OBJECT
public:
    ComboBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QComboBox *combo,
                 const QString &listNumber, const QStringList &fixedItems = {});
    QComboBox *combo() const;
    void fill() override;

protected:
    QVariant enteredValue() const override;
    void show(const QString &text) override;

private:
    QString m_listNumber;
};

// A plain code combo and the field that stores the code (the program's hidden edit): lines "编码-内容"
// (FillCodeCombo), the stored code shown by SelectComboByCode, and a choice copied at once by
// CopyCodeToEdit (the text before the first "-", empty for a line without one).
class CodePairBinding : public FieldBinding
{
    Q_OBJECT
public:
    CodePairBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QComboBox *combo,
                    const QString &listNumber);
    QComboBox *combo() const;
    void fill() override;

signals:
    // The user's choice was copied into the field (the form's cbbChange handler runs after it).
    void codeCopied(int index);

protected:
    QVariant enteredValue() const override;
    void show(const QString &text) override;

private:
    QString m_listNumber;
};

// A tree drop-down: opening its list opens the code tree picker instead. A picked line goes whole into
// the field, or, for a code/name pair, split into the two fields (both combos of a pair pick alike). A
// typeable one also takes typed text for its own field.
class TreeBinding : public FieldBinding
{
    Q_OBJECT
public:
    // codeField and nameField empty: a single field.
    TreeBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QComboBox *combo,
                const QString &listNumber, const QString &caption, const QString &codeField = {},
                const QString &nameField = {});
    QComboBox *combo() const;
    // The drop-down handler.
    void pick();

protected:
    QVariant enteredValue() const override;
    void show(const QString &text) override;

private:
    QString m_listNumber;
    QString m_caption;
    QString m_codeField;
    QString m_nameField;
};

// An option group: radio buttons whose texts begin with the stored value ("1.会议" stores "1").
class OptionGroupBinding : public FieldBinding
{
    Q_OBJECT
public:
    OptionGroupBinding(TJ_dm1 *dm, DataSource *source, const QString &field, QGroupBox *box,
                       const QStringList &choices, Qt::Orientation orientation = Qt::Vertical);
    QButtonGroup *buttons() const { return m_buttons; }
    // The value of the chosen button, empty when none is chosen.
    QString choice() const;

protected:
    QVariant enteredValue() const override;
    void show(const QString &text) override;

private:
    QButtonGroup *m_buttons;
    QStringList m_values;
};
