#pragma once

#include "EditorForm.h"

class QScrollArea;
class QSplitter;

// The entrustment letter of one achievement (the row of wts at_wts stands on), shown as the paper form
// it stands for: the stub kept by the issuing department (存根) on the left, the letter to the entrusted
// appraisal unit on the right, divided by a movable splitter. Its own caption is "成鉴通"; the
// common-data form prefixes "添加…委托书--" or "修改…委托书--".
//
// Fields on both halves (letter number, project name, task source, entrusted unit, date of
// entrustment) have a control on each, bound to the same field and kept in step on screen: what the
// user types or chooses in one shows at once in the other (EditorForm::mirror). The two task-source
// lists share the field 任务来源, which stores only the code of the chosen line.
class TJ_wtsForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_wtsForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // Save: 起始时间 not after 终止时间 (an empty end after a filled start is refused), then the post.
    bool SaveSBtnClick() override;

    QSplitter *splitter() const { return m_splitter; }
    QScrollArea *stubArea() const { return m_stubArea; }
    QScrollArea *letterArea() const { return m_letterArea; }

private:
    QWidget *buildStub();
    QWidget *buildLetter();

    QSplitter *m_splitter;
    QScrollArea *m_stubArea;
    QScrollArea *m_letterArea;
};
