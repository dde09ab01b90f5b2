#pragma once

#include "EditorForm.h"

class ChildListPanel;
class QTabWidget;

// The appraisal certificate of one achievement (the row at_jdzs stands on) with its completing units,
// researchers and appraisal committee. Its own caption is "成鉴通"; the common-data form prefixes
// "添加科学技术成果鉴定证书--" or "修改科学技术成果鉴定证书--". Save (PostSBtn) needs the issued number,
// the organising authority and the appraisal form, and marks the achievement appraised; a page change
// saves, and a refused Save brings "基本情况" back.
class TJ_jdzsForm : public EditorForm
{
    Q_OBJECT
public:
    explicit TJ_jdzsForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // The three conditions, then 是否鉴定 and the post in one transaction.
    bool PostSBtnClick();
    bool SaveSBtnClick() override { return PostSBtnClick(); }

    QTabWidget *PageControl4() const { return m_pages; }
    QTabWidget *opinionPages() const { return m_opinions; }
    ChildListPanel *units() const { return m_units; }
    ChildListPanel *researchers() const { return m_researchers; }
    ChildListPanel *committee() const { return m_committee; }

private:
    void layOutBasics(QWidget *page);
    void layOutOpinions(QWidget *page);
    // The three lists; the units with their note under the grid.
    void layOutChildLists();

    QTabWidget *m_pages;
    QTabWidget *m_opinions = nullptr;
    ChildListPanel *m_units = nullptr;
    ChildListPanel *m_researchers = nullptr;
    ChildListPanel *m_committee = nullptr;
};
