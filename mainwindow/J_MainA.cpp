#include "J_MainA.h"

#include "ExcelExport.h"
#include "J_Query.h"
#include "J_recycle.h"
#include "ListPanel.h"
#include "ListStatusBar.h"
#include "about/Help.h"
#include "about/J_About.h"
#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "documents/PdfConversion.h"
#include "documents/WordActions.h"
#include "editors/J_common.h"
#include "exchange/J_InOut.h"
#include "pickers/J_WorkDate.h"
#include "register/AchievementActions.h"
#include "register/WorkingYear.h"
#include "statistics/Compaction.h"
#include "statistics/J_TJA.h"
#include "widgets/Icons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

struct ActionEntry
{
    const char *name;
    const char *caption;
    const char *hint; // nullptr: the caption
    Icons::Glyph glyph;
    bool built; // false: the function comes later; the action stays disabled until then
};

// Every function of the main window, with the caption and hint it has in the menus; the six Word
// documents come from the documents' own table (WordActions::actions()).
const ActionEntry actionEntries[] = {
    {"SetYear", "年度设置", nullptr, Icons::Glyph::Calendar, true},
    {"CompactDB", "压缩数据库", "压缩数据库。", Icons::Glyph::Compact, false},
    {"Quit", "退出系统", "退出系统。", Icons::Glyph::Quit, true},
    {"Act_add", "添加", "添加记录", Icons::Glyph::Add, true},
    {"Act_Edit", "修改", "修改当前记录详细内容", Icons::Glyph::Edit, true},
    {"Act_Del", "删除", "删除当前记录", Icons::Glyph::Delete, true},
    {"Act_recycle", "回收站", "显示已经删除的记录。", Icons::Glyph::Recycle, true},
    {"Act_Query1", "未鉴定科技成果", "显示有申请表无鉴定证书的项目。", Icons::Glyph::Unappraised, true},
    {"DataIn1", "科技成果鉴定数据导入", nullptr, Icons::Glyph::Import, true},
    {"DataOut1", "科技成果鉴定数据导出", nullptr, Icons::Glyph::Export, true},
    {"Data_tj", "数据统计", nullptr, Icons::Glyph::Statistics, false},
    {"HelpSys", "系统帮助", nullptr, Icons::Glyph::Help, true},
    {"HelpAbout1", "关于系统", "显示系统信息、版本号和版权等", Icons::Glyph::About, true},
};

// Hidden in the user edition, besides the Word documents marked so in their table.
const char *const fullEditionOnly[] = {"Act_Query1"};

// An entry with a caption of its own (a tool button "导入", the menu entry "数据导入") that triggers an
// action and follows its enabled and visible state and its hint.
QAction *mirror(QAction *source, const QString &caption, QObject *parent)
{
    auto *proxy = new QAction(source->icon(), caption, parent);
    auto follow = [proxy, source] {
        proxy->setEnabled(source->isEnabled());
        proxy->setVisible(source->isVisible());
        proxy->setToolTip(source->toolTip());
        proxy->setStatusTip(source->statusTip());
    };
    follow();
    QObject::connect(source, &QAction::changed, proxy, follow);
    QObject::connect(proxy, &QAction::triggered, source, &QAction::trigger);
    return proxy;
}

} // namespace

