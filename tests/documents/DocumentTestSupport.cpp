#include "DocumentTestSupport.h"

#include "app/AppError.h"
#include "app/SqlText.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <cstring>

namespace {

bool is(pugi::xml_node n, const char *name)
{
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

// The text of a node's runs: w:t, w:br as "\n", w:tab as "\t".
void collectText(pugi::xml_node n, QString &out)
{
    if (is(n, "w:t"))
        out += QString::fromUtf8(n.text().get());
    else if (is(n, "w:br"))
        out += QLatin1Char('\n');
    else if (is(n, "w:tab") && is(n.parent(), "w:r"))
        out += QLatin1Char('\t');
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (!is(c, "w:pPr") && !is(c, "w:rPr"))
            collectText(c, out);
}

QString textOf(pugi::xml_node n)
{
    QString s;
    collectText(n, s);
    return s;
}

} // namespace

DocxInspect::DocxInspect(const QString &path)
    : DocxInspect([&] {
          QFile f(path);
          if (!f.open(QIODevice::ReadOnly))
              throw AppError(QStringLiteral("cannot read ") + path);
          return f.readAll();
      }())
{
}

DocxInspect::DocxInspect(const QByteArray &bytes)
    : m_package(DocxPackage::fromBytes(bytes)), m_xml(std::make_shared<pugi::xml_document>())
{
    const QByteArray main = m_package.part(QStringLiteral("word/document.xml"));
    if (!m_xml->load_buffer(main.constData(), size_t(main.size()),
                            pugi::parse_default | pugi::parse_ws_pcdata))
        throw AppError(QStringLiteral("document.xml is not XML"));
}

QStringList DocxInspect::bookmarkNames() const
{
    QStringList names;
    for (const pugi::xpath_node &n : m_xml->select_nodes("//w:bookmarkStart"))
        names << QString::fromUtf8(n.node().attribute("w:name").value());
    return names;
}

pugi::xml_node DocxInspect::bookmarkStart(const QString &name) const
{
    for (const pugi::xpath_node &n : m_xml->select_nodes("//w:bookmarkStart"))
        if (QString::fromUtf8(n.node().attribute("w:name").value()) == name)
            return n.node();
    throw AppError(QStringLiteral("no bookmark ") + name);
}

QString DocxInspect::bookmarkText(const QString &name) const
{
    const pugi::xml_node start = bookmarkStart(name);
    QString out;
    for (pugi::xml_node n = start.next_sibling(); n; n = n.next_sibling()) {
        if (is(n, "w:bookmarkEnd") &&
            std::strcmp(n.attribute("w:id").value(), start.attribute("w:id").value()) == 0)
            break;
        collectText(n, out);
    }
    return out;
}

bool DocxInspect::bookmarkUnderlined(const QString &name) const
{
    const pugi::xml_node start = bookmarkStart(name);
    int runs = 0;
    for (pugi::xml_node n = start.next_sibling(); n && !is(n, "w:bookmarkEnd"); n = n.next_sibling()) {
        if (!is(n, "w:r"))
            continue;
        ++runs;
        if (std::strcmp(n.child("w:rPr").child("w:u").attribute("w:val").value(), "single") != 0)
            return false;
    }
    return runs > 0;
}

QList<QStringList> DocxInspect::tableOf(const QString &bookmark) const
{
    pugi::xml_node tbl = bookmarkStart(bookmark);
    while (tbl && !is(tbl, "w:tbl"))
        tbl = tbl.parent();
    QList<QStringList> rows;
    for (pugi::xml_node tr = tbl.child("w:tr"); tr; tr = tr.next_sibling("w:tr")) {
        QStringList cells;
        for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
            cells << textOf(tc);
        rows << cells;
    }
    return rows;
}

QString DocxInspect::allText() const
{
    QStringList paragraphs;
    for (const pugi::xpath_node &p : m_xml->select_nodes("//w:p"))
        paragraphs << textOf(p.node());
    return paragraphs.join(QLatin1Char('\n'));
}

bool DocxInspect::everyRunHasEastAsianFont() const
{
    for (const pugi::xpath_node &r : m_xml->select_nodes("//w:r"))
        if (!*r.node().child("w:rPr").child("w:rFonts").attribute("w:eastAsia").value())
            return false;
    return true;
}

QList<DocxInspect::Page> DocxInspect::sections() const
{
    QList<Page> pages;
    for (const pugi::xpath_node &s : m_xml->select_nodes("//w:sectPr")) {
        const pugi::xml_node size = s.node().child("w:pgSz");
        const pugi::xml_node mar = s.node().child("w:pgMar");
        pages << Page{size.attribute("w:w").as_int(),
                      size.attribute("w:h").as_int(),
                      std::strcmp(size.attribute("w:orient").value(), "landscape") == 0,
                      mar.attribute("w:top").as_int(),
                      mar.attribute("w:right").as_int(),
                      mar.attribute("w:bottom").as_int(),
                      mar.attribute("w:left").as_int()};
    }
    return pages;
}

QString DocxInspect::coreProperty(const char *element) const
{
    pugi::xml_document core;
    const QByteArray bytes = m_package.part(QStringLiteral("docProps/core.xml"));
    core.load_buffer(bytes.constData(), size_t(bytes.size()));
    return QString::fromUtf8(core.child("cp:coreProperties").child(element).text().get());
}

namespace Fixture {

void insert(const TestProgramFolder &folder, const QString &table, const QVariantMap &values)
{
    QStringList columns, literals;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        literals << (it.value().isValid() ? SqlText::quoted(it.value().toString()) : QStringLiteral("null"));
    }
    folder.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, columns.join(QLatin1Char(',')), literals.join(QLatin1Char(','))));
}

