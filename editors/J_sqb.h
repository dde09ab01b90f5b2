#pragma once

#include "EditorForm.h"

class ChildListPanel;
class QTabWidget;

// The appraisal application form of one achievement (the row at_sqb stands on) with its researchers
// and completing units. Its own caption is "成鉴通"; the common-data form prefixes
// "添加科技成果鉴定申请表--" or "修改科技成果鉴定申请表--". A page change saves; Save checks the date
// order and draws the running number of the chosen organisation form.
class TJ_sqbForm : public EditorForm
{
    Q_OBJECT
public:
    explicit TJ_sqbForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // Date order, running number, post.
    bool SaveSBtnClick() override;

    QTabWidget *PageControl2() const { return m_pages; }
    QTabWidget *opinionPages() const { return m_opinions; }
    ChildListPanel *researchers() const { return m_researchers; }
    ChildListPanel *units() const { return m_units; }

protected:
    // The code lists; in the user edition the sub-page 组织鉴定单位意见 disabled and emptied.
    void FormShow() override;

private:
    void layOutBasics(QWidget *page);
    void layOutOpinions(QWidget *page);

    QTabWidget *m_pages;
    QTabWidget *m_opinions = nullptr;
    QWidget *m_organiserPanel = nullptr; // what the sub-page 组织鉴定单位意见 holds
    ChildListPanel *m_researchers = nullptr;
    ChildListPanel *m_units = nullptr;
};
