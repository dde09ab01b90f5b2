#pragma once

#include "EditorForm.h"

class ChildListPanel;
class QTabWidget;

// The correspondence-review record of one achievement (the row of hsb at_hsb stands on) on four pages:
// the basic data with the completing units, the summary, the list of technical documents and the review
// experts. A page change saves, and either list saves the record before its child editor opens. Its own
// caption is "成鉴通"; the common-data form prefixes "添加科技成果鉴定函审表--" or "修改…--".
class TJ_hsbForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_hsbForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    QTabWidget *PageControl4() const { return m_pages; }
    ChildListPanel *units() const { return m_units; }
    ChildListPanel *experts() const { return m_experts; }

    // The columns of the experts' grid, in the table's order.
    static QStringList expertColumns();

private:
    QTabWidget *m_pages;
    ChildListPanel *m_units;
    ChildListPanel *m_experts;
};