void achievement(const TestProgramFolder &folder, const QString &id, const QString &year, int serial,
                 const QVariantMap &more)
{
    QVariantMap v{{QStringLiteral("ID"), id},
                  {QStringLiteral("年度"), year},
                  {QStringLiteral("流水号"), serial},
                  {QStringLiteral("是否删除"), 0},
                  {QStringLiteral("是否鉴定"), 0}};
    v.insert(more);
    insert(folder, QStringLiteral("Common"), v);
}

void children(const TestProgramFolder &folder, const QString &table, const QString &id, int n,
              const std::function<QVariantMap(int)> &make)
{
    for (int i = 1; i <= n; ++i) {
        QVariantMap v = make(i);
        v.insert(QStringLiteral("ID"), id);
        v.insert(QStringLiteral("序号"), i);
        insert(folder, table, v);
    }
}

QString numbered(const QString &prefix, int n, const QString &separator)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << prefix + QString::number(i);
    return lines.join(separator);
}

static QVariantMap person(int i)
{
    return {{QStringLiteral("姓名"), QStringLiteral("人员%1").arg(i)},
            {QStringLiteral("性别"), QStringLiteral("男")},
            {QStringLiteral("出生年月"), QStringLiteral("1970-0%1-01").arg(i % 9 + 1)},
            {QStringLiteral("技术职称"), QStringLiteral("研究员")},
            {QStringLiteral("工作单位"), QStringLiteral("澄岭省农业科学院")},
            {QStringLiteral("对成果创造性贡献"), QStringLiteral("主持")}};
}

