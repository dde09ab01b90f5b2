#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TJ_dm1;

// The code tree picker: one of the tree code lists, read level by level as the user opens the nodes.
// The caller sets CodeTableNo ("13", "14", "21" or "22") and the caption, shows it modally and on OK
// reads the data module's PickedCodeText, the chosen line 编码 + "-" + 内容. 确定 is enabled only while
// a node is selected; without one it closes as 取消 would, leaving PickedCodeText empty.
class TJ_TreeViewForm : public QDialog
{
    Q_OBJECT
public:
    explicit TJ_TreeViewForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    QString CodeTableNo;

    QTreeWidget *tree() const { return m_tree; }
    QPushButton *okButton() const { return m_ok; }
    // 确定.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillTopLevel();
    void expand(QTreeWidgetItem *item);

    TJ_dm1 *m_dm;
    QTreeWidget *m_tree;
    QPushButton *m_ok;
};
