// Benchmarks of the Word documents. Nothing is asserted.
//
// 1. A certificate with 8 units, 15 researchers and 15 committee members, made and saved, beside
//    unpacking and repacking the same template unchanged (the least any document costs).
// 2. The register of hosted appraisals over a working year of 4,000 achievements (about 2,000 rows),
//    beside the list query itself and beside raw SQLite reading the same fields in one statement.
//
//   bench_documents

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
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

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
    // In memory where the system offers it, so that the figures measure the work and not the disk's
    // flushes (each saved document is synced, which on a busy disk takes longer than the work).
    QTemporaryDir temp(QDir(QStringLiteral("/dev/shm")).exists()
                           ? QStringLiteral("/dev/shm/bench_documents-XXXXXX")
                           : QString());
    const QString folder = temp.path() + QLatin1Char('/');
    const int year = QDate::currentDate().year();
    const QString dbPath = folder + DatabaseFile::livePath();
    QDir().mkpath(folder + QStringLiteral("data"));
    DatabaseFile::create(dbPath, DatabaseFile::programPassword());
    QFile(folder + WordEngine::markerFileName()).open(QIODevice::WriteOnly);
    {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(dbPath).constData(), &db);
        certificateFixture(db, QString::number(year));
        sqlite3_close(db);
        const DemoData::Summary s = DemoData::fillFile(dbPath, {4000, year, year, 20261212});
        std::printf("demo year %d: %d achievements (%lld rows)\n", year, s.achievements,
                    static_cast<long long>(s.rows));
    }

    QuietPrompts prompts(true); // messages to stderr, nothing asked
    TJ_dm1 dm(folder, &prompts, QStringLiteral("成鉴通"));
    const QString out = folder + QStringLiteral("out.docx");

    // 1. The certificate.
    dm.OpenListQuery(QStringLiteral("select * from common where ID='BENCH0000000000000000000000000001'"));
    const double certificate = fileMs([&] { WordActions::produce(dm, QStringLiteral("jdzs"), out); });
    const QString dotx = TemplateStore::unpack(folder, QStringLiteral("jdzs"));
    const double repack = fileMs([&] { DocxPackage::fromFile(dotx).writeFile(out); });
    line("certificate, 8 units, 15 + 15 people", certificate, "template unpacked+repacked", repack);

    // 2. The register of hosted appraisals over the working year.
    const double listQuery = bench::timeMs(5, [&] { dm.OpenListQuery(dm.YearListSql()); });
    int rows = 0;
    const double hosted = bench::timeMs(3, [&] {
        dm.OpenListQuery(dm.YearListSql());
        WordActions::produce(dm, QStringLiteral("zcjdxmb"), out);
    });
    {
        const DocxPackage p = DocxPackage::fromFile(out);
        rows = int(p.part(QStringLiteral("word/document.xml")).count("<w:tr>")) - 1;
    }
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const double rawRead = bench::timeMs(3, [&] {
        Statement st(
            raw,
            QStringLiteral(
                "select sqb.主持鉴定编号, sqb.成果名称, (select group_concat(单位名称, '、') from sqb_wcdw "
                "where sqb_wcdw.ID=c.ID), (select 内容 from codeb where 代码表编号='02' and "
                "编码=c.任务来源), "
                "c.项目计划编号, sqb.申请鉴定单位_单位名称, sqb.鉴定形式, (select 鉴定日期 from jdzs where "
                "jdzs.ID=c.ID), sqb.经办人 from common c join sqb on sqb.ID=c.ID where c.年度=? and "
                "c.是否删除<>true and sqb.组织形式='1'"));
        st.bind(1, QString::number(year));
        qint64 n = 0;
        while (st.step())
            n += st.text(1).size();
        bench::sink = n;
    });
    sqlite3_close(raw);
    std::printf("hosted register: %d rows from a list of %d\n", rows, dm.aq1->recordCount());
    line("hosted register beyond the list query", hosted - listQuery, "raw SQLite reading", rawRead);
    line("the list query itself", listQuery, "", 0);
    return 0;
}
