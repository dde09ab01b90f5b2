#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The date picker (选择日期): one instance, created hidden at start-up and reused for every date the
// editing forms pick. A month calendar weeks beginning on Sunday, a title line "2026年十二月" over it,
// buttons for a year or a month back and forward, 今天, 确定 (the default) and 取消. Only 确定 and 取消
// close it.
class TJ_BrDateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TJ_BrDateForm(QWidget *parent = nullptr);

    void setDate(const QDate &date);
    QDate date() const;

    QCalendarWidget *calendar() const { return m_calendar; }
    QString titleText() const;
    // "YYYY年" and the month's long name in Chinese.
    static QString titleFor(const QDate &date);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(int years, int months);

    QCalendarWidget *m_calendar;
    QLabel *m_title;
};
