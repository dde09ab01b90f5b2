#pragma once

#include "EditorForm.h"

// One completing unit of the application form (a row of sqb_wcdw), caption "完成单位". Save posts.
class TJ_sqb_wcdwForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_sqb_wcdwForm(TJ_dm1 *dm, QWidget *parent = nullptr);
};
