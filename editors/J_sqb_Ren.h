#pragma once

#include "EditorForm.h"

// One main researcher of the application form (a row of sqb_ren), opened from its list with
// "添加：" or "修改：" before the caption "主要研制人员名单".
class TJ_sqb_RenForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_sqb_RenForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // The title-series check on 技术职称, then the post.
    bool SaveSBtnClick() override;
};
