#pragma once

#include <QList>
#include <QString>

class TJ_dm1;

// The six document actions of the main window's Word menus ("生成Word" and the pop-up menu ppm1).
//
// Each works on the data module: the four forms on the achievement of the current row of the list query
// aq1, the two registers on every row of aq1 in its current order and filter. Each reports everything
// through the data module's prompts (refusals, errors, the notice) and never throws; a finished document
// is saved under documents/ of the program folder and handed to the desktop's default application.
namespace WordActions {

void sqbPrintExecute(TJ_dm1 &dm);     // 科技成果鉴定申请表(A4)
void jdzsPrintExecute(TJ_dm1 &dm);    // 科学技术成果鉴定证书(A4)
void hsbPrintExecute(TJ_dm1 &dm);     // 科技成果鉴定函审表（A4）, after the expert selection
void wtsPrintExecute(TJ_dm1 &dm);     // 澄岭省科学技术厅科技成果鉴定委托书(A3)
void zcjdxmbPrintExecute(TJ_dm1 &dm); // 澄岭省科技成果主持鉴定项目登记表（A4）
void wtjdxmbPrintExecute(TJ_dm1 &dm); // 澄岭省科技成果委托鉴定项目登记表（A4）

// The menu entries in their order: the action's name, its caption (also its hint), the template it
// fills, whether the user edition hides it, and its handler.
struct Action
{
    QString name;         // "sqbPrint"
    QString caption;      // "科技成果鉴定申请表(A4)"
    QString templateName; // "sqb"
    bool fullEditionOnly;
    void (*execute)(TJ_dm1 &dm);
};
const QList<Action> &actions();

// A document of the table also saved as PDF (the "…（PDF）" entries): made and saved as by its action,
// then converted beside it by LibreOffice and the PDF opened. Without LibreOffice it only says what to
// install. Reports everything through the prompts and never throws.
void executeAsPdf(TJ_dm1 &dm, const QString &templateName);

// The same document written to a file, with nothing shown: no notice, nothing opened. The current row
// of aq1 (and, for the review form, the prompts' choice of expert) decide as in the menus. True when the
// file was written; false when the action ended early, its message given through the prompts. Throws
// AppError when the document cannot be made or written, and for an unknown template name.
bool produce(TJ_dm1 &dm, const QString &templateName, const QString &outputPath);

} // namespace WordActions