TJ_MainAForm::TJ_MainAForm(TJ_dm1 *dm, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_list(new ListPanel(dm, ListPanel::Arrangement::OneRow, this)),
      m_ppm1(new QMenu(this))
{
    setObjectName(QStringLiteral("J_MainAForm"));
    setWindowTitle(dm->applicationTitle());
    setWindowIcon(Icons::application());
    m_ppm1->setObjectName(QStringLiteral("ppm1"));

    buildActions();
    buildMenus();
    buildToolBar();
    setCentralWidget(m_list);
    setStatusBar(m_list->statusBar());
    m_list->setShowAllMenu(m_ppm1);

    // The user edition shows neither the unappraised list nor the entrustment letter and the registers;
    // what it hides cannot be triggered either.
    if (dm->IsUserEdition()) {
        QStringList hidden;
        for (const char *name : fullEditionOnly)
            hidden << QString::fromLatin1(name);
        for (const WordActions::Action &document : WordActions::actions())
            if (document.fullEditionOnly)
                hidden << document.name << document.name + QStringLiteral("Pdf");
        for (const QString &name : std::as_const(hidden)) {
            action(name)->setVisible(false);
            action(name)->setEnabled(false);
        }
    }

    connect(action(QStringLiteral("SetYear")), &QAction::triggered, this, &TJ_MainAForm::setYear);
    connect(action(QStringLiteral("CompactDB")), &QAction::triggered, this, [this] {
        if (Compaction::CompactDBExecute(*m_dm))
            m_list->clearBoxes(); // the list is the whole year again
    });
    action(QStringLiteral("CompactDB"))->setEnabled(true);
    connect(action(QStringLiteral("Data_tj")), &QAction::triggered, this, [this] {
        TJ_TJAForm::Data_tjExecute(m_dm,
                                   {m_list->searchColumnBox()->currentText(),
                                    m_list->operatorBox()->currentText(), m_list->valueEdit()->text()},
                                   this);
    });
    action(QStringLiteral("Data_tj"))->setEnabled(true);
    connect(action(QStringLiteral("Act_add")), &QAction::triggered, this,
            [this] { TJ_CommonForm::addAchievement(m_dm, this); });
    connect(action(QStringLiteral("Act_Edit")), &QAction::triggered, this,
            [this] { TJ_CommonForm::editAchievement(m_dm, this); });
    connect(action(QStringLiteral("Act_Del")), &QAction::triggered, this, &TJ_MainAForm::deleteAchievement);
    connect(action(QStringLiteral("Act_recycle")), &QAction::triggered, this, &TJ_MainAForm::showRecycleBin);
    connect(action(QStringLiteral("Act_Query1")), &QAction::triggered, this, &TJ_MainAForm::showUnappraised);
    for (const WordActions::Action &document : WordActions::actions()) {
        auto execute = document.execute;
        connect(action(document.name), &QAction::triggered, this, [this, execute] { execute(*m_dm); });
        const QString kind = document.templateName;
        connect(action(document.name + QStringLiteral("Pdf")), &QAction::triggered, this, [this, kind] {
            QApplication::setOverrideCursor(Qt::WaitCursor); // LibreOffice takes a few seconds
            WordActions::executeAsPdf(*m_dm, kind);
            QApplication::restoreOverrideCursor();
        });
    }
    connect(action(QStringLiteral("ExcelOut")), &QAction::triggered, this, [this] {
        ExcelExport::saveList(*m_dm, ListWorkbook::List::Main,
                              {m_list->searchColumnBox()->currentText(), m_list->operatorBox()->currentText(),
                               m_list->valueEdit()->text()},
                              this);
    });
    connect(action(QStringLiteral("DataIn1")), &QAction::triggered, this, &TJ_MainAForm::DataIn1Execute);
    connect(action(QStringLiteral("DataOut1")), &QAction::triggered, this, &TJ_MainAForm::DataOut1Execute);
    connect(action(QStringLiteral("Quit")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("HelpSys")), &QAction::triggered, this, &TJ_MainAForm::showHelp);
    connect(action(QStringLiteral("HelpAbout1")), &QAction::triggered, this, &TJ_MainAForm::showAbout);
    connect(m_list, &ListPanel::rowActivated, this, [this] {
        QAction *edit = action(QStringLiteral("Act_Edit"));
        if (edit->isEnabled())
            edit->trigger();
    });

    // Most of a laptop's screen, centred.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1366, 768);
    resize(qMin(1240, screen.width() * 94 / 100), qMin(760, screen.height() * 92 / 100));
    move(screen.center() - rect().center());
    m_list->grid()->setFocus();
}

QAction *TJ_MainAForm::action(const QString &name) const
{
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

QAction *TJ_MainAForm::makeAction(const QString &name, const QString &caption, const QString &hint)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    return a;
}

void TJ_MainAForm::buildActions()
{
    for (const ActionEntry &entry : actionEntries) {
        const QString caption = QString::fromUtf8(entry.caption);
        QAction *a = makeAction(QString::fromLatin1(entry.name), caption,
                                entry.hint ? QString::fromUtf8(entry.hint) : caption);
        a->setIcon(Icons::icon(entry.glyph));
        a->setEnabled(entry.built);
    }
    for (const WordActions::Action &document : WordActions::actions()) {
        QAction *a = makeAction(document.name, document.caption, document.caption);
        a->setIcon(Icons::icon(Icons::Glyph::Word));
    }
    // The same documents also saved as PDF; without LibreOffice their hint says what to install.
    const bool canConvert = !PdfConversion::converter().isEmpty();
    for (const WordActions::Action &document : WordActions::actions()) {
        const QString caption = document.caption + QStringLiteral("（PDF）");
        QAction *a = makeAction(document.name + QStringLiteral("Pdf"), caption,
                                canConvert ? QStringLiteral("生成") + document.caption +
                                                 QStringLiteral("，并保存为PDF文件")
                                           : PdfConversion::missingText());
        a->setIcon(Icons::icon(Icons::Glyph::Pdf));
    }
    ExcelExport::makeAction(this);
    action(QStringLiteral("Quit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    action(QStringLiteral("HelpSys"))->setShortcut(QKeySequence::HelpContents);
    // Every function from the keyboard too; the menus show the keys beside the captions.
    const struct
    {
        const char *name;
        QKeySequence keys;
    } keys[] = {{"SetYear", QKeySequence(Qt::CTRL | Qt::Key_Y)},
                {"Act_add", QKeySequence(Qt::CTRL | Qt::Key_N)},
                {"Act_Edit", QKeySequence(Qt::Key_F2)},
                {"Act_Del", QKeySequence(Qt::Key_Delete)},
                {"Act_recycle", QKeySequence(Qt::CTRL | Qt::Key_R)},
                {"Act_Query1", QKeySequence(Qt::CTRL | Qt::Key_U)},
                {"DataIn1", QKeySequence(Qt::CTRL | Qt::Key_I)},
                {"DataOut1", QKeySequence(Qt::CTRL | Qt::Key_O)},
                {"Data_tj", QKeySequence(Qt::CTRL | Qt::Key_T)},
                {"ExcelOut", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)}};
    for (const auto &k : keys)
        action(QString::fromLatin1(k.name))->setShortcut(k.keys);
}

void TJ_MainAForm::buildMenus()
{
    auto add = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (!name)
                menu->addSeparator();
            else
                menu->addAction(action(QString::fromLatin1(name)));
        }
    };
    QMenuBar *bar = menuBar();
    add(bar->addMenu(QStringLiteral("系统管理")), {"SetYear", "CompactDB", "ExcelOut", nullptr, "Quit"});
    add(bar->addMenu(QStringLiteral("成果管理")),
        {"Act_add", "Act_Edit", "Act_Del", "Act_recycle", "Act_Query1"});
    QMenu *word = bar->addMenu(QStringLiteral("生成Word"));
    for (const WordActions::Action &document : WordActions::actions()) {
        word->addAction(action(document.name));
        m_ppm1->addAction(action(document.name));
    }
    word->addSeparator();
    m_ppm1->addSeparator();
    for (const WordActions::Action &document : WordActions::actions()) {
        word->addAction(action(document.name + QStringLiteral("Pdf")));
        m_ppm1->addAction(action(document.name + QStringLiteral("Pdf")));
    }
    word->setToolTipsVisible(true); // the PDF entries' hints say what to install when it is missing
    m_ppm1->setToolTipsVisible(true);

    // The grid's pop-up menu.
    QTableView *grid = m_list->grid();
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *separator = new QAction(grid);
    separator->setSeparator(true);
    grid->addActions({action(QStringLiteral("Act_add")), action(QStringLiteral("Act_Edit")),
                      action(QStringLiteral("Act_Del")), separator, action(QStringLiteral("ExcelOut"))});
    QMenu *exchange = bar->addMenu(QStringLiteral("数据传递"));
    exchange->addAction(mirror(action(QStringLiteral("DataIn1")), QStringLiteral("数据导入"), this));
    exchange->addAction(mirror(action(QStringLiteral("DataOut1")), QStringLiteral("数据导出"), this));
    add(bar->addMenu(QStringLiteral("数据分析")), {"Data_tj"});
    add(bar->addMenu(QStringLiteral("帮助系统")), {"HelpSys", "HelpAbout1"});
}

