#pragma once

#include "ListWindow.h"

// 回收站: the working year's achievements moved into the recycle bin, over the list the main window
// lends (AchievementActions::recycleListSql). 还原 takes the current one out of the bin, 修改 opens
// it in the common-data form without restoring it, 删除 purges it from every table.
class TJ_recycleForm : public ListWindow
{
    Q_OBJECT
public:
    explicit TJ_recycleForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    void RestoreBtnClick();
    void PurgeBtnClick();
};