// One achievement with every document filled in.
void completeAchievement(const TestProgramFolder &f, const QString &id)
{
    Fixture::achievement(f, id, QStringLiteral("2005"), 1,
                         {{QStringLiteral("成果名称"), QStringLiteral("水稻育种")}});
    Fixture::insert(
        f, QStringLiteral("sqb"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("成果名称"), QStringLiteral("水稻<分子>育种&推广")},
         {QStringLiteral("研究起始时间"), QStringLiteral("2003-01-05")},
         {QStringLiteral("研究终止时间"), QStringLiteral("2004-12-31")},
         {QStringLiteral("申请鉴定单位_单位名称"), QStringLiteral("澄岭省农业科学院")},
         {QStringLiteral("申请鉴定单位_隶属省部_代码"), QStringLiteral("430000")},
         {QStringLiteral("申请鉴定单位_隶属省部_名称"), QStringLiteral("澄岭省")},
         {QStringLiteral("申请鉴定单位_所在地区_代码"), QStringLiteral("430100")},
         {QStringLiteral("申请鉴定单位_所在地区_名称"), QStringLiteral("澄州市")},
         {QStringLiteral("申请鉴定单位_单位属性"), QStringLiteral("1")},
         {QStringLiteral("申请鉴定单位_联系人"), QStringLiteral("王建国")},
         {QStringLiteral("申请鉴定单位_邮政编码"), QStringLiteral("010010")},
         {QStringLiteral("申请鉴定单位_联系电话1"), QStringLiteral("0731-1234567")},
         {QStringLiteral("申请鉴定单位_通信地址"), QStringLiteral("澄州市农科路1号")},
         {QStringLiteral("任务来源"), QStringLiteral("03")},
         {QStringLiteral("成果有无密级"), QStringLiteral("0")},
         {QStringLiteral("申请鉴定日期"), QStringLiteral("2005-03-01")},
         {QStringLiteral("申请组织鉴定单位"), QStringLiteral("澄岭省科学技术厅")},
         {QStringLiteral("组织鉴定单位受理日期"), QStringLiteral("2005-03-05")},
         {QStringLiteral("经办人"), QStringLiteral("李明")},
         {QStringLiteral("内容简介"), numbered(QStringLiteral("简介第"), 32, QStringLiteral("\r\n"))},
         {QStringLiteral("技术资料目录"), QStringLiteral("1. 研究报告\n2. 查新报告")},
         {QStringLiteral("申请鉴定单位意见"), QStringLiteral("同意申请。")},
         {QStringLiteral("主管业务部门意见"), QStringLiteral("同意。")},
         {QStringLiteral("任务下达单位意见"), QStringLiteral("同意鉴定。")},
         {QStringLiteral("组织鉴定单位意见"), QStringLiteral("同意组织鉴定。")},
         {QStringLiteral("申请鉴定单位意见领导签字"), QStringLiteral("不出现")},
         {QStringLiteral("鉴定形式"), QStringLiteral(" 2 ")},
         {QStringLiteral("组织形式"), QStringLiteral("1")},
         {QStringLiteral("主持鉴定编号"), 3}});
    Fixture::children(f, QStringLiteral("sqb_wcdw"), id, 2, [](int i) {
        return QVariantMap{{QStringLiteral("单位名称"),
                            i == 1 ? QStringLiteral("澄岭省农业科学院") : QStringLiteral("澄岭大学")}};
    });
    Fixture::children(f, QStringLiteral("sqb_ren"), id, 5, person);
    Fixture::insert(f, QStringLiteral("jdzs"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("鉴定证书编号"), QStringLiteral("澄科鉴字[2005]第3号")},
                     {QStringLiteral("成果名称"), QStringLiteral("水稻育种")},
                     {QStringLiteral("鉴定形式"), QStringLiteral("2")},
                     {QStringLiteral("组织鉴定单位"), QStringLiteral("澄岭省科学技术厅")},
                     {QStringLiteral("鉴定日期"), QStringLiteral("2005-06-01")},
                     {QStringLiteral("鉴定批准日期"), QStringLiteral("2005-06-20")},
                     {QStringLiteral("成果水平"), QStringLiteral("1")},
                     {QStringLiteral("简要技术说明及主要技术性能指标"),
                      numbered(QStringLiteral("指标"), 40, QStringLiteral("\n"))},
                     {QStringLiteral("推广应用前景与措施"), QStringLiteral("前景广阔。")},
                     {QStringLiteral("主要技术文件目录及来源"), QStringLiteral("研究报告")},
                     {QStringLiteral("鉴定委员会专家测试报告"), QStringLiteral("测试合格。")},
                     {QStringLiteral("鉴定意见"), QStringLiteral("同意通过鉴定。")},
                     {QStringLiteral("鉴定意见_鉴定委员会主任"), QStringLiteral("不出现")},
                     {QStringLiteral("主持鉴定单位意见"), QStringLiteral("同意。")},
                     {QStringLiteral("组织鉴定单位意见"), QStringLiteral("批准。")}});
    Fixture::children(f, QStringLiteral("jdzs_wcdw"), id, 2, [](int i) {
        return QVariantMap{{QStringLiteral("完成单位名称"), QStringLiteral("完成单位%1").arg(i)}};
    });
    Fixture::insert(
        f, QStringLiteral("hsb"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("成果名称"), QStringLiteral("水稻育种（函审）")},
         {QStringLiteral("组织鉴定单位"), QStringLiteral("澄岭省科学技术厅")},
         {QStringLiteral("函审成果内容简介"), numbered(QStringLiteral("函审第"), 31, QStringLiteral("\n"))},
         {QStringLiteral("技术资料目录"), QStringLiteral("研究报告")}});
    Fixture::children(f, QStringLiteral("hsb_wcdw"), id, 1, [](int) {
        return QVariantMap{{QStringLiteral("单位名称"), QStringLiteral("澄岭大学")}};
    });
    Fixture::children(f, QStringLiteral("hsb_hszj"), id, 3, [](int i) {
        return QVariantMap{{QStringLiteral("送审日期"), QStringLiteral("2005-04-0%1").arg(i)},
                           {QStringLiteral("函审专家姓名"), QStringLiteral("专家%1").arg(i)},
                           {QStringLiteral("出生年月"), QStringLiteral("1960-05-01")},
                           {QStringLiteral("技术职务"), QStringLiteral("教授")},
                           {QStringLiteral("专家所在单位_单位名称"), QStringLiteral("澄岭大学")},
                           {QStringLiteral("专家所在单位_联系电话1"), QStringLiteral("8888-%1").arg(i)},
                           {QStringLiteral("专家所在单位_联系电话2"), QStringLiteral("9999-%1").arg(i)},
                           {QStringLiteral("函审意见"), QStringLiteral("专家%1的意见").arg(i)},
                           {QStringLiteral("函审意见_日期"), QStringLiteral("2005-05-01")}};
    });
    Fixture::insert(f, QStringLiteral("wts"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("澄科鉴委字"), QStringLiteral("澄科鉴委字[2005]第7号")},
                     {QStringLiteral("项目名称"), QStringLiteral("水稻育种")},
                     {QStringLiteral("任务来源"), QStringLiteral("03")},
                     {QStringLiteral("计划类别及编号"), QStringLiteral("CL-2005-001")},
                     {QStringLiteral("起始时间"), QStringLiteral("2003-01-05")},
                     {QStringLiteral("终止时间"), QStringLiteral("2004-12-31")},
                     {QStringLiteral("项目承担单位"), QStringLiteral("澄岭省农业科学院")},
                     {QStringLiteral("受委托鉴定单位"), QStringLiteral("澄岭省农业厅")},
                     {QStringLiteral("委托单位经办人"), QStringLiteral("李明")},
                     {QStringLiteral("委托单位审批人"), QStringLiteral("张强")},
                     {QStringLiteral("委托日期"), QStringLiteral("2005-03-05")}});
}

void addMarker(const TestProgramFolder &folder)
{
    QFile f(folder.path() + QStringLiteral("templates.res"));
    f.open(QIODevice::WriteOnly);
}

} // namespace Fixture
