#pragma once

#include "app/Prompts.h"

class QWidget;

// The prompts of the running program: Qt message boxes and the date picker dialog.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &text) override;
    void information(const QString &text) override;
    void error(const QString &text) override;
    bool confirmYesNo(const QString &text) override;
    bool confirmYesCancel(const QString &text) override;
    void beep() override;
    std::optional<QDate> pickDate(const QDate &initial) override;
    std::optional<QString> pickCode(const QString &listNumber, const QString &caption) override;
    bool selectReviewExpert(Dataset &experts) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override;
    bool openDocument(const QString &path) override;
    void progress(const QString &text) override;

private:
    QWidget *m_parent;
};
