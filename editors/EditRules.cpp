#include "EditRules.h"

#include "app/Dataset.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "app/SqlText.h"

namespace EditRules {

QString addWord()
{
    return QStringLiteral("添加");
}

QString editWord()
{
    return QStringLiteral("修改");
}

bool captionHasModeWord(const QString &caption)
{
    return caption.contains(editWord()) || caption.contains(addWord());
}

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c > QLatin1Char(' ') && !c.isSpace())
            return false;
    return true;
}

bool isTitleSeries(TJ_dm1 &dm, const QString &title)
{
    Query &q = *dm.aq2;
    if (q.isActive())
        q.close();
    q.setSql(QStringLiteral("select 编码 from codeb where 内容=") + SqlText::quoted(title) +
             QStringLiteral(" and 代码表编号='12'"));
    q.open();
    const bool series = q.recordCount() == 1 && q.textAt(0, 0).size() == 2;
    q.close();
    return series;
}

QString titleSeriesComplaint(TJ_dm1 &dm, const QString &title)
{
    return isTitleSeries(dm, title) ? QStringLiteral("请选择职务系列中的系列等级！") : QString();
}

QDate dateOrZero(const Dataset &table, const QString &field)
{
    const QDate d = table.date(field);
    return d.isValid() ? d : QDate(1899, 12, 30);
}

bool datesInOrder(const Dataset &table, const QString &startField, const QString &endField)
{
    return !(dateOrZero(table, endField) < dateOrZero(table, startField));
}

QString unlikelyYearQuestion(const Dataset &table, const QString &field)
{
    const QDate d = table.date(field);
    if (!d.isValid() || (d.year() >= FirstLikelyYear && d.year() <= LastLikelyYear))
        return QString();
    const int index = table.fieldPosition(field);
    if (table.oldValue(index).toString() == table.value(index).toString())
        return QString(); // stored so before: asked when it was entered
    return QStringLiteral("%1的年份是 %2 年，不在 %3 年至 %4 年之间。确实是这个日期吗？\n"
                          "选“是”保存这个日期，选“否”回去改正。")
        .arg(field)
        .arg(d.year())
        .arg(FirstLikelyYear)
        .arg(LastLikelyYear);
}

QString researchDateOrderMessage()
{
    return QStringLiteral("请注意：研究起始时间应该比研究终止时间早！");
}

QString dateOrderMessage()
{
    return QStringLiteral("请注意：起始时间应该比终止时间早！");
}

CodeLine splitCodeLine(const QString &line)
{
    const auto [code, name] = TJ_dm1::SplitCodeLine(line);
    return {code, name};
}

bool pickCodeIntoField(TJ_dm1 &dm, Dataset &table, const QString &listNumber, const QString &caption,
                       const QString &field)
{
    const std::optional<QString> line = dm.PickCode(listNumber, caption);
    if (!line)
        return false;
    table.edit();
    table.setValue(field, *line);
    return true;
}

bool pickCodeIntoPair(TJ_dm1 &dm, Dataset &table, const QString &listNumber, const QString &caption,
                      const QString &codeField, const QString &nameField)
{
    const std::optional<QString> line = dm.PickCode(listNumber, caption);
    if (!line)
        return false;
    const CodeLine parts = splitCodeLine(*line);
    table.edit();
    table.setValue(codeField, parts.code);
    table.setValue(nameField, parts.name);
    return true;
}

QString unsavedParentMessage()
{
    return QStringLiteral("本表还没有保存，名单中的记录要在本表保存以后才能添加或修改。"
                          "请先按提示改正本表的内容并保存。");
}

bool childEditorMayOpen(TJ_dm1 &dm, const Dataset &child, const QString &modeWord)
{
    if (!child.isEmpty() || modeWord == addWord())
        return true;
    dm.prompts()->beep();
    dm.prompts()->message(modeWord + QStringLiteral("操作失败，原因可能是表中无数据记录。"));
    return false;
}

bool DeleteChildRecord(TJ_dm1 &dm, Dataset &child, const QString &nameField)
{
    Prompts &p = *dm.prompts();
    if (child.isEmpty()) {
        p.beep();
        p.message(QStringLiteral("删除操作失败，原因可能是表中无数据记录。"));
        return false;
    }
    const QString name = child.text(nameField);
    if (!p.confirmYesNo(QStringLiteral("你确认要删除记录“") + name +
                        QStringLiteral("”吗？注意：一旦删除，则不可恢复！"))) {
        p.message(QStringLiteral("你放弃了本次删除操作"));
        return false;
    }
    child.remove();
    p.message(QStringLiteral("成功删除记录“") + name + QStringLiteral("”。"));
    return true;
}

} // namespace EditRules
