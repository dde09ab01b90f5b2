#pragma once

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;

// The year dialog (设置系统年度): a date control showing only the year, with arrows to change it.
// 确　定 confirms, 取　消 (or Esc) leaves the working year alone; 帮　助 is always disabled.
class TJ_WorkDateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TJ_WorkDateForm(QWidget *parent = nullptr);

    void setDateTime(const QDateTime &value);
    QDateTime dateTime() const;
    QDateTimeEdit *dtpMain() const { return m_dtpMain; }

private:
    QDateTimeEdit *m_dtpMain;
};
