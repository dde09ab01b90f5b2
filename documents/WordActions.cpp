#include "WordActions.h"

#include "PdfConversion.h"
#include "TextSplitter.h"
#include "WordEngine.h"
#include "app/AppError.h"
#include "app/DateText.h"
#include "app/J_dmA.h"
#include "app/Prompts.h"
#include "app/SqlText.h"
#include "app/Statement.h"

#include <QDate>
#include <QHash>

#include <tuple>

namespace WordActions {

namespace {

const QString noRecords = QStringLiteral("操作失败，原因可能是表中无数据记录。");
const QString fu = QStringLiteral("_fu");

// The achievement of the main list's current row: the first column of aq1, trimmed.
QString currentId(const TJ_dm1 &dm)
{
    if (!dm.aq1->isActive() || dm.aq1->isEmpty())
        return {};
    return dm.aq1->text(0).trimmed();
}

bool locate(Table *table, const QString &id)
{
    return table->isActive() && !id.isEmpty() && table->locate(QStringLiteral("ID"), id);
}

// Locates the achievement in Common and then in one of its documents. A document table follows Common
// and shows only the rows of its current achievement, so the document is there when the table is not
// empty, and its first row is the one a locate would find.
bool locateDocument(TJ_dm1 &dm, Table *document, const QString &id)
{
    return locate(dm.at_common, id) && document->isActive() && !document->isEmpty();
}

// The text of a task-source code (code list 02), looked up on aq2; empty when the code is not listed.
std::optional<QString> taskSourceText(TJ_dm1 &dm, const QString &code)
{
    if (dm.aq2->isActive())
        dm.aq2->close();
    dm.aq2->setSql(QStringLiteral("select 内容 from codeb where 代码表编号='02' and 编码=") +
                   SqlText::quoted(code));
    dm.aq2->open();
    std::optional<QString> text;
    if (!dm.aq2->isEmpty())
        text = dm.aq2->text(0);
    dm.aq2->close();
    return text;
}

// The rows of a child table that belong to `id`, in the order they were added: what the data module's
// detail table shows, read in one statement on aq2 instead of one statement a row.
Dataset &childRows(TJ_dm1 &dm, const char *table, const QString &id)
{
    if (dm.aq2->isActive())
        dm.aq2->close();
    dm.aq2->setSql(QStringLiteral("select * from ") + QString::fromLatin1(table) +
                       QStringLiteral(" where ID=? order by rowid"),
                   {id});
    dm.aq2->open();
    return *dm.aq2;
}

// A stored code read as a whole number; nullopt for an empty or non-numeric value.
std::optional<int> codeNumber(const QString &stored)
{
    bool ok = false;
    const int n = stored.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// --- the application form ------------------------------------------------------------------------

bool application(TJ_dm1 &dm, WordEngine &e)
{
    const QString id = currentId(dm);
    if (!locateDocument(dm, dm.at_sqb, id)) {
        dm.prompts()->message(
            QStringLiteral("该成果还没有鉴定申请表数据，请先录入澄岭省科技成果鉴定申请表！"));
        return false;
    }
    if (!e.OpenWordTemplate(QStringLiteral("sqb")))
        return false;
    Table &sqb = *dm.at_sqb;
    // Not a structured binding: clang before 16 cannot capture one in the lambda below.
    QString intro1, intro2;
    std::tie(intro1, intro2) = TextSplitter::SplitLongText(sqb.text(QStringLiteral("内容简介")));
    static const QStringList underlined{QStringLiteral("组织鉴定单位受理日期"), QStringLiteral("经办人"),
                                        QStringLiteral("申请鉴定单位_联系电话1"),
                                        QStringLiteral("申请鉴定单位_联系电话2")};
    e.walkBookmarks([&](const QString &name) {
        if (name.contains(fu)) {
            if (name == u"成果名称_fu")
                e.insert(WordEngine::fieldText(sqb, QStringLiteral("成果名称")));
            else if (name == u"完成单位_fu")
                e.insert(WordEngine::linesOf(childRows(dm, "sqb_wcdw", id), QStringLiteral("单位名称")));
            else if (name == u"申请鉴定单位_单位名称_fu")
                e.insert(WordEngine::fieldText(sqb, QStringLiteral("申请鉴定单位_单位名称")));
            else if (name == u"内容简介1_fu")
                e.insert(intro1);
            else if (name == u"内容简介2_fu")
                e.insert(intro2);
            else if (name == u"主要研制人员名单_fu")
                e.FillChildTable(childRows(dm, "sqb_ren", id),
                                 {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                  QStringLiteral("出生年月"), QStringLiteral("技术职称"),
                                  QStringLiteral("文化程度学位"), QStringLiteral("工作单位"),
                                  QStringLiteral("对成果创造性贡献")},
                                 15);
            return; // any other such place stays empty
        }
        if (name == u"鉴定形式") {
            static const QHash<QString, QString> forms{{QStringLiteral("1"), QStringLiteral("会议")},
                                                       {QStringLiteral("2"), QStringLiteral("函审")},
                                                       {QStringLiteral("3"), QStringLiteral("检测")}};
            e.insert(forms.value(sqb.text(name).trimmed()));
            return;
        }
        e.insert(WordEngine::fieldText(sqb, name), underlined.contains(name));
    });
    e.FinishWordDocument(QStringLiteral("澄岭省科技成果鉴定申请表"), sqb.text(QStringLiteral("成果名称")));
    return true;
}

// --- the certificate -----------------------------------------------------------------------------

bool certificate(TJ_dm1 &dm, WordEngine &e)
{
    const QString id = currentId(dm);
    if (!locateDocument(dm, dm.at_jdzs, id)) {
        dm.prompts()->message(
            QStringLiteral("该成果还没有鉴定证书数据，请先录入澄岭省科学技术成果鉴定证书！"));
        return false;
    }
    if (!e.OpenWordTemplate(QStringLiteral("jdzs")))
        return false;
    Table &jdzs = *dm.at_jdzs;
    e.walkBookmarks([&](const QString &name) {
        if (name.contains(fu)) {
            if (name == u"完成单位_fu")
                e.insert(WordEngine::linesOf(childRows(dm, "jdzs_wcdw", id), QStringLiteral("完成单位名称")));
            else if (name == u"科技成果完成单位情况_fu")
                e.FillChildTable(childRows(dm, "jdzs_wcdw", id),
                                 {QStringLiteral("序号"), QStringLiteral("完成单位名称"),
                                  QStringLiteral("下属机构名称"), QStringLiteral("邮政编码"),
                                  QStringLiteral("所在省市代码"), QStringLiteral("详细通信地址"),
                                  QStringLiteral("隶属省部"), QStringLiteral("单位属性")},
                                 8);
            else if (name == u"主要研制人员名单_fu")
                e.FillChildTable(childRows(dm, "jdzs_ren", id),
                                 {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                  QStringLiteral("出生年月"), QStringLiteral("技术职称"),
                                  QStringLiteral("文化程度"), QStringLiteral("工作单位"),
                                  QStringLiteral("对成果创造性贡献")},
                                 15);
            else if (name == u"鉴定委员会名单_fu")
                // Seven fields: the signature column stays blank in every row.
                e.FillChildTable(childRows(dm, "jdzs_jdwyhmd", id),
                                 {QStringLiteral("序号"), QStringLiteral("鉴定会职务"),
                                  QStringLiteral("姓名"), QStringLiteral("工作单位"),
                                  QStringLiteral("所学专业"), QStringLiteral("现从事专业"),
                                  QStringLiteral("职称职务")},
                                 15);
            return;
        }
        if (name.contains(QLatin1String("_djb")))
            return; // the registration entries are filled in by hand
        e.insert(WordEngine::fieldText(jdzs, name));
    });
    e.FinishWordDocument(QStringLiteral("澄岭省科学技术成果鉴定证书"), jdzs.text(QStringLiteral("成果名称")));
    return true;
}

// --- the correspondence-review form --------------------------------------------------------------

bool review(TJ_dm1 &dm, WordEngine &e)
{
    Prompts *prompts = dm.prompts();
    const QString id = currentId(dm);
    if (!locateDocument(dm, dm.at_hsb, id)) {
        prompts->beep();
        prompts->message(noRecords);
        return false;
    }
    Table &experts = *dm.at_hsb_hszj;
    if (!prompts->selectReviewExpert(experts))
        return false;
    if (!e.OpenWordTemplate(QStringLiteral("hsb")))
        return false;
    Table &hsb = *dm.at_hsb;
    // Not a structured binding: clang before 16 cannot capture one in the lambda below.
    QString intro1, intro2;
    std::tie(intro1, intro2) = TextSplitter::SplitLongText(hsb.text(QStringLiteral("函审成果内容简介")));
    e.walkBookmarks([&](const QString &name) {
        if (name.contains(fu)) {
            if (name == u"成果名称_fu")
                e.insert(WordEngine::fieldText(hsb, QStringLiteral("成果名称")));
            else if (name == u"完成单位_fu")
                e.insert(WordEngine::linesOf(childRows(dm, "hsb_wcdw", id), QStringLiteral("单位名称")));
            else if (name == u"组织鉴定单位_fu")
                e.insert(WordEngine::fieldText(hsb, QStringLiteral("组织鉴定单位")));
            else if (name == u"函审成果内容简介1_fu")
                e.insert(intro1);
            else if (name == u"函审成果内容简介2_fu")
                e.insert(intro2);
            else if (name == u"技术资料目录_fu")
                e.insert(WordEngine::fieldText(hsb, QStringLiteral("技术资料目录")));
            return;
        }
        e.insert(WordEngine::fieldText(experts, name),
                 name == u"专家所在单位_联系电话1" || name == u"专家所在单位_联系电话2");
    });
    QString subject = hsb.text(QStringLiteral("成果名称"));
    const QString expert = experts.text(QStringLiteral("函审专家姓名")).trimmed();
    if (!expert.isEmpty())
        subject += QStringLiteral("-") + expert;
    e.FinishWordDocument(QStringLiteral("澄岭省科技成果鉴定函审表"), subject);
    return true;
}

// --- the entrustment letter ----------------------------------------------------------------------

bool entrustment(TJ_dm1 &dm, WordEngine &e)
{
    Prompts *prompts = dm.prompts();
    const QString id = currentId(dm);
    if (!locate(dm.at_common, id)) {
        prompts->beep();
        prompts->message(noRecords);
        return false;
    }
    if (!e.OpenWordTemplate(QStringLiteral("wts")))
        return false;
    // Without an entrustment record every field reads as empty.
    Table &wts = *dm.at_wts;
    e.walkBookmarks([&](const QString &name) {
        const QString field = name.contains(fu) ? name.section(QLatin1Char('_'), 0, 0) : name;
        QString text;
        if (field == u"任务来源") {
            const QString code = wts.text(field);
            text = taskSourceText(dm, code).value_or(code);
        } else if (field.contains(u"日期") || field.contains(u"时间")) {
            // An empty date prints nothing; a value that is not a date prints as stored.
            const QDate date = wts.date(field);
            text = date.isValid()
                       ? QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day())
                       : wts.text(field);
        } else {
            text = WordEngine::fieldText(wts, field);
        }
        e.insert(text, name.contains(QLatin1String("_fu1")));
    });
    e.FinishWordDocument(QStringLiteral("澄岭省科学技术厅科技成果鉴定委托书"),
                         wts.text(QStringLiteral("项目名称")));
    return true;
}

// --- the registers -------------------------------------------------------------------------------

// The registers walk the rows of the main list's SQL in its order, read afresh, and look each
// achievement's application up as they go: nothing is held for the whole list, and the rows go
// straight into the document's row file (WordDocument::appendRows), so a year of 20,000 achievements
// costs what one costs. For the main window the rows are those its list shows; cjt doc gives the list's
// SQL without reading the list at all.
bool projectRegister(TJ_dm1 &dm, WordEngine &e, bool hosted)
{
    if (!e.OpenWordTemplate(hosted ? QStringLiteral("zcjdxmb") : QStringLiteral("wtjdxmb")))
        return false;
    const int form = hosted ? 1 : 2;
    static const QHash<int, QString> forms{
        {1, QStringLiteral("会议鉴定")}, {2, QStringLiteral("函审鉴定")}, {3, QStringLiteral("检测鉴定")}};
    QHash<QString, std::optional<QString>> sources; // task-source texts already looked up
    e.walkBookmarks([&](const QString &name) {
        if (name != u"开始" || !dm.ac1->isConnected() || dm.aq1->sql().isEmpty())
            return;
        // Only the list's ID, task source and plan number are read: the list's statement wrapped in one
        // that names them, which SQLite flattens into reading those columns alone, where every step of the
        // list's own statement would decode all of Common's columns. The task source and plan number come
        // from the list's row where it has them (the lists of the windows are rows of Common), which
        // spares reading Common a second time for each row.
        QString idColumn, sourceColumn, planColumn;
        {
            const Statement shape(dm.ac1, dm.aq1->sql());
            idColumn = shape.columnName(0);
            for (int c = 0; c < shape.columnCount(); ++c) {
                if (shape.columnName(c).compare(u"任务来源", Qt::CaseInsensitive) == 0)
                    sourceColumn = shape.columnName(c);
                else if (shape.columnName(c).compare(u"项目计划编号", Qt::CaseInsensitive) == 0)
                    planColumn = shape.columnName(c);
            }
        }
        const bool fromList = !sourceColumn.isEmpty() && !planColumn.isEmpty();
        const auto quotedName = [](const QString &column) {
            return QLatin1Char('"') + QString(column).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                   QLatin1Char('"');
        };
        Statement list(dm.ac1, QStringLiteral("select %1%2 from (%3)")
                                   .arg(quotedName(idColumn),
                                        fromList ? QLatin1Char(',') + quotedName(sourceColumn) +
                                                       QLatin1Char(',') + quotedName(planColumn)
                                                 : QString(),
                                        dm.aq1->sql()));
        // The achievement's first application, as a locate finds it; its certificate's date is read
        // only for the rows the register takes.
        Statement application(
            dm.ac1,
            QStringLiteral("select s.组织形式, s.主持鉴定编号, s.委托鉴定编号, s.成果名称, "
                           "s.申请鉴定单位_单位名称, s.鉴定形式, s.经办人, %1 "
                           "from sqb s%2 where s.ID=? order by s.rowid limit 1")
                .arg(fromList ? QStringLiteral("null, null") : QStringLiteral("c.任务来源, c.项目计划编号"),
                     fromList ? QString() : QStringLiteral(" join common c on c.ID=s.ID")));
        Statement units(dm.ac1, QStringLiteral("select 单位名称 from sqb_wcdw where ID=? order by rowid"));
        Statement certificateDate(
            dm.ac1, QStringLiteral("select 鉴定日期 from jdzs where ID=? order by rowid limit 1"));
        QString lastId;
        e.document().appendRows([&](QStringList &cells) {
            while (list.step()) {
                lastId = list.text(0).trimmed();
                application.reset();
                application.bind(1, lastId);
                if (!application.step() || codeNumber(application.text(0)) != form)
                    continue;
                const QString source = fromList ? list.text(1) : application.text(7);
                const QString plan = fromList ? list.text(2) : application.text(8);
                if (!sources.contains(source))
                    sources.insert(source, taskSourceText(dm, source));
                units.reset();
                units.bind(1, lastId);
                certificateDate.reset();
                certificateDate.bind(1, lastId);
                QStringList names;
                while (units.step())
                    names << units.text(0);
                const std::optional<int> appraisal = codeNumber(application.text(5));
                cells = QStringList{
                    application.text(hosted ? 1 : 2),
                    application.text(3),
                    names.join(QStringLiteral("、")),
                    sources.value(source).value_or(QString()) + QLatin1Char(' ') + plan,
                    application.text(4),
                    appraisal ? forms.value(*appraisal) : QString(),
                    DateText::storedToShown(certificateDate.step() ? certificateDate.text(0) : QString()),
                    application.text(6),
                };
                return true;
            }
            return false;
        });
        // As after walking the list achievement by achievement: its last row is current, and Common
        // stands on the last achievement.
        if (dm.aq1->isActive())
            dm.aq1->last();
        locate(dm.at_common, lastId);
    });
    e.FinishWordDocument(hosted ? QStringLiteral("澄岭省科技成果主持鉴定项目登记表")
                                : QStringLiteral("澄岭省科技成果委托鉴定项目登记表"),
                         dm.WorkingYear() + QStringLiteral("年"));
    return true;
}

bool hostedRegister(TJ_dm1 &dm, WordEngine &e)
{
    return projectRegister(dm, e, true);
}

bool entrustedRegister(TJ_dm1 &dm, WordEngine &e)
{
    return projectRegister(dm, e, false);
}

using Filler = bool (*)(TJ_dm1 &, WordEngine &);

Filler fillerFor(const QString &templateName)
{
    static const QHash<QString, Filler> fillers{{QStringLiteral("sqb"), application},
                                                {QStringLiteral("jdzs"), certificate},
                                                {QStringLiteral("hsb"), review},
                                                {QStringLiteral("wts"), entrustment},
                                                {QStringLiteral("zcjdxmb"), hostedRegister},
                                                {QStringLiteral("wtjdxmb"), entrustedRegister}};
    const Filler f = fillers.value(templateName.toLower());
    if (!f)
        throw AppError(QStringLiteral("没有名为“%1”的文档。").arg(templateName));
    return f;
}

// The scratch query aq2 holds child rows while a document is filled; it is closed afterwards.
struct ScratchQueryClosed
{
    TJ_dm1 &dm;
    ~ScratchQueryClosed()
    {
        if (dm.aq2->isActive())
            dm.aq2->close();
    }
};

// Runs a document action for the main window: every failure is reported, nothing escapes.
void execute(TJ_dm1 &dm, const QString &templateName)
{
    const ScratchQueryClosed closed{dm};
    try {
        WordEngine engine(dm);
        fillerFor(templateName)(dm, engine);
    } catch (const AppError &e) {
        dm.prompts()->error(e.message());
    }
}

} // namespace

void sqbPrintExecute(TJ_dm1 &dm)
{
    execute(dm, QStringLiteral("sqb"));
}

void jdzsPrintExecute(TJ_dm1 &dm)
{
    execute(dm, QStringLiteral("jdzs"));
}

void hsbPrintExecute(TJ_dm1 &dm)
{
    execute(dm, QStringLiteral("hsb"));
}

void wtsPrintExecute(TJ_dm1 &dm)
{
    execute(dm, QStringLiteral("wts"));
}

void zcjdxmbPrintExecute(TJ_dm1 &dm)
{
    execute(dm, QStringLiteral("zcjdxmb"));
}

void wtjdxmbPrintExecute(TJ_dm1 &dm)
{
    execute(dm, QStringLiteral("wtjdxmb"));
}

void executeAsPdf(TJ_dm1 &dm, const QString &templateName)
{
    const ScratchQueryClosed closed{dm};
    if (PdfConversion::converter().isEmpty()) {
        dm.prompts()->message(PdfConversion::missingText());
        return;
    }
    try {
        WordEngine engine(dm, WordEngine::AsPdf{});
        fillerFor(templateName)(dm, engine);
    } catch (const AppError &e) {
        dm.prompts()->error(e.message());
    }
}

const QList<Action> &actions()
{
    static const QList<Action> list{
        {QStringLiteral("sqbPrint"), QStringLiteral("科技成果鉴定申请表(A4)"), QStringLiteral("sqb"), false,
         sqbPrintExecute},
        {QStringLiteral("jdzsPrint"), QStringLiteral("科学技术成果鉴定证书(A4)"), QStringLiteral("jdzs"),
         false, jdzsPrintExecute},
        {QStringLiteral("hsbPrint"), QStringLiteral("科技成果鉴定函审表（A4）"), QStringLiteral("hsb"), false,
         hsbPrintExecute},
        {QStringLiteral("wtsPrint"), QStringLiteral("澄岭省科学技术厅科技成果鉴定委托书(A3)"),
         QStringLiteral("wts"), true, wtsPrintExecute},
        {QStringLiteral("zcjdxmbPrint"), QStringLiteral("澄岭省科技成果主持鉴定项目登记表（A4）"),
         QStringLiteral("zcjdxmb"), true, zcjdxmbPrintExecute},
        {QStringLiteral("wtjdxmbPrint"), QStringLiteral("澄岭省科技成果委托鉴定项目登记表（A4）"),
         QStringLiteral("wtjdxmb"), true, wtjdxmbPrintExecute},
    };
    return list;
}

bool produce(TJ_dm1 &dm, const QString &templateName, const QString &outputPath)
{
    const Filler filler = fillerFor(templateName);
    const ScratchQueryClosed closed{dm};
    WordEngine engine(dm, outputPath);
    return filler(dm, engine);
}

} // namespace WordActions