void TJ_MainAForm::buildToolBar()
{
    QToolBar *tools = addToolBar(QStringLiteral("工具栏"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setIconSize(QSize(24, 24));
    tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->toggleViewAction()->setEnabled(false);
    const struct
    {
        const char *action;
        const char *caption;
    } buttons[] = {{"Act_add", "添加"}, {"Act_Edit", "修改"}, {"Act_Del", "删除"},  {"Act_recycle", "回收站"},
                   {nullptr, nullptr},  {"DataIn1", "导入"},  {"DataOut1", "导出"}, {"Data_tj", "统计"}};
    for (const auto &b : buttons) {
        if (!b.action) {
            tools->addSeparator();
            continue;
        }
        QAction *source = action(QString::fromLatin1(b.action));
        QAction *button = QString::fromUtf8(b.caption) == source->text()
                              ? source
                              : mirror(source, QString::fromUtf8(b.caption), this);
        tools->addAction(button);
    }
    QAction *print =
        makeAction(QStringLiteral("sbPrint"), QStringLiteral("Word"), QStringLiteral("生成Word文件"));
    print->setIcon(Icons::icon(Icons::Glyph::Word));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P)); // the Word menu under its button
    tools->addAction(print);
    connect(print, &QAction::triggered, this,
            [this, tools, print] { popUpWordMenu(tools->widgetForAction(print)); });
    tools->addSeparator();
    tools->addAction(mirror(action(QStringLiteral("Quit")), QStringLiteral("退出"), this));
}

