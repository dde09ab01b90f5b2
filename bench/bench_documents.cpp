// Benchmarks of the Word documents on a demonstration file of 100,000 achievements over five years
// (20,000 in the working year). Nothing is asserted.
//
// 1. cjt doc jdzs for one ID, as cjt runs it (the data module without the year's list, the one
//    achievement, a certificate with 8 units, 15 researchers and 15 committee members, made and saved),
//    beside raw SQLite reading the rows the certificate prints and beside unpacking and repacking the
//    template unchanged (the least any document costs); and as it ran while the year's list was read.
// 2. The two registers of the working year, beside raw SQLite reading the same fields in one statement
//    (the same connection flags, values read in their own types), with the peak memory each run adds,
//    for lists of growing length, so that it shows whether memory grows with the year. For a part of
//    the year (LIMIT) SQLite materializes the list inside the raw statement instead of flattening it,
//    which slows the raw side: the whole year's ratio is the fair one.
//
//   bench_documents [--achievements N] [--keep DIR]

#include "BenchSupport.h"
#include "app/DatabaseFile.h"
#include "app/J_dmA.h"
#include "app/SqlText.h"
#include "app/Statement.h"
#include "documents/DocxPackage.h"
#include "documents/WordActions.h"
#include "documents/WordEngine.h"
#include "tools/DemoData.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void exec(sqlite3 *db, const QString &sql)
{
    execSql(db, sql);
}

// One achievement of `year` with a certificate and full lists.
void certificateFixture(sqlite3 *db, const QString &year)
{
    const QString id = QStringLiteral("BENCH0000000000000000000000000001");
    exec(db, QStringLiteral("insert into Common (ID, 年度, 流水号, 是否删除, 是否鉴定, 成果名称) values "
                            "('%1', '%2', 1, 0, 1, "
                            "'高效节能输电线路智能监测关键技术研究')")
                 .arg(id, year));
    // The technical description a page long, the other texts a few lines each.
    const auto lines = [](int n) {
        QString text;
        for (int i = 0; i < n; ++i)
            text +=
                QStringLiteral("本项目针对输电线路运行监测中存在的问题开展了系统研究，取得了创新成果。\n");
        return SqlText::quoted(text);
    };
    exec(db, QStringLiteral("insert into jdzs (ID, 鉴定证书编号, 成果名称, 鉴定形式, 组织鉴定单位, 鉴定日期, "
                            "鉴定批准日期, 简要技术说明及主要技术性能指标, 推广应用前景与措施, "
                            "主要技术文件目录及来源, 鉴定委员会专家测试报告, 鉴定意见, 主持鉴定单位意见, "
                            "组织鉴定单位意见) values ('%1', '澄科鉴字[%2]第1号', "
                            "'高效节能输电线路智能监测关键技术研究', '1', '澄岭省科学技术厅', '%2-06-01', "
                            "'%2-06-20', %3, %4, %4, %4, %4, '同意。', '批准。')")
                 .arg(id, year, lines(30), lines(4)));
    for (int i = 1; i <= 8; ++i)
        exec(db,
             QStringLiteral(
                 "insert into jdzs_wcdw (ID, 序号, 完成单位名称, 下属机构名称, 邮政编码, 所在省市代码, "
                 "详细通信地址, "
                 "隶属省部, 单位属性) values ('%1', %2, '澄岭省电力科学研究院%2', '输电研究所', '410007', "
                 "'430000', '澄州市电力路%2号', '澄岭省', '1')")
                 .arg(id)
                 .arg(i));
    for (int i = 1; i <= 15; ++i) {
        exec(
            db,
            QStringLiteral(
                "insert into jdzs_ren (ID, 序号, 姓名, 性别, 出生年月, 技术职称, 文化程度, 工作单位, "
                "对成果创造性贡献) values ('%1', %2, '研究人员%2', '男', '1975-03-01', '高级工程师', '硕士', "
                "'澄岭省电力科学研究院', '负责监测系统的设计与实现')")
                .arg(id)
                .arg(i));
        exec(db,
             QStringLiteral("insert into jdzs_jdwyhmd (ID, 序号, 鉴定会职务, 姓名, 工作单位, 所学专业, "
                            "现从事专业, 职称职务) "
                            "values ('%1', %2, '委员', '委员%2', '澄岭大学', '电气工程', '电力系统', '教授')")
                 .arg(id)
                 .arg(i));
    }
}

