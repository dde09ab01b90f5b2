#pragma once

#include "exchange/DataExchange.h"

#include <QMainWindow>

class ListPanel;
class QMenu;
class TJ_dm1;

// The main window: the working year's achievements in the list panel, the menus and the tool bar that
// start every function, and the status bar.
//
// Every function is a QAction named as the program names it (SetYear, CompactDB, Quit, Act_add,
// Act_Edit, Act_Del, Act_recycle, Act_Query1, sqbPrint, jdzsPrint, hsbPrint, wtsPrint, zcjdxmbPrint,
// wtjdxmbPrint, DataIn1, DataOut1, Data_tj, HelpSys, HelpAbout1), found with action(name). The menu
// entries and tool buttons whose captions differ from their action's follow its enabled and visible
// state. The user edition hides and disables Act_Query1, wtsPrint, zcjdxmbPrint and wtjdxmbPrint. A
// function that is not built yet stays visible with its caption and hint and disabled; its window
// enables it by connecting a handler:
//
//     QAction *add = mainForm->action("Act_add");
//     QObject::connect(add, &QAction::triggered, ...);
//     add->setEnabled(true);
//
// Enter or a double click on a row triggers Act_Edit when it is enabled.
class TJ_MainAForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TJ_MainAForm(TJ_dm1 *dm, QWidget *parent = nullptr);

    TJ_dm1 *dataModule() const { return m_dm; }
    ListPanel *listPanel() const { return m_list; }
    QAction *action(const QString &name) const;
    QMenu *wordMenu() const { return m_ppm1; } // ppm1: the six documents

    // The handlers of Act_Del, Act_recycle, Act_Query1, SetYear, HelpSys and HelpAbout1 (Act_add and
    // Act_Edit open the common-data form through TJ_CommonForm::addAchievement and editAchievement).
    void deleteAchievement();
    void showRecycleBin();
    void showUnappraised();
    void setYear();
    void showHelp();
    void showAbout();
    // The handlers of DataOut1 and DataIn1: the exchange window in export or import mode, then the list
    // of the whole working year again. The window's drive A is the system's unless a test sets another.
    void DataOut1Execute();
    void DataIn1Execute();
    void setExchangePlaces(const ExchangePlaces &places) { m_exchangePlaces = places; }

private:
    QAction *makeAction(const QString &name, const QString &caption, const QString &hint);
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void popUpWordMenu(QWidget *button);

    TJ_dm1 *m_dm;
    ListPanel *m_list;
    QMenu *m_ppm1;
    ExchangePlaces m_exchangePlaces = ExchangePlaces::system();
};