// The Word menu opens where the mouse is, or under the button when it was pressed from the keyboard.
void TJ_MainAForm::popUpWordMenu(QWidget *button)
{
    const QPoint mouse = QCursor::pos();
    const bool overButton = button && button->rect().contains(button->mapFromGlobal(mouse));
    m_ppm1->popup(overButton || !button ? mouse : button->mapToGlobal(QPoint(0, button->height())));
}

void TJ_MainAForm::setYear()
{
    TJ_WorkDateForm form(this);
    form.setDateTime(WorkingYear::dialogValue(*m_dm));
    if (form.exec() != QDialog::Accepted)
        return;
    if (WorkingYear::apply(*m_dm, form.dateTime())) {
        m_list->showWorkingYear(); // the row count and position follow the reloaded list
        m_list->clearBoxes();      // the new year is shown whole: no search or order of the old one
    }
}

void TJ_MainAForm::deleteAchievement()
{
    showingErrors(*m_dm->prompts(), [this] { AchievementActions::deleteCurrent(*m_dm); });
}

void TJ_MainAForm::showRecycleBin()
{
    m_list->lend(AchievementActions::recycleListSql(m_dm->WorkingYear()), [this] {
        TJ_recycleForm bin(m_dm, this);
        bin.exec();
    });
}

void TJ_MainAForm::showUnappraised()
{
    m_list->lend(AchievementActions::unappraisedListSql(m_dm->WorkingYear()), [this] {
        TJ_QueryForm unappraised(m_dm, this);
        unappraised.exec();
    });
}

void TJ_MainAForm::showHelp()
{
    Help::open(m_dm->programFolder(), *m_dm->prompts());
}

void TJ_MainAForm::showAbout()
{
    TJ_AboutForm about(m_dm->applicationTitle(), *m_dm->prompts(), AboutText::SystemFacts::current(), this);
    about.exec();
}

void TJ_MainAForm::DataOut1Execute()
{
    if (!m_dm->aq1->isActive() || m_dm->aq1->isEmpty())
        return;
    // The export reads the list as it stands (a search narrows it); the grid leaves it alone meanwhile.
    m_list->setAttached(false);
    const QString id = ListSearch::currentId(*m_dm->aq1);
    {
        TJ_InOutForm form(m_dm, m_exchangePlaces, this);
        form.Label1()->setText(TJ_InOutForm::exportMode());
        form.exec();
    }
    m_list->setAttached(true);
    m_list->reload({id}); // the whole working year, on the achievement that was current
}

void TJ_MainAForm::DataIn1Execute()
{
    {
        TJ_InOutForm form(m_dm, m_exchangePlaces, this);
        form.Label1()->setText(TJ_InOutForm::importMode());
        form.exec();
    }
    // The merge wrote past the data module's tables: they start afresh on a new connection.
    try {
        m_dm->DisconnectDatabase();
        m_dm->ConnectDatabase();
    } catch (const AppError &e) {
        m_dm->aq1->close(); // a list of a database that is not open any more
        m_dm->prompts()->error(e.message());
        return;
    }
    m_list->reload();
}