double fileMs(const std::function<void()> &work)
{
    return bench::timeMs(41, work);
}

void line(const char *what, double ours, const char *baselineName, double baseline)
{
    std::printf("%-46s %10.3f ms   %s %10.3f ms   ratio %5.2f\n", what, ours, baselineName, baseline,
                baseline > 0 ? ours / baseline : 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bench::Options options = bench::options(app.arguments());
    // In memory where the system offers it, so that the figures measure the work and not the disk's
    // flushes (each saved document is synced, which on a busy disk takes longer than the work).
    QTemporaryDir temp(QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/bench_documents-XXXXXX")
                           : QString());
    const QString folder = (options.keep.isEmpty() ? temp.path() : options.keep) + QLatin1Char('/');
    const int year = QDate::currentDate().year();
    const QString dbPath = folder + DatabaseFile::livePath();
    QDir().mkpath(folder + QStringLiteral("data"));
    bench::ensureDemoFile(dbPath, options.achievements, year);
    QFile(folder + WordEngine::markerFileName()).open(QIODevice::WriteOnly);
    const QString certified = QStringLiteral("BENCH0000000000000000000000000001");
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(dbPath).constData(), &db);
        Statement st(db, QStringLiteral("select count(*) from common where ID=?"));
        st.bind(1, certified);
        if (st.step() && st.int64(0) == 0)
            certificateFixture(db, QString::number(year));
        sqlite3_close(db);
    }

    QuietPrompts prompts(true); // messages to stderr, nothing asked
    const QString out = folder + QStringLiteral("out.docx");
    const QString title = QStringLiteral("成鉴通");
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);

    // 2a. The registers' peak memory, each in a process forked before this one has read anything, so
    // that no memory freed by earlier work can hide what a register takes.
    QHash<QString, qint64> peaks;
    {
        const QString yearSql = TJ_dm1(folder, &prompts, title, TJ_dm1::WithoutList{}).YearListSql();
        for (const bool hosted : {true, false})
            for (const int limit : {2000, 10000, 0}) {
                qint64 peak = -1;
                int channel[2];
                if (pipe(channel) == 0) {
                    const pid_t child = fork();
                    if (child == 0) {
                        TJ_dm1 own(folder, &prompts, title, TJ_dm1::WithoutList{});
                        const qint64 before = bench::procStatusKb("VmRSS:");
                        bench::resetPeak();
                        own.aq1->setSql(limit > 0 ? yearSql + QStringLiteral(" limit %1").arg(limit)
                                                  : yearSql);
                        WordActions::produce(
                            own, hosted ? QStringLiteral("zcjdxmb") : QStringLiteral("wtjdxmb"), out);
                        const qint64 grown = bench::procStatusKb("VmHWM:") - before;
                        (void)!write(channel[1], &grown, sizeof grown);
                        _exit(0);
                    }
                    close(channel[1]);
                    if (read(channel[0], &peak, sizeof peak) != sizeof peak)
                        peak = -1;
                    close(channel[0]);
                    waitpid(child, nullptr, 0);
                }
                peaks.insert(QStringLiteral("%1/%2").arg(hosted).arg(limit), peak);
            }
    }

    // 1. cjt doc jdzs for one ID.
    const auto oneCertificate = [&](bool withList) {
        std::unique_ptr<TJ_dm1> dm =
            withList ? std::make_unique<TJ_dm1>(folder, &prompts, title)
                     : std::make_unique<TJ_dm1>(folder, &prompts, title, TJ_dm1::WithoutList{});
        dm->OpenListQuery(QStringLiteral("select * from common where ID=") + SqlText::quoted(certified));
        WordActions::produce(*dm, QStringLiteral("jdzs"), out);
    };
    const double certificate = fileMs([&] { oneCertificate(false); });
    const double rawCertificate = fileMs([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        bench::readAll(db, QStringLiteral("select * from common where ID=?"), {certified});
        for (const char *table : {"jdzs", "jdzs_wcdw", "jdzs_ren", "jdzs_jdwyhmd"})
            bench::readAll(
                db,
                QStringLiteral("select * from %1 where ID=? order by rowid").arg(QString::fromLatin1(table)),
                {certified});
        sqlite3_close(db);
    });
    const QString dotx = TemplateStore::unpack(folder, QStringLiteral("jdzs"));
    const double repack = fileMs([&] { DocxPackage::fromFile(dotx).writeFile(out); });
    const double certificateWithList = bench::timeMs(5, [&] { oneCertificate(true); });
    line("cjt doc jdzs, one ID", certificate, "raw SQLite reading its rows", rawCertificate);
    line("  the same", certificate, "template unpacked+repacked", repack);
    line("  as before, reading the year's list first", certificateWithList, "now", certificate);

    // 2. The registers of the working year, as cjt doc makes them: the list's SQL given, not read.
    TJ_dm1 dm(folder, &prompts, title, TJ_dm1::WithoutList{});
    const QString yearSql = dm.YearListSql();
    int yearCount = 0;
    {
        Statement st(raw, QStringLiteral("select count(*) from (") + yearSql + QLatin1Char(')'));
        if (st.step())
            yearCount = int(st.int64(0));
    }
    const auto registerRun = [&](bool hosted, int limit) {
        dm.aq1->setSql(limit > 0 ? yearSql + QStringLiteral(" limit %1").arg(limit) : yearSql);
        WordActions::produce(dm, hosted ? QStringLiteral("zcjdxmb") : QStringLiteral("wtjdxmb"), out);
    };
    const auto rawRegister = [&](bool hosted, int limit) {
        // The same fields, in one statement over the same rows of the list.
        Statement st(raw,
                     QStringLiteral("select s.组织形式, s.主持鉴定编号, s.委托鉴定编号, s.成果名称, "
                                    "s.申请鉴定单位_单位名称, s.鉴定形式, s.经办人, c.任务来源, "
                                    "c.项目计划编号, (select j.鉴定日期 from jdzs j where j.ID=s.ID order "
                                    "by j.rowid limit 1), (select group_concat(单位名称, '、') from "
                                    "sqb_wcdw w where w.ID=c.ID), (select 内容 from codeb where "
                                    "代码表编号='02' and 编码=c.任务来源) from (") +
                         (limit > 0 ? yearSql + QStringLiteral(" limit %1").arg(limit) : yearSql) +
                         QStringLiteral(") c join sqb s on s.ID=c.ID where s.组织形式=?"));
        st.bind(1, QString::number(hosted ? 1 : 2));
        qint64 n = 0;
        while (st.step())
            n += bench::readRow(st.handle());
        bench::sink = n;
    };
    for (const bool hosted : {true, false}) {
        for (const int limit : {2000, 10000, 0}) {
            const qint64 peak = peaks.value(QStringLiteral("%1/%2").arg(hosted).arg(limit), -1);
            const auto [ours, rawMs] = bench::timePairMs(
                7, [&] { registerRun(hosted, limit); }, [&] { rawRegister(hosted, limit); });
            const int rows =
                int(DocxPackage::fromFile(out).part(QStringLiteral("word/document.xml")).count("<w:tr>")) - 1;
            char what[120];
            std::snprintf(what, sizeof what, "%s register, list of %d: %d rows",
                          hosted ? "hosted" : "entrusted", limit > 0 ? limit : yearCount, rows);
            line(what, ours, "raw SQLite reading", rawMs);
            std::printf("%-46s %10lld KiB beyond the resident set at its start\n",
                        "  peak memory, in a process of its own", static_cast<long long>(peak));
        }
    }
    sqlite3_close(raw);
    return 0;
}
