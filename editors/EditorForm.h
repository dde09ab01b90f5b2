#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

class DataSource;
class Dataset;
class FieldBinding;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TJ_dm1;

// The base of every editing form: one row of one of the data module's tables, edited through bound
// controls, with the rules all editors share.
//
// - A top bar with the form's own buttons on the left (addToolButton), an optional title in the middle
//   (setFormTitle) and 保存 / 关闭 on the right. Neither takes the input focus. Ctrl+S presses 保存.
// - 保存 is enabled exactly while the edited table is editing, 关闭 exactly while it is browsing
//   (DataSource1StateChange).
// - 保存 runs SaveSBtnClick: a form overrides it with its checks and calls postRecord() when they pass.
// - Closing, by 关闭, the close box or Esc, asks FormCloseQuery, by default ConfirmDiscardEdits on the
//   edited table; the form is released when it closes (created with new, shown with exec()).
// - The first show runs FormShow: every bound list is filled from its code list and shows its field.
// - Child lists, pages whose change saves, and date fields come from the form builder (FormBuilder.h)
//   and use OpenChildEditor, DeleteChildRecord and PageControlChange below.
class EditorForm : public QDialog
{
    Q_OBJECT
public:
    // ownCaption is the form's own caption ("成鉴通", "主要研制人员名单"); an opener puts a mode prefix in
    // front of it with setModeCaption.
    EditorForm(TJ_dm1 *dm, DataSource *edited, const QString &ownCaption, QWidget *parent = nullptr);
    ~EditorForm() override;

    TJ_dm1 *dm() const { return m_dm; }
    DataSource *DataSource1() const { return m_edited; }
    Dataset *editedTable() const;
    const QString &ownCaption() const { return m_ownCaption; }
    // "添加科技成果--" + own caption, "修改：" + own caption.
    void setModeCaption(const QString &prefix);

    QToolButton *SaveSBtn() const { return m_save; }
    QToolButton *CloseSBtn() const { return m_close; }
    // Where the form lays out its fields.
    QWidget *body() const { return m_body; }
    QToolButton *addToolButton(const QString &text, const QString &objectName,
                               const std::function<void()> &handler);
    void setFormTitle(const QString &title);
    // The bottom panel "填写说明：" with read-only lines.
    void setInstructions(const QStringList &lines);

    // Bindings, by the control's object name (the field's name unless the declaration named it).
    void addBinding(const QString &name, FieldBinding *binding);
    FieldBinding *binding(const QString &name) const { return m_bindings.value(name); }
    const QHash<QString, FieldBinding *> &bindings() const { return m_bindings; }
    template <class W> W *control(const QString &name) const { return findChild<W *>(name); }
    // Two controls on one field, by their names, kept in step on screen both ways: what the user enters
    // in either shows at once in the other (FieldBinding::mirrorTo).
    void mirror(const QString &first, const QString &second);

    // --- the shared handlers --------------------------------------------------------------------------
    // Save: the form's checks, then the post. True when nothing is left pending.
    virtual bool SaveSBtnClick();
    void CloseSBtnClick();
    // Whether the form may close: the unsaved-changes guard.
    virtual bool FormCloseQuery();
    void DataSource1StateChange();
    // A page change of a page control that saves (savesOnPageChange): Save, when it is enabled.
    void PageControlChange();
    void savesOnPageChange(QTabWidget *pages);
    // A page control filling the body (instead of a FormGrid on the body itself); by default its page
    // change saves. A page name may take two lines ("\n"). addPage adds a page to lay a FormGrid on.
    QTabWidget *addPageControl(const QString &objectName, bool savesOnChange = true);
    static QWidget *addPage(QTabWidget *pages, const QString &title);
    // Brings a page to the front without that page change saving: a Save that refuses brings back the
    // page of the offending field this way.
    static void turnPage(QTabWidget *pages, int index);

    // 成果有无密级 and 密级, two code pairs by their names: choosing the first line of the first (not
    // classified) clears and disables the second and empties its field; any other choice enables it. On
    // showing, the second is enabled unless the first line of the first is selected.
    void linkSecrecyLevel(const QString &classifiedCombo, const QString &levelCombo);

    // --- child lists ----------------------------------------------------------------------------------
    using EditorFactory = std::function<EditorForm *(QWidget *parent)>;
    // 添加 (mode word "添加") or 修改 ("修改") on a child list: on an empty list only adding opens; the
    // editor is created, a row appended for adding, its caption prefixed with the mode word and "：", and
    // it is shown modally. saveFirst: the parent's pending changes are saved before (every list whose
    // document may be new and not stored yet); a document still not stored afterwards opens nothing and
    // says so (EditRules::unsavedParentMessage).
    void OpenChildEditor(const EditorFactory &create, const QString &modeWord, Dataset &child,
                         bool saveFirst = false);
    // 删除 on a child list, naming the row by its name field.
    void DeleteChildRecord(Dataset &child, const QString &nameField);

    // Runs work; an AppError is shown (the engine's message reaches the user) and false returned.
    bool guarded(const std::function<void()> &work);

protected:
    virtual void FormShow();
    // Posts the edited table's pending row; true when it was stored (or nothing was pending).
    bool postRecord();
    // A failed check: the message, the focus to the offending control when it is in sight; returns
    // false for SaveSBtnClick.
    bool refuse(const QString &message, QWidget *focus);
    // The Save of an editor with a title from code list 12 (researchers, committee members, experts):
    // the title-series check on the text of that combo (by its name), then the post.
    bool postCheckingTitle(const QString &titleCombo);
    // The research dates' years questioned before a Save stores them (EditRules::unlikelyYearQuestion):
    // each pair is a date field and its edit. False, with the focus in that edit, when the user chose to
    // correct one.
    bool confirmYears(const QList<QPair<QString, QString>> &datesAndEdits);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void updateSecrecyLevels();

    TJ_dm1 *m_dm;
    DataSource *m_edited;
    QString m_ownCaption;
    QHBoxLayout *m_leftButtons;
    QLabel *m_title;
    QToolButton *m_save;
    QToolButton *m_close;
    QWidget *m_body;
    QVBoxLayout *m_layout;
    QPlainTextEdit *m_instructions = nullptr;
    QHash<QString, FieldBinding *> m_bindings;
    QList<QPair<QString, QString>> m_secrecyLinks;
    bool m_shown = false;
    bool m_savingOnPageChange = false;
};
