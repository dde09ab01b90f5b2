#pragma once

#include <QDialog>

class Dataset;
class QStandardItemModel;
class QTableView;

// 请选择函审专家: the review experts of one review record, from which the user picks the expert the
// correspondence-review form is made for. Created for each use and shown modally; on 确定 the picked
// expert is the current row of the experts' table. Moving in the dialog moves that table's current row,
// which stays where it is after the dialog closes, with either button.
class TJ_SelecthszjForm : public QDialog
{
    Q_OBJECT
public:
    explicit TJ_SelecthszjForm(Dataset &experts, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    // The columns the grid shows, in order.
    static QStringList columns();

private:
    void move(void (Dataset::*step)());
    void showCurrent();

    Dataset &m_experts;
    QStandardItemModel *m_model;
    QTableView *m_grid;
    bool m_syncing = false;
};
