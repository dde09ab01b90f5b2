#pragma once

#include "app/Prompts.h"
#include "pickers/FolderDialog.h"

#include <memory>

class QMessageBox;
class QWidget;
class TJ_BrDateForm;
class TJ_dm1;

// The prompts of the running program: Qt message boxes (a beep before every error), the shared date
// picker, the code tree picker, the folder dialog and the desktop's default applications.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent = nullptr);
    ~QtPrompts() override;
    // The window the boxes stand over.
    void setParent(QWidget *parent) { m_parent = parent; }
    QWidget *parent() const { return m_parent; }
    // The caption of plain message boxes: the application title.
    void setTitle(const QString &title) { m_title = title; }
    // The shared date picker made at start-up; without one, a picker of its own is made on first use.
    void setDatePicker(TJ_BrDateForm *picker) { m_datePicker = picker; }
    // The data module whose code lists the tree picker reads and whose PickedCodeText it fills.
    void setDataModule(TJ_dm1 *dm) { m_dm = dm; }
    // The folder the folder dialog offers in its side bar under a name of its own (the exchange window
    // offers the drive-A folder as "软驱 (A:)" while it is open); an empty path offers none.
    // The boxes of message, information and informationOkCancel as they are shown, made without showing
    // them (the screenshot tool shows them where nothing may wait).
    enum class Box { Message, Information, InformationOkCancel };
    std::unique_ptr<QMessageBox> makeBox(Box kind, const QString &text) const;
    void setOfferedFolder(const FolderDialog::OfferedFolder &offered) { m_offeredFolder = offered; }
    const FolderDialog::OfferedFolder &offeredFolder() const { return m_offeredFolder; }

    void message(const QString &text) override;
    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirmYesNo(const QString &text) override;
    bool confirmYesCancel(const QString &text) override;
    bool informationOkCancel(const QString &text) override;
    void beep() override;
    std::optional<QDate> pickDate(const QDate &initial) override;
    std::optional<QString> pickCode(const QString &listNumber, const QString &caption) override;
    bool selectReviewExpert(Dataset &experts) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override;
    bool openDocument(const QString &path) override;
    void progress(const QString &text) override;

private:
    QWidget *m_parent;
    QString m_title;
    TJ_BrDateForm *m_datePicker = nullptr;
    std::unique_ptr<TJ_BrDateForm> m_ownDatePicker;
    TJ_dm1 *m_dm = nullptr;
    FolderDialog::OfferedFolder m_offeredFolder;
};
