#pragma once

#include "DataExchange.h"
#include "app/RunDisplay.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TJ_dm1;

// The exchange window (数据导出与引入): one small modal window for both directions. The opener sets the
// mode into Label1 ("数据导出" or "数据导入") and shows it; the user may choose the folder of the package
// (选择目录, drive A offered as "软驱 (A:)"), then starts the export or the import (Button1), after which
// the window closes; 放弃退出 closes it without doing anything.
//
// The procedures are DataExchange's; the window shows what they report (it is their RunDisplay): the
// status line in Label2, the progress bar pb1 and the busy indicator Animate1. While it is shown,
// the program's message boxes stand over it. A run stopped by an error leaves the window open with
// Button1 and Button2 disabled; 选择目录 and the close box still work.
class TJ_InOutForm : public QDialog, public RunDisplay
{
    Q_OBJECT
public:
    static QString exportMode(); // 数据导出
    static QString importMode(); // 数据导入

    // places: where drive A is and how much room it has (ExchangePlaces::system() in the program).
    TJ_InOutForm(TJ_dm1 *dm, const ExchangePlaces &places, QWidget *parent = nullptr);
    ~TJ_InOutForm() override;

    QLabel *Label1() const { return m_label1; } // the mode; set it before showing the window
    QLabel *Label2() const { return m_label2; }
    QProgressBar *pb1() const { return m_pb1; }
    QWidget *Animate1() const;
    QPushButton *Button1() const { return m_button1; } // 导出数据 / 导入数据
    QPushButton *Button2() const { return m_button2; } // 放弃退出
    QPushButton *Button3() const { return m_button3; } // 选择目录
    DataExchange &exchange() { return m_exchange; }
    bool isRunning() const { return m_running; }

    void Button1Click();
    void Button2Click();
    void Button3Click();

    // What a run shows.
    void status(const QString &text) override;
    void progress(int value, int maximum) override;
    void busy(bool on) override;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class CopyAnimation;
    class PromptsOwner;

    void FormShow();
    // Shows a change at once: a run keeps the event loop waiting until it ends.
    void showNow(QWidget *changed);

    TJ_dm1 *m_dm;
    DataExchange m_exchange;
    QLabel *m_label1;
    QLabel *m_label2;
    CopyAnimation *m_animate1;
    QProgressBar *m_pb1;
    QPushButton *m_button3;
    QPushButton *m_button1;
    QPushButton *m_button2;
    std::unique_ptr<PromptsOwner> m_promptsOwner;
    bool m_running = false;
};
