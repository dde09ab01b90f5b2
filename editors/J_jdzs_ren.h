#pragma once

#include "EditorForm.h"

// One main researcher of the certificate (a row of jdzs_ren), caption "主要研制人员名单".
class TJ_jdzs_renForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_jdzs_renForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // The title-series check on 技术职称, then the post.
    bool SaveSBtnClick() override;
};
