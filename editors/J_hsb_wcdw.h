#pragma once

#include "EditorForm.h"

class QComboBox;

// One completing unit of a correspondence review: its number and name. Caption "完成单位", prefixed by
// the review form with the mode word and "：".
class TJ_hsb_wcdwForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_hsb_wcdwForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // The 序号 combos of the review's lists stand out in red, as on the paper form.
    static void emphasiseNumber(QComboBox *combo);
};
