#pragma once

#include "EditorForm.h"

// One review expert of a correspondence review: personal data, the expert's unit, the date the material
// was sent and the expert's opinion with its date. Caption "函审专家", prefixed by the review form with
// the mode word and "：".
//
// Both combos of each unit pair (隶属省部, 所在地区) open the code tree picker and fill code and name;
// either may also be typed into.
class TJ_hsb_hszjForm : public EditorForm
{
    Q_OBJECT
public:
    TJ_hsb_hszjForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // Save: the title-series check on 技术职务, then the post.
    bool SaveSBtnClick() override;
};
