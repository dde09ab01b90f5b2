#include "ExcelExport.h"

#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "widgets/Icons.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace ExcelExport {

QString caption()
{
    return QStringLiteral("导出到Excel…");
}

QString hint()
{
    return QStringLiteral("把列表中的成果（按当前的检索和排序）保存为 Excel 工作簿");
}

QAction *makeAction(QObject *parent)
{
    auto *a = new QAction(Icons::icon(Icons::Glyph::Spreadsheet), caption(), parent);
    a->setObjectName(QStringLiteral("ExcelOut"));
    a->setToolTip(hint());
    a->setStatusTip(hint());
    return a;
}

ListWorkbook::Titles titlesOf(const TJ_dm1 &dm, ListWorkbook::List list,
                              const StatisticsCount::SearchTexts &boxes)
{
    return ListWorkbook::titles(list, dm.WorkingYear(), StatisticsCount::appliedSearch(dm, boxes));
}

QString startFolder(const TJ_dm1 &dm)
{
    const QString folder = QDir(dm.programFolder()).filePath(QStringLiteral("documents"));
    QDir().mkpath(folder);
    return folder;
}

QString withSuffix(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path
                                                                       : path + QStringLiteral(".xlsx");
}

void saveList(TJ_dm1 &dm, ListWorkbook::List list, const StatisticsCount::SearchTexts &boxes, QWidget *parent)
{
    if (!dm.aq1->isActive() || dm.aq1->isEmpty()) {
        dm.prompts()->beep();
        dm.prompts()->message(QStringLiteral("导出操作失败，原因可能是表中无数据记录。"));
        return;
    }
    const ListWorkbook::Titles titles = titlesOf(dm, list, boxes);
    const QString chosen = QFileDialog::getSaveFileName(
        parent, QStringLiteral("导出到Excel"),
        QDir(startFolder(dm)).filePath(ListWorkbook::suggestedFileName(titles.title)),
        QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    saveListTo(dm, titles, withSuffix(chosen));
}

bool saveListTo(TJ_dm1 &dm, const ListWorkbook::Titles &titles, const QString &path)
{
    QString failure;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        failure = ListWorkbook::write(*dm.aq1, titles, path);
        QApplication::restoreOverrideCursor();
    }
    Prompts &prompts = *dm.prompts();
    if (!failure.isEmpty()) {
        prompts.error(QStringLiteral("Excel文件没有保存：") + QDir::toNativeSeparators(path) +
                      QLatin1Char('\n') + failure);
        return false;
    }
    if (prompts.confirmYesNo(QStringLiteral("已把 %1 项成果保存到：\n%2\n\n现在打开这个文件吗？")
                                 .arg(dm.aq1->recordCount())
                                 .arg(QDir::toNativeSeparators(path))) &&
        !prompts.openDocument(path))
        prompts.message(
            QStringLiteral(
                "本机没有能打开 Excel 工作簿的程序，请用 WPS 表格、LibreOffice Calc 或 Excel 打开：\n") +
            QDir::toNativeSeparators(path));
    return true;
}

} // namespace ExcelExport
