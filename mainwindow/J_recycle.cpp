#include "J_recycle.h"

#include "app/J_dmA.h"
#include "register/AchievementActions.h"

TJ_recycleForm::TJ_recycleForm(TJ_dm1 *dm, QWidget *parent) : ListWindow(dm, QStringLiteral("回收站"), parent)
{
    setObjectName(QStringLiteral("J_recycleForm"));
    addButton(QStringLiteral("还原"), QStringLiteral("RestoreBtn"),
              QStringLiteral("把当前记录还原到成果列表"), Icons::Glyph::Restore,
              QKeySequence(Qt::CTRL | Qt::Key_R), [this] { RestoreBtnClick(); });
    addButton(QStringLiteral("修改"), QStringLiteral("EditBtn"), QStringLiteral("修改当前记录详细内容"),
              Icons::Glyph::Edit, QKeySequence(Qt::Key_F2), [this] { EditBtnClick(); });
    addButton(QStringLiteral("删除"), QStringLiteral("DeleteBtn"),
              QStringLiteral("彻底删除当前记录及其全部文书，不可恢复"), Icons::Glyph::Delete,
              QKeySequence(Qt::Key_Delete), [this] { PurgeBtnClick(); });
    addExcelExport(ListWorkbook::List::Recycle);
}

void TJ_recycleForm::RestoreBtnClick()
{
    act([this] { AchievementActions::restoreCurrent(*dm()); });
}

void TJ_recycleForm::PurgeBtnClick()
{
    act([this] { AchievementActions::purgeCurrent(*dm()); });
}
