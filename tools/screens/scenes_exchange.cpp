// Scenes of the exchange: the window in both modes and during a run, the folder dialog with drive A,
// and the boxes a run shows (the announcement for data disks, a disk prompt, the final reports). The
// boxes are the program's own (QtPrompts::makeBox), shown without waiting.

#include "Scenes.h"
#include "app/J_dmA.h"
#include "exchange/DataExchange.h"
#include "exchange/J_InOut.h"
#include "mainwindow/J_MainA.h"
#include "pickers/FolderDialog.h"
#include "prompts/QtPrompts.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A folder standing for drive A, for as long as the scenes run.
ExchangePlaces scenePlaces()
{
    static QTemporaryDir floppy;
    return ExchangePlaces::withDriveA(floppy.path());
}

void showForm(TJ_InOutForm &form, const QString &mode)
{
    form.Label1()->setText(mode);
    form.show();
}

// A box of the program over the exchange window, saved alone or with the screen behind it.
void showBox(SceneContext &c, QtPrompts::Box kind, const QString &text, const QString &name, bool withScreen)
{
    TJ_InOutForm form(c.dm, scenePlaces(), c.mainForm);
    showForm(form, TJ_InOutForm::exportMode());
    form.Button1()->setEnabled(false);
    form.Button2()->setEnabled(false);
    form.busy(true);
    QtPrompts prompts(&form);
    prompts.setTitle(c.dm->applicationTitle());
    std::unique_ptr<QMessageBox> box = prompts.makeBox(kind, text);
    box->show();
    if (withScreen)
        c.saveScreen(name);
    else
        c.save(box.get(), name);
}

// The announcement of an export to data disks, as the export words it.
QString diskAnnouncement(const QString &driveA, int disks)
{
    QString text = QStringLiteral("    下面开始将导出的数据写到") + driveA + QStringLiteral(",请准备") +
                   QString::number(disks) + QStringLiteral("张空白的3寸软盘. 并将准备好的软盘分别标上:\n\n");
    for (int i = 1; i <= disks; ++i)
        text += QStringLiteral("\"成鉴通") + QString::number(i) + QStringLiteral("号数据盘\"\n");
    return text;
}

} // namespace

std::vector<Scene> exchangeScenes()
{
    return {
        {QStringLiteral("inout-export"),
         [](SceneContext &c) {
             TJ_InOutForm form(c.dm, scenePlaces(), c.mainForm);
             showForm(form, TJ_InOutForm::exportMode());
             c.save(&form, QStringLiteral("inout-export"));
         }},
        {QStringLiteral("inout-import"),
         [](SceneContext &c) {
             TJ_InOutForm form(c.dm, scenePlaces(), c.mainForm);
             showForm(form, TJ_InOutForm::importMode());
             c.save(&form, QStringLiteral("inout-import"));
         }},
        {QStringLiteral("inout-running"),
         [](SceneContext &c) {
             // As an export shows it while it packs the export database.
             TJ_InOutForm form(c.dm, scenePlaces(), c.mainForm);
             showForm(form, TJ_InOutForm::exportMode());
             form.Button1()->setEnabled(false);
             form.Button2()->setEnabled(false);
             form.busy(true);
             form.progress(1, 1);
             form.status(QStringLiteral("正在导出数据cljdgldb.mdb"));
             SceneContext::settle(300); // the sheet half way between the folders
             c.save(&form, QStringLiteral("inout-running"));
         }},
        {QStringLiteral("inout-folder-dialog"),
         [](SceneContext &c) {
             TJ_InOutForm form(c.dm, scenePlaces(), c.mainForm);
             showForm(form, TJ_InOutForm::exportMode());
             std::unique_ptr<QFileDialog> dialog(
                 FolderDialog::create(&form, QStringLiteral("选择目录"), form.exchange().stagingFolder(),
                                      {scenePlaces().driveA, QStringLiteral("软驱 (A:)")}));
             dialog->show();
             c.save(dialog.get(), QStringLiteral("inout-folder-dialog"));
         }},
        {QStringLiteral("inout-disk-announcement"),
         [](SceneContext &c) {
             showBox(c, QtPrompts::Box::InformationOkCancel, diskAnnouncement(scenePlaces().driveA, 3),
                     QStringLiteral("inout-disk-announcement"), false);
         }},
        {QStringLiteral("inout-disk-prompt"),
         [](SceneContext &c) {
             showBox(c, QtPrompts::Box::InformationOkCancel,
                     QStringLiteral(
                         "复制完毕，请将1号数据盘取出，然后请将2号数据盘放入软驱,按\"Ok\"按钮即可开始复制2"
                         "号数据盘的内容"),
                     QStringLiteral("inout-disk-prompt"), true);
         }},
        {QStringLiteral("inout-export-done"),
         [](SceneContext &c) {
             showBox(c, QtPrompts::Box::Message, QStringLiteral("数据写入完毕,请妥善保存数据盘"),
                     QStringLiteral("inout-export-done"), false);
         }},
        {QStringLiteral("inout-import-report"),
         [](SceneContext &c) {
             showBox(c, QtPrompts::Box::Message,
                     DataExchange::reportText({3, 12, 2}) + QStringLiteral("\n导入前的数据库已备份到：") +
                         c.dm->programFolder() + QStringLiteral("data/backup/cljdgldb-20260312-101502.mdb"),
                     QStringLiteral("inout-import-report"), false);
         }},
    };
}
