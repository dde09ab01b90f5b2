#pragma once

#include <QWidget>

class Dataset;
class QToolButton;

// The navigator of a list window: first, previous, next and last row of a dataset. A button is
// disabled where it would not move (at the first or last row, on an empty or closed list).
class Navigator : public QWidget
{
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);

    // Binds the buttons to a dataset, or to nothing (all disabled).
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    QToolButton *firstButton() const { return m_first; }
    QToolButton *priorButton() const { return m_prior; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

private:
    void updateButtons();

    Dataset *m_dataset = nullptr;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
};
