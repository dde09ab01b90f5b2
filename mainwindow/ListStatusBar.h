#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

// The eight-panel status bar of a list window: 0 the hint of whatever is under the mouse (400 pixels),
// 1 "工作年度", 2 the working year, 3 "总记录数", 4 the number of rows, 5 "当前记录号", 6 the current
// row's position, 7 empty.
//
// Hints reach panel 0 as Qt status tips: watchHints() takes every status tip of a window (controls,
// menu entries, tool buttons) before the window itself would show it.
class ListStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    enum Panel {
        Hint = 0,
        YearLabel,
        Year,
        RowCountLabel,
        RowCount,
        PositionLabel,
        Position,
        Last,
        PanelCount
    };

    explicit ListStatusBar(QWidget *parent = nullptr);

    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    void watchHints(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVector<QLabel *> m_panels;
};
