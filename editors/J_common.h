#pragma once

#include "DocumentRules.h"
#include "EditorForm.h"

class QToolButton;

// The common data of one achievement (the row at_common stands on) and the door to its four documents.
// Its own caption is "成鉴通"; the opener prefixes "添加科技成果--" or "修改科技成果--".
class TJ_CommonForm : public EditorForm
{
    Q_OBJECT
public:
    explicit TJ_CommonForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    // 添加 and 修改 of the list windows: the achievement created or checked, this form shown modally, the
    // list reloaded with the right row current.
    static void addAchievement(TJ_dm1 *dm, QWidget *parent);
    static void editAchievement(TJ_dm1 *dm, QWidget *parent);

    // Save: the focus to 成果名称, the totals, the date order, the post.
    bool SaveSBtnClick() override;
    // Saves pending changes, then the complaint about the first empty required field, or empty text.
    QString CheckRequiredFields();
    // The four document buttons.
    void sbsqbClick() { openDocument(DocumentKind::Application); }
    void sbhsbClick() { openDocument(DocumentKind::Review); }
    void sbwtsClick() { openDocument(DocumentKind::Entrustment); }
    void sbjdzsClick() { openDocument(DocumentKind::Certificate); }

protected:
    void FormShow() override;

private:
    void layOut();
    void openDocument(DocumentKind kind);
};
