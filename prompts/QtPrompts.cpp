#include "QtPrompts.h"

#include "app/J_dmA.h"
#include "editors/J_Selecthszj.h"
#include "pickers/J_BrDate.h"
#include "pickers/J_TreeView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {

// A message box with Chinese buttons, whether or not Qt's own translations are installed.
std::unique_ptr<QMessageBox> buildBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                      const QString &text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton)
{
    auto made = std::make_unique<QMessageBox>(icon, caption, text, buttons, parent);
    QMessageBox &box = *made;
    box.setTextFormat(Qt::PlainText); // a name such as “<P>型硅材料” shows as typed, never as markup
    const struct
    {
        QMessageBox::StandardButton button;
        const char *text;
    } captions[] = {{QMessageBox::Ok, "确定"},
                    {QMessageBox::Yes, "是(&Y)"},
                    {QMessageBox::No, "否(&N)"},
                    {QMessageBox::Cancel, "取消"}};
    for (const auto &c : captions)
        if (QAbstractButton *b = box.button(c.button))
            b->setText(QString::fromUtf8(c.text));
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                        : buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                                              : QMessageBox::Ok);
    return made;
}

QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::StandardButton(buildBox(parent, icon, caption, text, buttons, defaultButton)->exec());
}

} // namespace

QtPrompts::QtPrompts(QWidget *parent) : m_parent(parent) {}

std::unique_ptr<QMessageBox> QtPrompts::makeBox(Box kind, const QString &text) const
{
    switch (kind) {
    case Box::Message:
        return buildBox(m_parent, QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, QMessageBox::Ok);
    case Box::Information:
        return buildBox(m_parent, QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok,
                        QMessageBox::Ok);
    case Box::InformationOkCancel:
        break;
    }
    return buildBox(m_parent, QMessageBox::Information, QStringLiteral("提示"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
}

QtPrompts::~QtPrompts() = default;

void QtPrompts::message(const QString &text)
{
    makeBox(Box::Message, text)->exec();
}

void QtPrompts::information(const QString &text)
{
    makeBox(Box::Information, text)->exec();
}

void QtPrompts::error(const QString &text)
{
    QApplication::beep();
    showBox(m_parent, QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::confirmYesNo(const QString &text)
{
    return showBox(m_parent, QMessageBox::Question, QStringLiteral("确认"), text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::confirmYesCancel(const QString &text)
{
    return showBox(m_parent, QMessageBox::Question, QStringLiteral("确认"), text,
                   QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Yes;
}

bool QtPrompts::informationOkCancel(const QString &text)
{
    return makeBox(Box::InformationOkCancel, text)->exec() == QMessageBox::Ok;
}

void QtPrompts::beep()
{
    QApplication::beep();
}

std::optional<QDate> QtPrompts::pickDate(const QDate &initial)
{
    if (!m_datePicker) {
        m_ownDatePicker = std::make_unique<TJ_BrDateForm>();
        m_datePicker = m_ownDatePicker.get();
    }
    m_datePicker->setDate(initial);
    if (m_datePicker->exec() != QDialog::Accepted)
        return std::nullopt;
    return m_datePicker->date();
}

std::optional<QString> QtPrompts::pickCode(const QString &listNumber, const QString &caption)
{
    if (!m_dm)
        return std::nullopt;
    TJ_TreeViewForm picker(m_dm, m_parent);
    picker.CodeTableNo = listNumber;
    picker.setWindowTitle(caption);
    if (picker.exec() != QDialog::Accepted || m_dm->PickedCodeText.isEmpty())
        return std::nullopt;
    return m_dm->PickedCodeText;
}

bool QtPrompts::selectReviewExpert(Dataset &experts)
{
    TJ_SelecthszjForm dialog(experts, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPrompts::chooseFolder(const QString &caption, const QString &start)
{
    std::unique_ptr<QFileDialog> dialog(FolderDialog::create(m_parent, caption, start, m_offeredFolder));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QString folder = FolderDialog::selectedFolder(*dialog);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool QtPrompts::openDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtPrompts::progress(const QString &)
{
    QApplication::processEvents();
}
