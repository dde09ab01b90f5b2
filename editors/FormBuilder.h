#pragma once

#include <QString>
#include <QStringList>

class DataSource;
class EditorForm;
class QGridLayout;
class QWidget;

// Declaring an editor's fields: each is a row "label, field, control kind, code list", laid out by a
// FormGrid in screen order and bound to the field. See docs/architecture.md, "Editors".
struct Field
{
    enum class Kind { Text, ReadOnly, Date, Memo, List, CodePair, Tree, Options };

    Kind kind = Kind::Text;
    QString label;     // "成果名称："; the group title of a memo or an option group
    QString field;     // the column the control edits
    QString list;      // the code list of a bound list, code pair or tree ("01" … "22")
    QString caption;   // the tree picker's caption
    QStringList items; // fixed items of a list; the choices of an option group ("1.会议")
    QString codeField; // a tree pair: the code column …
    QString nameField; // … and the name column; both filled by either combo of the pair
    bool typeable = false;
    int span = 1;            // label/control columns of the grid taken
    QString name;            // the control's object name (the field by default)
    QString buttonName;      // a date field's calendar button
    bool horizontal = false; // option group laid out in a row
    bool red = false;        // text in red, as the 序号 of the printed forms

    Field &spanning(int columns)
    {
        span = columns;
        return *this;
    }
    Field &named(const QString &objectName, const QString &calendarButton = {})
    {
        name = objectName;
        buttonName = calendarButton;
        return *this;
    }
    Field &inRow()
    {
        horizontal = true;
        return *this;
    }
    Field &inRed()
    {
        red = true;
        return *this;
    }
};

enum class Typing { Fixed, Typeable };

namespace Fields {

Field text(const QString &label, const QString &field);
// Shown, never typed into (a total computed on Save).
Field readOnly(const QString &label, const QString &field);
// A date edit with its calendar button (Ctrl+Enter opens the picker too).
Field date(const QString &label, const QString &field);
// A memo; the label becomes its group title (none when empty).
Field memo(const QString &title, const QString &field);
// A bound list of a code list's texts.
Field list(const QString &label, const QString &field, const QString &codeList, Typing typing);
// A bound list of fixed texts (序号 "1" … "15").
Field items(const QString &label, const QString &field, const QStringList &items, Typing typing);
// A plain code combo storing the code of the chosen line.
Field codePair(const QString &label, const QString &field, const QString &codeList);
// A tree drop-down storing the whole picked line in one field.
Field tree(const QString &label, const QString &field, const QString &codeList, const QString &caption,
           Typing typing);
// The code and the name combo of a tree pair: each edits its own column, a pick fills both.
Field treeCode(const QString &label, const QString &codeField, const QString &nameField,
               const QString &codeList, const QString &caption, Typing typing);
Field treeName(const QString &label, const QString &codeField, const QString &nameField,
               const QString &codeList, const QString &caption, Typing typing);
// An option group: each choice's text begins with the value stored ("1.主持" → "1").
Field options(const QString &title, const QString &field, const QStringList &choices);
// "1" … "n", for the 序号 combos.
QStringList numbers(int last);

} // namespace Fields

// Lays declared fields into a host widget: rows of label/control pairs, `columns` pairs to a row, in
// the order they are added; a field spanning several pairs widens its control. Groups are nested grids
// in a group box. Every control is created, named, bound and registered with the form.
class FormGrid
{
public:
    FormGrid(EditorForm *form, DataSource *source, QWidget *host, int columns);

    FormGrid &operator<<(const Field &field);
    // Creates, names, binds and registers a field's control in the host without placing it, for a free
    // layout (a letter's running text); the label is the caller's. A date field comes as one widget
    // holding its edit and calendar button.
    QWidget *create(const Field &field);
    // A group box over `span` pairs of this grid (0: the rest of the row) with a grid of its own.
    FormGrid group(const QString &title, int columns, int span = 0);
    // A unit's two tree pairs, each a group over two pairs of this grid: 隶属省部 (list 13) on the columns
    // prefix + "隶属省部_代码"/"_名称", then 所在地区 (list 14) on prefix + "所在地区_代码"/"_名称". Either
    // combo of a pair opens the tree picker and fills both. `comboNames` names the four combos (code and
    // name of 隶属省部, code and name of 所在地区); empty keeps the field names.
    FormGrid &unitTreePairs(const QString &prefix, Typing typing, const QString &codeLabel,
                            const QString &nameLabel, const QStringList &comboNames = {});
    // Any widget (a child list, a note) over `span` pairs (0: the rest of the row).
    FormGrid &place(QWidget *widget, int span = 0);
    FormGrid &newRow();
    FormGrid &skip(int pairs = 1);
    // Lets the last row take the spare height.
    FormGrid &stretchLastRow();

    QWidget *host() const { return m_host; }
    QGridLayout *layout() const { return m_layout; }

private:
    // The next cell for a span of pairs: its row and first pair.
    QPair<int, int> take(int span);
    QWidget *createControl(const Field &f, QString &name);

    EditorForm *m_form;
    DataSource *m_source;
    QWidget *m_host;
    QGridLayout *m_layout;
    int m_columns;
    int m_row = 0;
    int m_pair = 0;
};
