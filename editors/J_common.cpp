#include "J_common.h"

#include "CommonData.h"
#include "DocumentEditors.h"
#include "EditRules.h"
#include "FieldBinding.h"
#include "FormBuilder.h"
#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "register/AchievementActions.h"
#include "widgets/ButtonKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString start = QStringLiteral("研究起始时间");
const QString end = QStringLiteral("研究终止时间");

// The six amounts of an investment group and their read-only total.
void amounts(FormGrid &grid, const QString &prefix)
{
    for (const char *part : {"国家投入", "部门投入", "地方投入", "自筹资金", "银行贷款", "国外资金"})
        grid << Fields::text(QString::fromUtf8(part) + QStringLiteral("："),
                             prefix + QString::fromUtf8(part));
    grid << Fields::readOnly(QStringLiteral("合    计："), prefix + QStringLiteral("合计"));
}

} // namespace

TJ_CommonForm::TJ_CommonForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_common, QStringLiteral("成鉴通"), parent)
{
    // The documents from the keyboard as well: Ctrl+1 to Ctrl+4, shown in the buttons' hints.
    const auto document = [this](const QString &text, const QString &name, int key,
                                 void (TJ_CommonForm::*open)()) {
        QToolButton *b = addToolButton(text, name, [this, open] { (this->*open)(); });
        b->setToolTip(QStringLiteral("填写本成果的") + text);
        ButtonKeys::give(b, QKeySequence(Qt::CTRL | key));
    };
    document(QStringLiteral("鉴定申请表"), QStringLiteral("sbsqb"), Qt::Key_1, &TJ_CommonForm::sbsqbClick);
    document(QStringLiteral("鉴定函审表"), QStringLiteral("sbhsb"), Qt::Key_2, &TJ_CommonForm::sbhsbClick);
    document(QStringLiteral("鉴定委托书"), QStringLiteral("sbwts"), Qt::Key_3, &TJ_CommonForm::sbwtsClick);
    document(QStringLiteral("鉴定证书"), QStringLiteral("sbjdzs"), Qt::Key_4, &TJ_CommonForm::sbjdzsClick);
    layOut();
    linkSecrecyLevel(QStringLiteral("cgywmjcbb"), QStringLiteral("mjcbb"));
    resize(1180, sizeHint().height());
}

void TJ_CommonForm::layOut()
{
    using namespace Fields;
    const auto fixed = Typing::Fixed;
    const auto typeable = Typing::Typeable;
    FormGrid g(this, DataSource1(), body(), 3);
    g << list(QStringLiteral("分    类："), QStringLiteral("分类"), QStringLiteral("01"), fixed)
      << text(QStringLiteral("成果名称："), QStringLiteral("成果名称"))
      << date(QStringLiteral("研究起始时间："), start)
             .named(QStringLiteral("yjqssjDBEdt"), QStringLiteral("yjqssjsb"))
      << tree(QStringLiteral("学科分类："), QStringLiteral("学科分类"), QStringLiteral("21"),
              QStringLiteral("学科分类"), fixed)
             .named(QStringLiteral("DBComboBox6"))
      << tree(QStringLiteral("中图分类："), QStringLiteral("中图分类"), QStringLiteral("22"),
              QStringLiteral("中图分类"), fixed)
             .named(QStringLiteral("DBComboBox7"))
      << date(QStringLiteral("研究终止时间："), end)
             .named(QStringLiteral("yjzzsjDBEdt"), QStringLiteral("yjzzsjsb"));

    const QString unitPrefix = QStringLiteral("成果第一完成单位_");
    FormGrid unit = g.group(QStringLiteral("成果第一完成单位"), 4);
    unit << text(QStringLiteral("单位名称："), unitPrefix + QStringLiteral("单位名称")).spanning(4);
    unit.unitTreePairs(unitPrefix, fixed, QStringLiteral("代码："), QStringLiteral("名称："));
    unit << text(QStringLiteral("联系人："), unitPrefix + QStringLiteral("联系人"))
         << codePair(QStringLiteral("单位属性："), unitPrefix + QStringLiteral("单位属性"),
                     QStringLiteral("04"))
                .named(QStringLiteral("dwsxcbb"));
    FormGrid phones = unit.group(QStringLiteral("联系电话"), 2, 2);
    phones << text(QStringLiteral("1、"), unitPrefix + QStringLiteral("联系电话1"))
           << text(QStringLiteral("2、"), unitPrefix + QStringLiteral("联系电话2"));
    unit << text(QStringLiteral("邮政编码："), unitPrefix + QStringLiteral("邮政编码"))
         << text(QStringLiteral("通信地址："), unitPrefix + QStringLiteral("通信地址")).spanning(3);

    g << list(QStringLiteral("主管业务部门："), QStringLiteral("主管业务部门"), QStringLiteral("05"),
              typeable)
      << list(QStringLiteral("组织鉴定单位："), QStringLiteral("组织鉴定单位名称"), QStringLiteral("05"),
              typeable)
      << text(QStringLiteral("项目计划编号："), QStringLiteral("项目计划编号"))
      << list(QStringLiteral("任务下达部门："), QStringLiteral("任务下达部门"), QStringLiteral("05"),
              typeable)
      << list(QStringLiteral("研究形式："), QStringLiteral("研究形式"), QStringLiteral("19"), fixed)
      << list(QStringLiteral("社会经济目标："), QStringLiteral("社会经济目标"), QStringLiteral("20"), fixed)
      << codePair(QStringLiteral("任务来源："), QStringLiteral("任务来源"), QStringLiteral("02"))
             .named(QStringLiteral("rwlycbb"))
      << codePair(QStringLiteral("成果有无密级："), QStringLiteral("成果有无密级"), QStringLiteral("06"))
             .named(QStringLiteral("cgywmjcbb"))
      << codePair(QStringLiteral("密级："), QStringLiteral("密级"), QStringLiteral("07"))
             .named(QStringLiteral("mjcbb"))
      << codePair(QStringLiteral("转让范围："), QStringLiteral("转让范围"), QStringLiteral("10"))
             .named(QStringLiteral("zrfwcbb"))
      << codePair(QStringLiteral("应用行业大类："), QStringLiteral("应用行业大类"), QStringLiteral("08"))
             .named(QStringLiteral("yyhydlcbb"))
      << codePair(QStringLiteral("应用情况："), QStringLiteral("应用情况"), QStringLiteral("09"))
             .named(QStringLiteral("yyqkcbb"));

    FormGrid research = g.group(QStringLiteral("科研投入（万元）"), 2, 1);
    amounts(research, QStringLiteral("科研投入_"));
    FormGrid application = g.group(QStringLiteral("应用投入（万元）"), 2, 1);
    amounts(application, QStringLiteral("应用投入_"));
    FormGrid benefit = g.group(QStringLiteral("经济效益（万元或万美元）"), 2, 1);
    const QString b = QStringLiteral("经济效益_");
    benefit << text(QStringLiteral("新增产值："), b + QStringLiteral("新增产值"))
            << text(QStringLiteral("其中本年度："), b + QStringLiteral("新增产值_本年度"))
            << text(QStringLiteral("新增利税："), b + QStringLiteral("新增利税"))
            << text(QStringLiteral("其中本年度："), b + QStringLiteral("新增利税_本年度"))
            << text(QStringLiteral("其中创收外汇："), b + QStringLiteral("其中创收外汇"))
            << text(QStringLiteral("其中本年度："), b + QStringLiteral("其中创收外汇_本年度"));
    g.newRow().place(new QWidget(body())).stretchLastRow(); // spare height below the amounts
}

