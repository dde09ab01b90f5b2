#pragma once

#include "ListWindow.h"

// 未鉴定项目 (full edition): the working year's achievements neither deleted nor appraised, over the
// list the main window lends (AchievementActions::unappraisedListSql). 修改 opens the current one in
// the common-data form, 删除 moves it into the recycle bin.
class TJ_QueryForm : public ListWindow
{
    Q_OBJECT
public:
    explicit TJ_QueryForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    void DeleteBtnClick();
};
