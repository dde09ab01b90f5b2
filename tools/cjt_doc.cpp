// cjt doc: the six Word documents without a window, for batch use. The same code as the main window's
// Word menus fills them; the finished file is written where --out says, and nothing is shown or opened.

#include "Commands.h"
#include "app/AppError.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/QuietPrompts.h"
#include "app/SqlText.h"
#include "documents/PdfConversion.h"
#include "documents/WordActions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Prompts that ask nothing: messages are kept to become the command's failure, the expert is the one
// given on the command line.
class BatchPrompts : public QuietPrompts
{
public:
    explicit BatchPrompts(int expert) : m_expert(expert) {}

    bool selectReviewExpert(Dataset &experts) override
    {
        const int count = experts.recordCount();
        if (count == 0 && m_expert == 1)
            return true; // a review without experts gives a form with the expert's entries empty
        if (m_expert > count) {
            said << QStringLiteral("该函审表只有 %1 位函审专家，没有第 %2 位。").arg(count).arg(m_expert);
            return false;
        }
        experts.moveTo(m_expert);
        return true;
    }

private:
    int m_expert;
};

// The document takes the place of the file --out names: only a regular file may be replaced. A FIFO, a
// device or a folder is refused before anything is done (the file would otherwise replace it).
void refuseSpecialFile(const QString &out, const QString &option)
{
    struct stat st;
    if (::stat(QFile::encodeName(out).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return;
    const QString what = S_ISDIR(st.st_mode)                          ? QStringLiteral("文件夹")
                         : S_ISFIFO(st.st_mode)                       ? QStringLiteral("命名管道")
                         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("设备文件")
                                                                      : QStringLiteral("特殊文件");
    throw AppError(QStringLiteral("--%1 给出的“%2”是%3，不是普通文件，文档没有写入。请给出一个文件名。")
                       .arg(option, QDir::toNativeSeparators(out), what));
}

int positiveOption(const cli::Arguments &a, const QString &name, int fallback)
{
    if (!a.options.contains(name))
        return fallback;
    bool ok = false;
    const int v = a.options.value(name).toInt(&ok);
    if (!ok || v < 1)
        throw AppError(QStringLiteral("--%1 应为正整数。").arg(name));
    return v;
}

} // namespace

int runDoc(const cli::Arguments &a)
{
    const QString usage =
        QStringLiteral("cjt doc sqb|jdzs|hsb|wts --id ID [--expert N] [--out 文件.docx] [--pdf 文件.pdf]，"
                       "或 cjt doc zcjdxmb|wtjdxmb [--year 年度] [--out 文件.docx] [--pdf 文件.pdf]");
    cli::expectPositional(a, 1, usage);
    const QString kind = a.positional.first().toLower();
    const bool perAchievement = QStringList{QStringLiteral("sqb"), QStringLiteral("jdzs"),
                                            QStringLiteral("hsb"), QStringLiteral("wts")}
                                    .contains(kind);
    const bool isRegister = kind == QLatin1String("zcjdxmb") || kind == QLatin1String("wtjdxmb");
    if (!perAchievement && !isRegister)
        throw AppError(QStringLiteral("未知的文档：%1。用法：").arg(a.positional.first()) + usage);
    if (perAchievement)
        cli::refuseUnknownOptions(
            a, kind == QLatin1String("hsb")
                   ? QStringList{QStringLiteral("id"), QStringLiteral("expert"), QStringLiteral("out"),
                                 QStringLiteral("pdf")}
                   : QStringList{QStringLiteral("id"), QStringLiteral("out"), QStringLiteral("pdf")});
    else
        cli::refuseUnknownOptions(a, {QStringLiteral("year"), QStringLiteral("out"), QStringLiteral("pdf")});
    QString out = a.options.value(QStringLiteral("out"));
    const QString pdf = a.options.value(QStringLiteral("pdf")).trimmed();
    if (out.isEmpty() && !a.options.contains(QStringLiteral("pdf")))
        throw AppError(
            QStringLiteral("请用 --out 给出要写入的文件，例如 --out 申请表.docx（或用 --pdf 申请表.pdf）。"));
    if (a.options.contains(QStringLiteral("pdf")) && pdf.isEmpty())
        throw AppError(QStringLiteral("请在 --pdf 后给出要写入的文件，例如 --pdf 申请表.pdf。"));
    // Refused before anything is made: a PDF needs LibreOffice.
    if (!pdf.isEmpty() && PdfConversion::converter().isEmpty())
        throw AppError(PdfConversion::missingText());
    QTemporaryDir scratch; // the .docx of a run that asks for the PDF only
    if (out.isEmpty())
        out = scratch.filePath(QStringLiteral("document.docx"));
    refuseSpecialFile(out, QStringLiteral("out"));
    if (!pdf.isEmpty())
        refuseSpecialFile(pdf, QStringLiteral("pdf"));

    BatchPrompts prompts(positiveOption(a, QStringLiteral("expert"), 1));
    // The working year's list is not read: one achievement needs only its own row, and a register
    // streams the rows of its year's list as it writes them.
    TJ_dm1 dm(a.programFolder, &prompts, Edition::defaultTitle(), TJ_dm1::WithoutList{});
    if (!dm.ac1->isConnected())
        throw AppError(prompts.said.value(0, QStringLiteral("无法打开数据库。")));
    if (perAchievement) {
        const QString id = a.options.value(QStringLiteral("id")).trimmed();
        if (id.isEmpty())
            throw AppError(QStringLiteral("请用 --id 给出成果的ID。"));
        dm.OpenListQuery(QStringLiteral("select * from common where ID=") + SqlText::quoted(id));
        if (dm.aq1->isEmpty())
            throw AppError(QStringLiteral("没有ID为“%1”的成果。").arg(id));
    } else {
        const int year = positiveOption(a, QStringLiteral("year"), dm.WorkingDate.date().year());
        if (year < 1900 || year > 9999)
            throw AppError(QStringLiteral("--year 应为四位数的年度。"));
        dm.WorkingDate = QDateTime(QDate(year, 1, 1), QTime(0, 0));
        dm.BaseSql = dm.YearListSql();
        dm.SearchSql = dm.BaseSql;
        dm.aq1->setSql(dm.BaseSql);
    }
    if (!WordActions::produce(dm, kind, QFileInfo(out).absoluteFilePath()))
        throw AppError(prompts.said.isEmpty() ? QStringLiteral("没有生成文档。") : prompts.said.last());
    if (a.options.contains(QStringLiteral("out")))
        cli::say(QStringLiteral("已生成：") + QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()));
    if (!pdf.isEmpty()) {
        const QString pdfPath = QFileInfo(pdf).absoluteFilePath();
        const QString failure = PdfConversion::convert(QFileInfo(out).absoluteFilePath(), pdfPath);
        if (!failure.isEmpty())
            throw AppError(failure);
        cli::say(QStringLiteral("已生成：") + QDir::toNativeSeparators(pdfPath));
    }
    return 0;
}
