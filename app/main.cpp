// 成鉴通: start-up. The title (and with it the edition) is set first, the program folder's lock taken
// (a second program in the same folder ends here), then the data module connects
// and opens the working year's list, then the main window and the shared date picker are made and the
// message loop runs until the main window closes (退出系统 or its close box). The windows go first; the
// data module is destroyed last, disconnecting the database.

#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/ProgramFolder.h"
#include "app/ProgramLock.h"
#include "mainwindow/Appearance.h"
#include "mainwindow/J_MainA.h"
#include "mainwindow/ProgramApplication.h"
#include "mainwindow/WindowMemory.h"
#include "pickers/J_BrDate.h"
#include "prompts/QtPrompts.h"

int main(int argc, char *argv[])
{
    ProgramApplication app(argc, argv);
    const QString title = Edition::defaultTitle();
    QApplication::setApplicationName(QStringLiteral("chengjiantong"));
    Appearance::apply(app);

    QtPrompts prompts;
    prompts.setTitle(title);
    app.setPrompts(&prompts); // an error no window caught is shown, and the program goes on
    // Beside the program, or in the data home for an installed copy (made there on first start, before
    // the lock is taken: cjt init takes it itself).
    const QString folder = ProgramFolder::openForProgram(QApplication::applicationDirPath(), prompts);
    // Held until the program ends; a second start in the same folder says so and brings nothing up.
    ProgramLock lock(folder);
    if (!ProgramApplication::claimProgramFolder(lock, prompts))
        return 1;
    TJ_dm1 dm(folder, &prompts, title);
    WindowMemory::install(folder, &app); // sizes, splitters and column widths from the last run
    prompts.setDataModule(&dm);
    int result;
    {
        TJ_MainAForm mainForm(&dm);
        TJ_BrDateForm dateForm(&mainForm); // hidden until a date is picked
        prompts.setParent(&mainForm);
        prompts.setDatePicker(&dateForm);
        mainForm.show();
        result = QApplication::exec();
        prompts.setDatePicker(nullptr);
        prompts.setParent(nullptr);
    }
    app.setPrompts(nullptr);
    return result;
}
