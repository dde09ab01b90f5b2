#include "QtPrompts.h"

#include "editors/J_Selecthszj.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString title()
{
    return QApplication::applicationDisplayName();
}

} // namespace

void QtPrompts::message(const QString &text)
{
    QMessageBox::information(m_parent, title(), text);
}

void QtPrompts::information(const QString &text)
{
    QMessageBox::information(m_parent, QStringLiteral("提示"), text);
}

void QtPrompts::error(const QString &text)
{
    QApplication::beep();
    QMessageBox::critical(m_parent, QStringLiteral("错误"), text);
}

bool QtPrompts::confirmYesNo(const QString &text)
{
    return QMessageBox::question(m_parent, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

bool QtPrompts::confirmYesCancel(const QString &text)
{
    return QMessageBox::question(m_parent, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Yes;
}

void QtPrompts::beep()
{
    QApplication::beep();
}

std::optional<QDate> QtPrompts::pickDate(const QDate &initial)
{
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("选择日期"));
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setSelectedDate(initial);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定(&O)"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

std::optional<QString> QtPrompts::pickCode(const QString &, const QString &)
{
    // The code tree picker window is not built yet: nothing is picked.
    return std::nullopt;
}

bool QtPrompts::selectReviewExpert(Dataset &experts)
{
    TJ_SelecthszjForm dialog(experts, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> QtPrompts::chooseFolder(const QString &caption, const QString &start)
{
    const QString folder = QFileDialog::getExistingDirectory(m_parent, caption, start);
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
