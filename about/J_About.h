#pragma once

#include "AboutText.h"

#include <QDialog>

class Prompts;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The about box (关于…): the program's icon, name, version and owner, the memory and the system it runs
// on, a notice, and 确定. Behind its panel lie the credits, which scroll up when the key word is the
// first thing typed after the box opened, or when the icon is clicked.
class TJ_AboutForm : public QDialog
{
    Q_OBJECT
public:
    TJ_AboutForm(const QString &applicationTitle, Prompts &prompts, const AboutText::SystemFacts &facts,
                 QWidget *parent = nullptr);

    QString memoryText() const;
    QString systemText() const;
    bool isScrolling() const;
    int scrollStep() const { return m_step; }
    // Starts the credits scroll (the panel hides until it ends).
    void startCredits();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class CreditsArea;

    void nextStep();
    void endCredits();
    void watchKeys(QObject *object);

    CreditsArea *m_credits;
    QFrame *m_panel;
    QLabel *m_icon;
    QLabel *m_memory;
    QLabel *m_system;
    QPushButton *m_ok;
    QTimer *m_timer;
    AboutText::KeyBuffer m_keys;
    int m_step = 0;
    int m_steps = 0;
};
