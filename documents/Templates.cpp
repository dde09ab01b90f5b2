// The correspondence-review form, the entrustment letter and the two registers, and the table of all
// six templates.

#include "Templates.h"

#include "app/AppError.h"

namespace Templates {

using namespace wml;

namespace {

// Used for the label cells of the review form. The paragraph is centred, and its size is left at
// 0, so the table's own font size applies to it.
Para label(const QString &text)
{
    return Para(text).center();
}

// A paragraph that holds nothing but a bookmark, where the value is inserted later. Its alignment
// is left and its size is 0 until the caller changes them.
Para value(const QString &bookmarkName)
{
    return Para() << bookmark(bookmarkName);
}

// The line starts at the first-line indent, which is (indent + valueAt) − valueAt = indent, and
// wrapped lines start at indent + valueAt. With indent 500 and valueAt 2900, the label begins 500
// twips in, and a value that wraps continues at 3400 twips. Each line gets 400 twips above it.
Para coverLine(int indent, int valueAt, const QString &labelText, const QString &bookmarkName)
{
    Para p = Para() << labelText << tab() << bookmark(bookmarkName);
    p.sz(size::sanhao).hanging(indent + valueAt, valueAt).space(400);
    return p;
}

// A one-cell row with no border below, so the box row added after it closes the frame. Its height
// of 500 twips is a minimum because exact stays false.
Row heading(int width, const QString &text)
{
    return Row{{cell(width, Para() << tab() << text).openBelow()}, 500};
}

// A zero fontSize or exactLine leaves the paragraph to the table's size and single spacing. The
// cell is top-aligned and open above, so the heading and this box read as one frame.
Row box(int width, const QString &bookmarkName, int height, int fontSize = 0, int exactLine = 0)
{
    Para p = value(bookmarkName);
    if (fontSize)
        p.sz(fontSize);
    if (exactLine)
        p.exactLine(exactLine);
    return Row{{cell(width, p).top().openAbove()}, height};
}

} // namespace

TemplateDocument reviewTemplate()
{
    TemplateDocument doc(size::xiaosi);
    // mm(25.4) gives 1440 twips and mm(31.75) gives 1800 twips.
    const Section page = Section::a4Portrait(mm(25.4), mm(31.75), mm(25.4), mm(31.75));
    const int W = page.textWidth();

    // Cover page.
    doc.add(Para("科 技 成 果 鉴 定 函 审 表").center().sz(size::yihao).bold().space(2600, 600));
    // Adds a 三号 line of space between the title and the cover lines.
    doc.add(Para().sz(size::sanhao) << tab());
    const int indent = 500, valueAt = 2900;
    // space(1600) replaces the 400 twips that coverLine sets, and also resets the space after to
    // 0.
    doc.add(coverLine(indent, valueAt, QStringLiteral("成 果 名 称："), QStringLiteral("成果名称_fu"))
                .space(1600));
    doc.add(coverLine(indent, valueAt, QStringLiteral("完 成 单 位："), QStringLiteral("完成单位_fu")));
    doc.add(coverLine(indent, valueAt, QStringLiteral("组织鉴定单位："), QStringLiteral("组织鉴定单位_fu")));
    doc.add(coverLine(indent, valueAt, QStringLiteral("送 审 日 期："), QStringLiteral("送审日期")));
    // The cover is a section of its own; the foot lines, indented by two tabs, are at the bottom of its
    // first page, below the cover's lines however many completing units they list.
    Section cover = page;
    // Only the cover section carries these foot lines. The page section used from here on has an
    // empty firstPageFoot.
    cover.firstPageFoot = {
        Para().sz(size::sanhao).indent(1700) << tab() << tab() << "国 家 科 学 技 术 委 员 会",
        (Para().sz(size::sanhao).indent(1700).space(120, 600) << tab() << tab() << "     一 九 九 四 年 制")};
    // Closes the cover section, so everything added after this starts a new section on a new page.
    doc.endSection(cover);

    // The expert and the achievement.
    Table form;
    // Applies to every cell paragraph here that sets no size of its own, which includes all labels
    // and values.
    form.fontSize = size::wuhao;
    // The first five widths sum to 6450, so the last column takes the remainder and each row spans
    // exactly the text width.
    const QList<int> top{1450, 1350, 1100, 1300, 1250, W - 6450};
    // Even positions become labels and odd positions become bookmarks. Each list passed in needs
    // at least six entries, one per width in top.
    const auto pairRow = [&](const QStringList &texts) {
        Row r{{}, 560};
        for (int i = 0; i < top.size(); ++i)
            r.cells << cell(top.at(i), i % 2 ? value(texts.at(i)) : label(texts.at(i)));
        return r;
    };
    form.rows << pairRow({QStringLiteral("函审专家姓名"), QStringLiteral("函审专家姓名"),
                          QStringLiteral("出生年月"), QStringLiteral("出生年月"),
                          QStringLiteral("技术职务  "), QStringLiteral("技术职务")})
              << pairRow({QStringLiteral("文化程度\n（学位）"), QStringLiteral("文化程度学位"),
                          QStringLiteral("所学专业"), QStringLiteral("所学专业"),
                          QStringLiteral("现从事专业"), QStringLiteral("现从事专业")});
    // Six one-character centred paragraphs stack the unit label vertically in the merged first
    // column.
    QList<Para> vertical;
    for (const char *c : {"专", "家", "所", "在", "单", "位"})
        vertical << label(QString::fromUtf8(c));
    // v + l + rest equals W, so every row of this block adds up to the text width.
    const int v = 700, l = 1300, rest = W - v - l;
    // Starts the vertical merge. Each of the next four rows opens with merged(v), whose width is
    // the same v.
    form.rows << Row{{cell(v, vertical).restart(), cell(l, label("单位名称")),
                      cell(rest, value(QStringLiteral("专家所在单位_单位名称")))},
                     560};
    // The three fixed middle cells take 800 + 1500 + 800 = 3100 twips, and the last cell takes
    // rest − 3100. For 隶属省部 the bookmarks are 专家所在单位_隶属省部_代码 and 专家所在单位_隶属省部_名称.
    for (const auto &[name, key] : {std::pair{"隶属省部", "隶属省部"}, std::pair{"所在地区", "所在地区"}})
        form.rows << Row{
            {merged(v), cell(l, label(name)), cell(800, label("代 码")),
             cell(1500, value(QStringLiteral("专家所在单位_%1_代码").arg(QString::fromUtf8(key)))),
             cell(800, label("名 称")),
             cell(rest - 3100, value(QStringLiteral("专家所在单位_%1_名称").arg(QString::fromUtf8(key))))},
            560};
    // Here the fixed cells take 2300 + 1100 = 3400 twips, so the phone cell gets rest − 3400. That
    // cell holds two bookmarks after fixed "1." and "2." prefixes.
    form.rows << Row{
        {merged(v), cell(l, label("邮政编码")), cell(2300, value(QStringLiteral("专家所在单位_邮政编码"))),
         cell(1100, label("联系电话")),
         cell(rest - 3400, Para() << "1." << bookmark(QStringLiteral("专家所在单位_联系电话1")) << "  2."
                                  << bookmark(QStringLiteral("专家所在单位_联系电话2")))},
        560};
    form.rows << Row{
        {merged(v), cell(l, label("通信地址")), cell(rest, value(QStringLiteral("专家所在单位_通信地址")))},
        560};
    // The summary in 五号 type on 13.5-point lines: its 31 lines of up to 37 characters fill the box.
    form.rows << heading(W, QStringLiteral("函 审 成 果 内 容 简 介"))
              << box(W, QStringLiteral("函审成果内容简介1_fu"), 8800, size::wuhao, 270);
    doc.add(form);
    // The summary continues on the next page, in its own table.
    doc.pageBreak();

    Table more;
    more.fontSize = size::wuhao;
    more.rows << heading(W, QStringLiteral("函 审 成 果 内 容 简 介 ( 续 )"))
              << box(W, QStringLiteral("函审成果内容简介2_fu"), 5000, size::wuhao, 270)
              << heading(W, QStringLiteral("技    术    资    料    目    录"))
              << box(W, QStringLiteral("技术资料目录_fu"), 2800)
              << heading(W, QStringLiteral("函      审      意      见"))
              << box(W, QStringLiteral("函审意见"), 3300);
    // Open above, so the signature lines sit inside the opinion box. Bottom alignment holds them
    // at its foot within the 1100-twip row.
    Cell signature =
        cell(W, {Para("函审专家签字：").indent(4200).sz(size::xiaosi),
                 Para("年        月        日").right().rightIndent(240).sz(size::xiaosi).space(360, 120)})
            .openAbove();
    signature.valign = VAlign::Bottom;
    more.rows << Row{{signature}, 1100};
    doc.add(more);
    doc.endSection(page);
    return doc;
}

TemplateDocument entrustmentTemplate()
{
    TemplateDocument doc(size::xiaosi);
    // mm(31.7) rounds to 1797 twips and mm(25.4) to 1440 twips.
    const Section page = Section::a3Landscape(mm(31.7), mm(25.4), mm(31.7), mm(25.4));
    const int W = page.textWidth();
    const int stubWidth = 6300, gapWidth = 1000;

    // The stub (存根): each label on its line(s), each value on the line below.
    QList<Para> stub{Para("澄岭省科学技术厅").center().sz(size::sanhao).bold().space(240),
                     Para("科技成果鉴定委托书").center().sz(size::sanhao).bold().space(120),
                     Para(),
                     Para(),
                     value(QStringLiteral("澄科鉴委字")).center().sz(size::sihao),
                     Para("（存根）").right().sz(size::sihao).space(0, 240)};
    // Only the first label line of an item gets 200 twips above it. The bookmark paragraph
    // follows, indented 560 twips.
    const auto item = [&](const QStringList &labels, const QString &field) {
        for (int i = 0; i < labels.size(); ++i)
            stub << Para(labels.at(i)).sz(size::sihao).bold().space(i == 0 ? 200 : 0);
        stub << value(field).sz(size::sihao).indent(560);
    };
    item({QStringLiteral("项目名称")}, QStringLiteral("项目名称"));
    item({QStringLiteral("任务来源")}, QStringLiteral("任务来源"));
    item({QStringLiteral("计划类别及"), QStringLiteral("编号")}, QStringLiteral("计划类别及编号"));
    item({QStringLiteral("起止时间")}, QStringLiteral("起始时间"));
    stub << Para("至").sz(size::sihao).indent(560)
         << value(QStringLiteral("终止时间")).sz(size::sihao).indent(560);
    item({QStringLiteral("项目承担"), QStringLiteral("单位")}, QStringLiteral("项目承担单位"));
    item({QStringLiteral("受委托鉴定"), QStringLiteral("单位")}, QStringLiteral("受委托鉴定单位"));
    item({QStringLiteral("委托单位"), QStringLiteral("经办人")}, QStringLiteral("委托单位经办人"));
    item({QStringLiteral("委托单位"), QStringLiteral("审批人")}, QStringLiteral("委托单位审批人"));
    item({QStringLiteral("委托日期")}, QStringLiteral("委托日期"));

    // The cutting gap between stub and letter.
    QList<Para> gap;
    for (int i = 0; i < 12; ++i)
        gap << Para();

    // The letter.
    const QList<Para> letter{
        Para("澄岭省科学技术厅").center().sz(size::yihao).bold().space(1200),
        Para("科技成果鉴定委托书").center().sz(size::yihao).bold().space(360),
        value(QStringLiteral("澄科鉴委字_fu")).center().sz(size::sanhao).space(480),
        (value(QStringLiteral("受委托鉴定单位_fu")) << "：").sz(size::sanhao).space(1200).lineMultiple(2),
        (Para("    ") << bookmark(QStringLiteral("项目名称_fu1"))).sz(size::sanhao).lineMultiple(2),
        (Para("系")
         << bookmark(QStringLiteral("任务来源_fu1"))
         << "科学技术研究项目，请你们对该项目的完成情况及鉴定资料进行全面认真的审查，如确已具备鉴定条件，"
            "可组织有关单位的同行专家进行鉴定。鉴定后，将技术鉴定证书（二份）和技术资料（一套）报省科技厅"
            "基础研究与科技成果管理处。")
            .sz(size::sanhao)
            .lineMultiple(2)
            .align(Align::Both),
        value(QStringLiteral("委托日期_fu")).right().sz(size::sanhao).space(4800).indent(0, 0)};

    Table sheet;
    // The sheet only lays out the stub, the gap and the letter side by side, so it has no borders.
    sheet.borders = false;
    sheet.fontSize = size::xiaosi;
    Cell stubCell = cell(stubWidth, stub).top();
    Cell gapCell = cell(gapWidth, gap).top();
    Cell letterCell = cell(W - stubWidth - gapWidth, letter).top();
    // A single row whose minimum height is 400 twips less than the page's text height.
    sheet.rows << Row{{stubCell, gapCell, letterCell}, page.textHeight() - 400};
    doc.add(sheet);
    doc.endSection(page);
    return doc;
}

TemplateDocument registerTemplate(bool hosted)
{
    TemplateDocument doc(size::wuhao);
    const Section page = Section::a4Landscape(mm(31.7), mm(25.4), mm(31.7), mm(25.4));
    const int W = page.textWidth();
    // hosted only chooses between the two titles, 主持 or 委托.
    doc.add(Para(hosted ? "澄  岭  省  科  技  成  果  主  持  鉴  定  项  目  登  记  表"
                        : "澄  岭  省  科  技  成  果  委  托  鉴  定  项  目  登  记  表")
                .center()
                .sz(size::sanhao)
                .bold()
                .space(0, 360));
    // The first seven widths sum to 12300, so the last column takes W − 12300.
    const QList<int> widths{650, 2600, 2500, 2100, 2000, 1150, 1300, W - 12300};
    doc.add(childList(widths,
                      oneLineEach("编号|项    目    名    称|主要完成单位|项目来源及计划编号|"
                                  "申请鉴定单位|鉴定形式|鉴定日期|责任人"),
                      widths, QStringLiteral("开始"), 600, 500));
    doc.endSection(page);
    return doc;
}

// The order here is also the order of titles in title(), which looks up a title by its index in
// this list. Both lists must change together.
QStringList names()
{
    return {QStringLiteral("sqb"), QStringLiteral("jdzs"),    QStringLiteral("hsb"),
            QStringLiteral("wts"), QStringLiteral("zcjdxmb"), QStringLiteral("wtjdxmb")};
}

TemplateDocument build(const QString &name)
{
    // Names match regardless of case.
    const QString n = name.toLower();
    if (n == QLatin1String("sqb"))
        return applicationTemplate();
    if (n == QLatin1String("jdzs"))
        return certificateTemplate();
    if (n == QLatin1String("hsb"))
        return reviewTemplate();
    if (n == QLatin1String("wts"))
        return entrustmentTemplate();
    // Both registers share one builder, and hosted is true only for zcjdxmb.
    if (n == QLatin1String("zcjdxmb") || n == QLatin1String("wtjdxmb"))
        return registerTemplate(n == QLatin1String("zcjdxmb"));
    throw AppError(QStringLiteral("没有名为“%1”的文档模板。").arg(name));
}

QString title(const QString &name)
{
    static const QStringList titles{QStringLiteral("科技成果鉴定申请表"),
                                    QStringLiteral("科学技术成果鉴定证书"),
                                    QStringLiteral("科技成果鉴定函审表"),
                                    QStringLiteral("科技成果鉴定委托书"),
                                    QStringLiteral("澄岭省科技成果主持鉴定项目登记表"),
                                    QStringLiteral("澄岭省科技成果委托鉴定项目登记表")};
    // Unknown names throw here, as they do in build.
    const qsizetype i = names().indexOf(name.toLower());
    if (i < 0)
        throw AppError(QStringLiteral("没有名为“%1”的文档模板。").arg(name));
    return titles.at(i);
}

QByteArray dotx(const QString &name)
{
    // An unknown name makes build throw before title is ever reached.
    return build(name).toDotx(title(name));
}

} // namespace Templates
