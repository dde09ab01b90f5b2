#pragma once

#include "app/RunDisplay.h"
#include "statistics/StatisticsCount.h"

#include <QDialog>
#include <memory>

class Navigator;
class QComboBox;
class QLabel;
class QPrinter;
class QPrintPreviewDialog;
class QProgressBar;
class QPushButton;
class QTableView;
class StatisticsReport;
class TJ_dm1;

// The statistics window (数据统计): counts the main list by one of the fifteen fields into the result
// table tongji (attj), shows the result as a table and as a tilted pie, previews and prints the
// two-column report, and saves it as PDF and the chart as PNG.
//
// Controls by object name: DBNavigator1 (over attj), hzcb1 (选择统计字段), Button5 数据统计, Button3
// 打印预览 (enabled by the first count), ButtonPdf 保存PDF and ButtonPng 保存统计图 (likewise), Button4
// 关闭窗口, ProgressBar1 (shown while counting), Panel5 (the title), DBGrid2 (the result, read-only),
// DBChart1 (the chart).
//
// Button4 closes attj with the window; closing by the title bar or Esc leaves it open, and the next
// window shows that result until a new count is made.
class TJ_TJAForm : public QDialog, private RunDisplay
{
    Q_OBJECT
public:
    // `search` is the main window's search as its boxes show it (cb1, cb2, Edit1); the titles name it
    // only when it is the search the list applies.
    TJ_TJAForm(TJ_dm1 *dm, const StatisticsCount::SearchTexts &search, QWidget *parent = nullptr);
    ~TJ_TJAForm() override;

    // The main window's 数据统计: an empty list is refused with a beep and a message and no window
    // opens; otherwise the window is shown modally.
    static void Data_tjExecute(TJ_dm1 *dm, const StatisticsCount::SearchTexts &boxes, QWidget *parent);

    void Button5Click(); // 数据统计: counts by the chosen field
    void Button3Click(); // 打印预览
    void Button4Click(); // 关闭窗口: closes attj, then the window

    QString panelCaption() const;
    const QString &chartTitle() const { return m_chartTitle; }
    const StatisticsCount::Result &result() const { return m_result; }
    StatisticsReport report() const;

    // The preview of the report (parented to the window); Button3 shows it modally.
    QPrintPreviewDialog *makePreview();
    // Saving the report and the chart; a failure is reported. True when the file was written.
    bool savePdf(const QString &path);
    bool savePng(const QString &path);
    // The result as an Excel workbook (ButtonXlsx 保存Excel, enabled with the others).
    bool saveXlsx(const QString &path);

private:
    void progress(int value, int maximum) override;
    void attachResult(bool attached);
    void followTable();
    void choosePdf();
    void choosePng();
    void chooseXlsx();
    QString suggestedPath(const QString &title, const QString &suffix) const;

    TJ_dm1 *m_dm;
    StatisticsCount::SearchTexts m_search;
    StatisticsCount::Result m_result;
    QString m_chartTitle;
    QString m_field; // the field of the last count
    bool m_counted = false;

    Navigator *m_navigator;
    QComboBox *m_hzcb1;
    QPushButton *m_button5;
    QPushButton *m_button3;
    QPushButton *m_buttonPdf;
    QPushButton *m_buttonPng;
    QPushButton *m_buttonXlsx;
    QPushButton *m_button4;
    QProgressBar *m_progress;
    QLabel *m_panel5;
    QTableView *m_grid;
    class ResultModel;
    ResultModel *m_model;
    class ChartView;
    ChartView *m_chart;
    std::unique_ptr<QPrinter> m_printer;
};
