#pragma once

#include "EditorForm.h"

// One member of the appraisal committee on the certificate (a row of jdzs_jdwyhmd), caption
// "鉴定委员会名单".
class TJ_jdzs_jdwyhmdForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_jdzs_jdwyhmdForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // The title-series check on 职称职务, then the post.
    bool SaveSBtnClick() override;
};
