#pragma once

#include "EditorForm.h"

// One completing unit of the certificate (a row of jdzs_wcdw), caption "科技成果完成单位情况". Either
// combo of 所在省市代码 / 隶属省部 opens the tree of list 13 and fills both. Save posts.
class TJ_jdzs_wcdwForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_jdzs_wcdwForm(TJ_dm1 *dm, QWidget *parent = nullptr);
};