void TJ_CommonForm::FormShow()
{
    // The user edition has no entrustment letter; 鉴定证书 moves into its place.
    control<QToolButton>(QStringLiteral("sbwts"))->setVisible(!dm()->IsUserEdition());
    EditorForm::FormShow(); // the code lists, each showing its stored value; 密级 enabled or not
}

bool TJ_CommonForm::SaveSBtnClick()
{
    Dataset *common = editedTable();
    if (!common || !common->isEditing())
        return true;
    // What the focused control still holds goes into the record first: a value the field cannot take
    // is refused once and keeps the focus. Then the focus moves to 成果名称, with nothing left to write.
    if (!guarded([common] { common->updateRecord(); }))
        return false;
    control<QLineEdit>(QStringLiteral("成果名称"))->setFocus();
    if (!guarded([common] { CommonData::computeTotals(*common); }))
        return false;
    if (!EditRules::datesInOrder(*common, start, end))
        return refuse(EditRules::researchDateOrderMessage(),
                      control<QLineEdit>(QStringLiteral("yjqssjDBEdt")));
    if (!confirmYears({{start, QStringLiteral("yjqssjDBEdt")}, {end, QStringLiteral("yjzzsjDBEdt")}}))
        return false;
    return postRecord();
}

QString TJ_CommonForm::CheckRequiredFields()
{
    if (SaveSBtn()->isEnabled())
        SaveSBtnClick();
    return CommonData::requiredFieldComplaint(*editedTable());
}

void TJ_CommonForm::openDocument(DocumentKind kind)
{
    Prompts &prompts = *dm()->prompts();
    QString complaint = CheckRequiredFields();
    if (complaint.isEmpty() && !guarded([&] { complaint = DocumentRules::precondition(*dm(), kind); }))
        return;
    if (!complaint.isEmpty()) {
        prompts.message(complaint);
        return;
    }
    EditorForm *editor = createDocumentEditor(kind, dm(), this);
    if (!editor) {
        prompts.information(DocumentRules::documentTitle(kind) +
                            QStringLiteral("的编辑窗口还没有做好，暂时不能打开。"));
        return;
    }
    DocumentOpening opening;
    Table *doc = DocumentRules::documentTable(*dm(), kind);
    if (!guarded([&] { opening = DocumentRules::begin(*dm(), kind); })) {
        if (doc->isEditing())
            doc->cancel();
        delete editor;
        return;
    }
    editor->setModeCaption(opening.caption);
    editor->exec();
    guarded([&] { DocumentRules::finish(*dm(), opening); });
}

void TJ_CommonForm::addAchievement(TJ_dm1 *dm, QWidget *parent)
{
    auto *form = new TJ_CommonForm(dm, parent);
    AchievementActions::AddStart start;
    try {
        start = AchievementActions::beginAdd(*dm);
    } catch (const AppError &e) {
        if (dm->at_common->isEditing())
            dm->at_common->cancel();
        delete form;
        dm->prompts()->error(e.message());
        return;
    }
    form->setModeCaption(QStringLiteral("添加科技成果--"));
    form->exec(); // released when it closes
    try {
        AchievementActions::finishAdd(*dm, start);
    } catch (const AppError &e) {
        dm->prompts()->error(e.message());
    }
}

void TJ_CommonForm::editAchievement(TJ_dm1 *dm, QWidget *parent)
{
    try {
        const QString id = AchievementActions::beginEdit(*dm);
        if (id.isEmpty())
            return;
        auto *form = new TJ_CommonForm(dm, parent);
        form->setModeCaption(QStringLiteral("修改科技成果--"));
        form->exec();
        AchievementActions::finishEdit(*dm, id);
    } catch (const AppError &e) {
        dm->prompts()->error(e.message());
    }
}
