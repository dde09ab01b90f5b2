#include "EditorForm.h"

#include "EditRules.h"
#include "FieldBinding.h"
#include "app/DataSource.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *barButton(QWidget *parent, const QString &text, const QString &objectName,
                       QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(objectName);
    b->setFocusPolicy(Qt::NoFocus); // the focus stays in the control being edited
    b->setAutoRaise(true);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

// A tab bar whose page names may take two lines (a "\n" in the name): the tabs are as high as the
// most lines, so a page control with many long names still shows every tab side by side.
class PageTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.rheight() += int(tabText(index).count(QLatin1Char('\n'))) * fontMetrics().lineSpacing();
        return size;
    }
};

class PageControl : public QTabWidget
{
public:
    explicit PageControl(QWidget *parent) : QTabWidget(parent) { setTabBar(new PageTabBar(this)); }
};

} // namespace

EditorForm::EditorForm(TJ_dm1 *dm, DataSource *edited, const QString &ownCaption, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_edited(edited), m_ownCaption(ownCaption)
{
    setAttribute(Qt::WA_DeleteOnClose); // released when it closes
    setWindowTitle(ownCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    m_leftButtons = new QHBoxLayout;
    m_leftButtons->setSpacing(2);
    barLayout->addLayout(m_leftButtons);
    m_title = new QLabel(bar);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("QLabel { color: #1f4fa8; font-weight: bold; font-size: 15pt; }"));
    m_title->hide();
    barLayout->addStretch(1);
    barLayout->addWidget(m_title);
    barLayout->addStretch(1);
    m_save = barButton(bar, QStringLiteral("保存"), QStringLiteral("SaveSBtn"), QStyle::SP_DialogSaveButton);
    m_close =
        barButton(bar, QStringLiteral("关闭"), QStringLiteral("CloseSBtn"), QStyle::SP_DialogCloseButton);
    barLayout->addWidget(m_save);
    barLayout->addWidget(m_close);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_layout->addWidget(bar);
    m_layout->addWidget(m_body, 1);

    connect(m_save, &QToolButton::clicked, this, [this] { SaveSBtnClick(); });
    connect(m_close, &QToolButton::clicked, this, &EditorForm::CloseSBtnClick);
    // Ctrl+S is 保存 pressed: nothing while it is greyed, and the focus stays where the user types (the
    // typed value reaches its field at the post, as with the mouse). A child editor is a window of its
    // own, so the key saves the form in front.
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(save, &QShortcut::activated, m_save, &QToolButton::click);
    m_save->setToolTip(QStringLiteral("保存（Ctrl+S）"));
    m_close->setToolTip(QStringLiteral("关闭（Esc）"));
    connect(edited, &DataSource::stateChanged, this, &EditorForm::DataSource1StateChange);
    connect(edited, &DataSource::datasetChanged, this, &EditorForm::DataSource1StateChange);
    DataSource1StateChange();
}

EditorForm::~EditorForm() = default;

Dataset *EditorForm::editedTable() const
{
    return m_edited->dataset();
}

void EditorForm::setModeCaption(const QString &prefix)
{
    setWindowTitle(prefix + m_ownCaption);
}

QToolButton *EditorForm::addToolButton(const QString &text, const QString &objectName,
                                       const std::function<void()> &handler)
{
    QToolButton *b = barButton(m_save->parentWidget(), text, objectName, QStyle::SP_FileIcon);
    m_leftButtons->addWidget(b);
    connect(b, &QToolButton::clicked, this, handler);
    return b;
}

void EditorForm::setFormTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void EditorForm::setInstructions(const QStringList &lines)
{
    if (!m_instructions) {
        auto *heading = new QLabel(QStringLiteral("填写说明："), this);
        m_instructions = new QPlainTextEdit(this);
        m_instructions->setObjectName(QStringLiteral("instructions"));
        m_instructions->setReadOnly(true);
        m_instructions->setFocusPolicy(Qt::NoFocus);
        m_instructions->setMaximumHeight(110);
        m_layout->addWidget(heading);
        m_layout->addWidget(m_instructions);
    }
    m_instructions->setPlainText(lines.join(QLatin1Char('\n')));
}

void EditorForm::addBinding(const QString &name, FieldBinding *binding)
{
    m_bindings.insert(name, binding);
}

void EditorForm::mirror(const QString &first, const QString &second)
{
    FieldBinding *a = binding(first);
    FieldBinding *b = binding(second);
    if (!a || !b)
        qFatal("mirror: %s or %s is no control of this form", qPrintable(first), qPrintable(second));
    a->mirrorTo(b);
    b->mirrorTo(a);
}

bool EditorForm::guarded(const std::function<void()> &work)
{
    return showingErrors(*m_dm->prompts(), work);
}

bool EditorForm::postRecord()
{
    Dataset *table = editedTable();
    if (!table || !table->isEditing())
        return true;
    return guarded([table] { table->post(); });
}

bool EditorForm::refuse(const QString &message, QWidget *focus)
{
    m_dm->prompts()->message(message);
    // Not into a control out of sight (on a page a page change has just left): what the user typed
    // next would go into a field they cannot see.
    if (focus && focus->isVisible())
        focus->setFocus();
    return false;
}

bool EditorForm::postCheckingTitle(const QString &titleCombo)
{
    auto *title = control<QComboBox>(titleCombo);
    if (!title)
        qFatal("postCheckingTitle: %s is not a combo of this form", qPrintable(titleCombo));
    QString complaint;
    if (!guarded([&] { complaint = EditRules::titleSeriesComplaint(*m_dm, title->currentText()); }))
        return false;
    return complaint.isEmpty() ? postRecord() : refuse(complaint, title);
}

bool EditorForm::confirmYears(const QList<QPair<QString, QString>> &datesAndEdits)
{
    Dataset *table = editedTable();
    for (const auto &[field, edit] : datesAndEdits) {
        QString question;
        if (!guarded([&] { question = EditRules::unlikelyYearQuestion(*table, field); }))
            return false;
        if (!question.isEmpty() && !m_dm->prompts()->confirmYesNo(question)) {
            if (auto *w = control<QWidget>(edit); w && w->isVisible())
                w->setFocus();
            return false;
        }
    }
    return true;
}

bool EditorForm::SaveSBtnClick()
{
    return postRecord();
}

void EditorForm::CloseSBtnClick()
{
    close();
}

bool EditorForm::FormCloseQuery()
{
    Dataset *table = editedTable();
    if (!table)
        return true;
    bool mayClose = false;
    guarded([&] { mayClose = m_dm->ConfirmDiscardEdits(*table); });
    return mayClose;
}

void EditorForm::DataSource1StateChange()
{
    const Dataset *table = editedTable();
    const DatasetState state = table ? table->state() : DatasetState::Inactive;
    m_save->setEnabled(state == DatasetState::Edit || state == DatasetState::Insert);
    m_close->setEnabled(state == DatasetState::Browse);
}

void EditorForm::PageControlChange()
{
    // A Save that turns the page itself (back to the page of a refused field) does not save again.
    if (m_savingOnPageChange || !m_save->isEnabled())
        return;
    m_savingOnPageChange = true;
    SaveSBtnClick();
    m_savingOnPageChange = false;
}

void EditorForm::savesOnPageChange(QTabWidget *pages)
{
    connect(pages, &QTabWidget::currentChanged, this, &EditorForm::PageControlChange);
}

QTabWidget *EditorForm::addPageControl(const QString &objectName, bool savesOnChange)
{
    auto *pages = new PageControl(m_body);
    pages->setObjectName(objectName);
    auto *layout = qobject_cast<QVBoxLayout *>(m_body->layout());
    if (!layout) {
        layout = new QVBoxLayout(m_body);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(pages);
    if (savesOnChange)
        savesOnPageChange(pages);
    return pages;
}

QWidget *EditorForm::addPage(QTabWidget *pages, const QString &title)
{
    auto *page = new QWidget(pages);
    pages->addTab(page, title);
    return page;
}

void EditorForm::turnPage(QTabWidget *pages, int index)
{
    // The page widget still shows the page (the tab bar drives it); only the page control's own
    // currentChanged, which saves, stays silent.
    const QSignalBlocker quiet(pages);
    pages->setCurrentIndex(index);
}

void EditorForm::linkSecrecyLevel(const QString &classifiedCombo, const QString &levelCombo)
{
    auto *classified = qobject_cast<CodePairBinding *>(binding(classifiedCombo));
    auto *level = qobject_cast<CodePairBinding *>(binding(levelCombo));
    if (!classified || !level)
        qFatal("linkSecrecyLevel: %s and %s are not code pairs of this form", qPrintable(classifiedCombo),
               qPrintable(levelCombo));
    m_secrecyLinks.append({classifiedCombo, levelCombo});
    connect(classified, &CodePairBinding::codeCopied, this, [this, level](int index) {
        level->combo()->setEnabled(index != 0);
        if (index != 0)
            return;
        guarded([level] { level->dataset()->setValue(level->field(), QString()); });
        level->combo()->setCurrentIndex(-1);
    });
    connect(m_edited, &DataSource::dataChanged, this, &EditorForm::updateSecrecyLevels);
}

void EditorForm::updateSecrecyLevels()
{
    for (const auto &[classified, level] : std::as_const(m_secrecyLinks)) {
        const auto *first = qobject_cast<CodePairBinding *>(binding(classified));
        qobject_cast<CodePairBinding *>(binding(level))
            ->combo()
            ->setEnabled(first->combo()->currentIndex() != 0);
    }
}

void EditorForm::OpenChildEditor(const EditorFactory &create, const QString &modeWord, Dataset &child,
                                 bool saveFirst)
{
    if (saveFirst && m_save->isEnabled()) {
        SaveSBtnClick();
        // A document that is still not stored gets no list rows (its Save has said why).
        if (const Dataset *parent = editedTable(); parent && parent->state() == DatasetState::Insert) {
            m_dm->prompts()->message(EditRules::unsavedParentMessage());
            return;
        }
    }
    if (!EditRules::childEditorMayOpen(*m_dm, child, modeWord))
        return;
    EditorForm *editor = create(this);
    if (!editor)
        return;
    if (modeWord == EditRules::addWord() && !guarded([&] { child.append(); })) {
        delete editor;
        return;
    }
    editor->setModeCaption(modeWord + QStringLiteral("："));
    editor->exec();
}

void EditorForm::DeleteChildRecord(Dataset &child, const QString &nameField)
{
    guarded([&] { EditRules::DeleteChildRecord(*m_dm, child, nameField); });
}

void EditorForm::FormShow()
{
    for (FieldBinding *b : std::as_const(m_bindings))
        b->fill();
    updateSecrecyLevels();
}

void EditorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
    DataSource1StateChange();
}

void EditorForm::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept(); // hiding ends the modal loop; WA_DeleteOnClose releases the form
}

void EditorForm::reject()
{
    close(); // Esc goes through the guard as well
}
