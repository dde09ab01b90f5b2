#include "J_Query.h"

#include "app/J_dmA.h"
#include "register/AchievementActions.h"

TJ_QueryForm::TJ_QueryForm(TJ_dm1 *dm, QWidget *parent) : ListWindow(dm, QStringLiteral("未鉴定项目"), parent)
{
    setObjectName(QStringLiteral("J_QueryForm"));
    addButton(QStringLiteral("修改"), QStringLiteral("EditBtn"), QStringLiteral("修改当前记录详细内容"),
              Icons::Glyph::Edit, QKeySequence(Qt::Key_F2), [this] { EditBtnClick(); });
    addButton(QStringLiteral("删除"), QStringLiteral("DeleteBtn"), QStringLiteral("删除当前记录"),
              Icons::Glyph::Delete, QKeySequence(Qt::Key_Delete), [this] { DeleteBtnClick(); });
    addExcelExport(ListWorkbook::List::Unappraised);
}

void TJ_QueryForm::DeleteBtnClick()
{
    act([this] { AchievementActions::deleteCurrent(*dm()); });
}
