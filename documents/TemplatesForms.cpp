// The two large forms: the appraisal application form and the appraisal certificate, each with its
// standard filling instructions.

#include "Templates.h"

namespace Templates {

using namespace wml;

namespace {

// Builds a numbered item from a UTF-8 literal. The number is part of the text itself ("1、…"), so
// the list's order is the only thing that keeps the numbering in sequence.
Instruction item(const char *text)
{
    return {Instruction::Item, QString::fromUtf8(text)};
}
// Builds a sub-item such as "（1）…". addInstructions indents it to the text of the item it follows.
Instruction sub(const char *text)
{
    return {Instruction::SubItem, QString::fromUtf8(text)};
}

// A centred label, as the fixed texts of the form tables are.
Para label(const QString &text)
{
    // Used for every fixed text in the form tables and for each line of a child list's headings,
    // so all of them are centred alike.
    return Para(text).center();
}

// A heading row of a one-cell table: the title of the box below it.
Row headingRow(int width, const QString &text)
{
    // The title is centred, 四号 and bold, in a row 600 high. headingRow is shared by both forms'
    // one-column boxes.
    return Row{{cell(width, Para(text).center().sz(size::sihao).bold())}, 600};
}

// A box of free text holding one bookmark, written from the top left.
Row textRow(int width, const QString &bookmarkName, int height, bool fixedLines = false)
{
    // The paragraph holds nothing but the bookmark, so the box shows only what is filled in at
    // that bookmark.
    Para p = Para() << bookmark(bookmarkName);
    // A fixed line height makes the number of lines that fit the box independent of the font's own
    // line height. The split summary text depends on this.
    if (fixedLines)
        p.exactLine(312); // 31 lines of the split text and its final break fit the box
    // Top alignment makes filled text begin at the box's upper edge rather than float in the
    // middle of a tall row.
    Cell c = cell(width, p).top();
    return Row{{c}, height};
}

// A signature line below a box of text, inside the same frame.
Row signatureRow(int width, const QList<Para> &lines, int height = 900)
{
    // With no border above, the signature row continues the box above it as one frame. Bottom
    // alignment puts the lines at the frame's foot.
    Cell c = cell(width, lines).openAbove();
    c.valign = VAlign::Bottom;
    return Row{{c}, height};
}

// Only the rows and the 小四 size are set. Callers may pass no rows and append them later, as the
// opinions table does.
Table oneColumn(const QList<Row> &rows)
{
    Table t;
    t.rows = rows;
    t.fontSize = size::xiaosi;
    return t;
}

// A cover line: the label, a tab to the value column and the value's bookmark; lines a value wraps onto
// begin at the value column too.
Para coverLine(int indent, int valueAt, const QString &labelText, const QString &bookmarkName)
{
    // The label and the bookmark are separated by a tab, so the value starts at the value column
    // whatever the label's length.
    Para p = Para() << labelText << tab() << bookmark(bookmarkName);
    // The left indent is indent + valueAt, and the first line hangs back by valueAt. With the
    // application's 300 and 3700, the label starts at 300 and wrapped value lines start at 4000. A
    // space of 360 separates each cover line from the one above.
    p.sz(size::sanhao).hanging(indent + valueAt, valueAt).space(360);
    return p;
}

// A cover is a section of its own whose first page carries the two foot lines: at the bottom of the
// page, below the cover's lines however many completing units they list.
Section coverSection(Section page)
{
    // The foot is set on a copy, because the Section is taken by value. The caller's page, reused
    // for later sections, keeps no foot lines.
    page.firstPageFoot = {Para("国家科学技术委员会").center().sz(size::sanhao),
                          Para("一九九四年制").center().sz(size::sanhao).space(120, 600)};
    return page;
}

// A cover line whose value is followed by a mark that must stay whole ("（盖章）"): a row without
// borders, the line in the first cell and the mark at the foot of the second, so that a long value wraps
// inside its column and the mark stands beside its last line. Inline, a word processor may break the mark
// itself after a long name ("（盖" / "章）"); Chinese text breaks between any two characters.
Table markedCoverLine(const Para &line, const char *mark, int width)
{
    // The mark's cell is subtracted from the given width. The line's cell therefore gets width −
    // 1500 and the row keeps the full text width.
    const int markWidth = 1500; // four characters of 三号 and some room
    Para m = Para(mark).sz(size::sanhao);
    // The mark is given the same space before as the line. Together with bottom alignment, this
    // keeps the mark level with the value's last line.
    m.spaceBefore = line.spaceBefore;
    Cell markCell = cell(markWidth, m);
    markCell.valign = VAlign::Bottom;
    Table t;
    // With no borders and no cell margin, the line's indents are measured from the same edge as
    // the unframed cover lines above and below, so the columns line up.
    t.borders = false;
    t.cellMargin = 0;
    // Top alignment keeps the label on the first line of a value that wraps onto several lines.
    t.rows << Row{{cell(width - markWidth, line).top(), markCell}};
    return t;
}

} // namespace

// A child list: a heading row (each heading one or more lines) and one empty data row, whose first
// cell holds the bookmark from which the list is filled. The data row may split heading columns.
Table childList(const QList<int> &headingWidths, const QList<QStringList> &headings,
                const QList<int> &dataWidths, const QString &bookmarkName, int headingHeight, int rowHeight,
                bool keptWithNote)
{
    // Child lists are 五号 throughout, smaller than the 小四 of the form tables.
    Table t;
    t.fontSize = size::wuhao;
    t.cellPadding = 40; // a name or address that wraps keeps clear of the row's lines
    Row heading{{}, headingHeight, false, true};
    // headings.at(i) is read for each width, so headings needs at least as many entries as
    // headingWidths. Each entry becomes one centred paragraph per heading line.
    for (int i = 0; i < headingWidths.size(); ++i) {
        QList<Para> lines;
        for (const QString &text : headings.at(i))
            lines << label(text);
        heading.cells << cell(headingWidths.at(i), lines);
    }
    // Only one data row is authored. The list grows when it is filled, and each added row follows
    // this row's height and cells.
    Row data{{}, rowHeight};
    // The data widths need not match the heading widths one for one. Only cell 0 carries the
    // bookmark. keepWithNext is set on every cell, so a kept list holds its last row to the note
    // below.
    for (int i = 0; i < dataWidths.size(); ++i)
        data.cells << cell(
            dataWidths.at(i),
            (i == 0 ? Para() << bookmark(bookmarkName) : Para()).listCell().keepWithNext(keptWithNote));
    t.rows << heading << data;
    return t;
}

// "a|b" gives {{"a"},{"b"}}. An empty string still gives one empty heading, because split returns
// one element.
QList<QStringList> oneLineEach(const char *headings)
{
    QList<QStringList> out;
    for (const QString &t : QString::fromUtf8(headings).split(QLatin1Char('|')))
        out << QStringList{t};
    return out;
}

// The heading is centred, 三号 and bold, with 360 after it. The paragraphs follow in list order at
// the caller's size and line spacing.
void addInstructions(TemplateDocument &doc, const QString &heading, const QList<Instruction> &items,
                     int fontSize, double lineSpacing)
{
    doc.add(Para(heading).center().sz(size::sanhao).bold().space(0, 360));
    for (const Instruction &i : items) {
        Para p(i.text);
        // Align::Both justifies each instruction across the full width.
        p.sz(fontSize).lineMultiple(lineSpacing).align(Align::Both);
        // An item hangs: its text sits at 420 and the first line starts back at the margin, so the
        // number stands out. Sub-items and continued paragraphs use indent(420, …) and differ only
        // in the second argument, 0 for a sub-item and 420 for a continued paragraph.
        if (i.kind == Instruction::Item)
            p.hanging(420, 420);
        else
            p.indent(420, i.kind == Instruction::SubItem ? 0 : 420);
        doc.add(p);
    }
}

// Twenty-two numbered items, and the sub-items of items 11 and 15, in printed order.
// applicationTemplate prints them at 五号 with 1.1 line spacing.
QList<Instruction> applicationInstructions()
{
    // clang-format off
    return {
        item("1、《科技成果鉴定申请表》：本表规格为标准A4纸，竖表。必须打印或铅印，字体为4号字。"),
        item("2、成果名称：由成果完成单位填写。"),
        item("3、完成单位：指承担该项目主要研制任务的单位。有二个以上单位共同完成时，原则按计划任务书或技术合同中研制单位的顺序由第一完成单位填写，如有变化，填写前，完成单位必须协商一致。"),
        item("4、申请鉴定单位：由成果完成单位填写，名称必须与单位公章完全一致。二个以上单位完成的，原则由计划任务书或合同书中第一承担单位提出申请，如有变化，在提出申请鉴定之前，各完成单位必须协商一致。"),
        item("5、申请鉴定日期：由成果完成单位填写，并以申请鉴定单位盖章日期为准。"),
        item("6、申请组织鉴定单位：指向有组织鉴定权，并向其提出鉴定申请的单位，由成果完成单位填写。"),
        item("7、组织鉴定单位受理日期：指申请鉴定单位将本鉴定申请表送达申请组织鉴定单位的日期。由经办人填写并签字。"),
        item("8、申请表中的“科技成果名称”必须填写全称，并与封面上的科技成果名称完全一致。"),
        item("9、研究起始时间：是指该项目成果开始研究或开发的时间，应以计划任务书或合同、协议书上的时间为准。"),
        item("10、研究终止时间：是指该成果最终完成的时间为准。"),
        item("11、申请鉴定单位："),
        sub("（1）单位名称：即封面上的申请鉴定单位。"),
        sub("（2）隶属省部：指申请鉴定单位的行政隶属关系属于哪个地方或部门，如果本单位有双重隶属关系，请按本单位最主要的隶属关系填写。隶属省部的名称由申请鉴定单位填写，代码由申请组织鉴定单位按照“省、自治区、直辖市名称与代码；国务院各部、委、局及其机构名称与代码”填写。"),
        sub("（3）所在地区：是指鉴定申请单位所在的省、自治区、直辖市，地区名称由申请鉴定单位填写，代码由申请组织鉴定单位按照“省、自治区、直辖市名称与代码”填写。"),
        sub("（4）单位属性：是指成果第一完成单位五类性质中属于哪一类，并在括号中选填相应的数字即可。"),
        sub("（5）联系人：是指申请鉴定单位的该项成果的技术负责人。"),
        sub("（6）通信地址：指鉴定申请单位的通信地址，要依次写明省、市（区）、县、街和门牌号码。"),
        item("12、任务来源：是指该项目隶属于哪个计划，请在括号中选填1、2、3即可。"),
        item("13、成果有无密级：是根据国家有关科技保密规定，确定该项目是否有密级。"),
        item("14、密级：根据国家有关科技保密的规定确定的密级。该项目如无密级此栏可不填，如有密级请在括号内选填1、2、3即可。"),
        item("15、内容简介，应包括如下内容："),
        sub("（1）任务来源：计划项目应写清计划名称及其编号。计划外的应说明是横向或自选项目。"),
        sub("（2）应用领域或技术原理。"),
        sub("（3）性能指标（写明计划任务书或合同书要求的主要性能指标和实际达到性能指标）。"),
        sub("（4）与国内外同类技术比较。"),
        sub("（5）成果的创造性、先进性。"),
        sub("（6）作用意义（直接经济效益和社会意义）。"),
        sub("（7）推广应用的范围、条件和前景以及存在的问题和改进意见。"),
        item("16、技术资料目录：指按照规定应由申请鉴定单位提供的主要文件和技术资料。"),
        item("17、主要研究人员：由成果完成单位根据研究人员对成果的创造性贡献大小顺序填写，并应得到所在完成单位认可。"),
        item("18、申请鉴定单位意见：由申请鉴定单位填写。经领导签字后，加盖单位公章。"),
        item("19、主管业务部门意见：由申请鉴定单位的上级业务主管部门填写。经领导签字后，加盖单位公章。"),
        item("20、任务下达单位意见：由该项目的任务下达单位填写，经领导签字后，加盖单位公章。"),
        item("21、组织鉴定单位意见：由组织鉴定单位填写，由经办人和主管领导签字。"),
        item("22、鉴定形式：由组织鉴定单位填写。"),
    };
    // clang-format on
}

// The texts start at their own numbers. The caller adds "注：" or four blanks before each one and
// gives them a hanging indent.
QStringList certificateUnitNotes()
{
    return {
        QStringLiteral("1、完成单位序号超过8个可加附页，其顺序必须与鉴定证书封面上的顺序完全一致；"),
        QStringLiteral("2、完成单位名称必须填写全称，不得简化，与单位公章完全一致，并填入第一栏中。"
                       "其下属机构名称则填入第二栏中。"),
        QStringLiteral(
            "3、所在省市代码由组织鉴定单位按省、自治区、直辖市和国务院各部门及其他机构名称代码填写。"),
        QStringLiteral("4、详细通信地址要写明省（自治区、直辖市）、市（地区）、县（区）、街道和门牌号码。"),
        QStringLiteral("5、隶属省部是指本单位和行政关系隶属于那一个省、自治区、直辖市或国务院部门主管。"
                       "并将其名称填入表中。如果本单位有地方/部门双重隶属关系，请按主要的隶属关系填写。"),
        QStringLiteral("6、单位属性是指本单位性质属于哪一类，并在栏中选填相应的数字即可。"),
    };
}

// Eighteen numbered items. Item 1 alone has a Continued paragraph, and items 9 and 17 have
// sub-items.
QList<Instruction> certificateInstructions()
{
    // clang-format off
    return {
        item("1、《科学技术成果鉴定证书》：本证书规格一律为标准A4纸，竖表。必须打印或铅印，字体为4号字。"),
        {Instruction::Continued, QStringLiteral("本证书为国家科学技术委员会制定标准格式，任何部门、单位、个人均不得擅自改变内容、增减证书中的栏目。")},
        item("2、编号：指组织鉴定单位科技成果管理机构按年度组织鉴定的顺序编号。（如国家科委1994年组织鉴定项目编号为国科鉴字[1994]xxx号）。"),
        item("3、成果名称：申请鉴定时经组织鉴定单位审查同意使用的成果名称。"),
        item("4、成果完成单位：指承担该项目主要研制任务的单位。有二个以上单位共同完成时，按技术合同中研制单位顺序排列（与《科技成果鉴定申请表》中成果完成单位排列一致）。"),
        item("5、组织鉴定单位：组织此项成果鉴定的单位。"),
        item("6、鉴定形式：指该项成果鉴定所采用的鉴定形式，即检测鉴定、函审鉴定或会议鉴定。"),
        item("7、鉴定日期：指该项成果通过专家鉴定的日期。"),
        item("8、鉴定批准日期：组织鉴定单位签署意见的日期。"),
        item("9、技术简要说明和主要性能指标：应包括如下内容"),
        sub("（1）任务来源：计划项目应写清计划名称及其编号。计划外的应说明是横向或自选项目。"),
        sub("（2）应用领域和技术原理。"),
        sub("（3）性能指标（写明合同要求的主要性能指标和实际达到的性能指标）。"),
        sub("（4）与国内外同类技术比较。"),
        sub("（5）成果的创造性、先进性。"),
        sub("（6）作用意义（直接经济效益和社会意义）。"),
        sub("（7）推广应用的范围、条件和前景以及存在的问题和改进意见。"),
        item("10、主要文件和技术资料目录：指按照规定由申请鉴定单位必须递交的主要文件和技术资料。"),
        item("11、测试报告：指采用会议鉴定形式时，根据需要由组织鉴定单位聘请的专家测试组到现场进行测试结果的报告。"),
        item("12、鉴定意见：会议鉴定是鉴定时委员会形成的鉴定意见；函审鉴定是函审专家组正副组长根据函审专家函审意见汇总形成的意见；检测鉴定是检测机构出具的“检测结论”（含必要时聘请3至5名专家提出的综合评价意见）。"),
        item("13、主要研制人员名单：由成果完成单位填写。填写内容与《科技成果鉴定申请表》中的主要研制人员名单相同。"),
        item("14、鉴定专家名单：采用会议鉴定时，由参加鉴定会的专家亲自填定；采用函审鉴定时，由组织鉴定单位根据函审专家填写的《科技成果函审表》中有关内容填写；采用检测鉴定时，由组织鉴定单位根据专家在《检测鉴定检测报告》中的“专家评价意见”填写。"),
        item("15、主持鉴定单位意见：由受组织鉴定单位委托，具体主持该项成果鉴定工作的单位填写，单位领导签字，并加盖公章。"),
        item("16、组织鉴定单位意见：由负责该项成果鉴定工作的省、自治区、直辖市科委，国务院有关部门科技成果管理机构和经授权的组织鉴定单位填写，由主管领导签字。"),
        item("17、科技成果登记表：本表仅适用于以鉴定方式评价的科技成果。"),
        sub("（1）登记号（封面）：指省、部级科技成果管理机构根据省、部级重大科技成果登记的条件，确认该项成果满足登记条件后，按年度登记成果的顺序编号，由省、部级科技成果管理机构填写。"),
        sub("（2）批准日期（封面）：指批准该项成果登记的日期，由省、部级科技成果管理机构填写。"),
        item("18、组织鉴定单位对鉴定证书所有栏目审查无误后，方可加盖“科技成果鉴定专用章”，鉴定证书生效。"),
    };
    // clang-format on
}

// The document is built as five sections in order: the cover, the form and summary pages, a
// landscape researcher list, the opinions, and the instructions. Each endSection closes everything
// added since the previous one.
TemplateDocument applicationTemplate()
{
    // 小四 is the document's default size. Anything that sets no size of its own falls back to it.
    TemplateDocument doc(size::xiaosi);
    const Section portrait = Section::a4Portrait(mm(25), mm(25), mm(25), mm(25));
    const Section landscape = Section::a4Landscape(mm(25), mm(25), mm(25), mm(25));
    // All portrait widths derive from W, so each row's cells add up to the text width between 25
    // mm margins.
    const int W = portrait.textWidth();

    // Cover page.
    const int indent = 300, valueAt = 3700;
    // The large space before and after sets the title well down the page and apart from the cover
    // lines.
    doc.add(Para("科技成果鉴定申请表").center().sz(size::yihao).bold().space(1800, 1400));
    doc.add(
        coverLine(indent, valueAt, QStringLiteral("   成   果   名   称："), QStringLiteral("成果名称_fu")));
    doc.add(
        coverLine(indent, valueAt, QStringLiteral("   完   成   单   位："), QStringLiteral("完成单位_fu")));
    // Only the applying unit carries a mark. Its line is wrapped in a borderless row so that
    // "（盖章）" stays whole beside the name.
    doc.add(markedCoverLine(coverLine(indent, valueAt, QStringLiteral("   申 请 鉴 定 单 位："),
                                      QStringLiteral("申请鉴定单位_单位名称_fu")),
                            "（盖章）", W));
    doc.add(
        coverLine(indent, valueAt, QStringLiteral("   申 请 鉴 定 日 期："), QStringLiteral("申请鉴定日期")));
    doc.add(coverLine(indent, valueAt, QStringLiteral("   申请组织鉴定单位："),
                      QStringLiteral("申请组织鉴定单位")));
    // This line is 四号 instead of the other lines' 三号, and it holds two bookmarks inline, each
    // followed by its own text.
    doc.add(Para().sz(size::sihao).indent(indent).space(720)
            << "   组织鉴定单位受理日期：" << bookmark(QStringLiteral("组织鉴定单位受理日期"))
            << "    经办人：" << bookmark(QStringLiteral("经办人")) << "（签字）");
    // The cover section gets the two foot lines, while the portrait used for later sections does
    // not.
    doc.endSection(coverSection(portrait));

    // The form table.
    const int c0 = 1650, c1 = 1200;
    // A value cell is a plain paragraph with only the named bookmark.
    const auto value = [](const QString &name) { return Para() << bookmark(name); };
    Table form;
    form.fontSize = size::xiaosi;
    form.rows << Row{{cell(c0, {label("科技成果"), label("中文名称")}),
                      cell(W - c0, Para() << bookmark(QStringLiteral("成果名称")) << "（限35个汉字）")},
                     1400};
    // The width left after two label columns is split in two, and the last cell takes the
    // remainder. If W − 2·c0 were 5001, half would be 2500 and the last cell 2501, so the row
    // still adds up to W.
    const int half = (W - 2 * c0) / 2;
    form.rows << Row{{cell(c0, label("研究起始时间")), cell(half, value("研究起始时间")),
                      cell(c0, label("研究终止时间")), cell(W - 2 * c0 - half, value("研究终止时间"))},
                     1200};
    const int rest = W - c0 - c1;
    // restart() begins a vertical merge, and the next five rows continue it with merged(c0). The
    // "申请鉴定单位" label therefore spans six rows.
    form.rows << Row{{cell(c0, label("申请鉴定单位")).restart(), cell(c1, label("单位名称")),
                      cell(rest, value("申请鉴定单位_单位名称"))},
                     1250};
    // 700 + 1300 + 700 = 2700, so the last cell gets rest − 2700 and the row ends at W.
    form.rows << Row{{merged(c0), cell(c1, label("隶属省部")), cell(700, label("代码")),
                      cell(1300, value("申请鉴定单位_隶属省部_代码")), cell(700, label("名称")),
                      cell(rest - 2700, value("申请鉴定单位_隶属省部_名称"))},
                     1250};
    // The fixed cells total 4200. The 单位属性 cell takes rest − 4200 and holds its bookmark inside
    // brackets.
    form.rows << Row{{merged(c0), cell(c1, label("所在地区")), cell(700, label("代码")),
                      cell(1300, value("申请鉴定单位_所在地区_代码")), cell(700, label("名称")),
                      cell(1500, value("申请鉴定单位_所在地区_名称")),
                      cell(rest - 4200, Para() << "单位属性（"
                                               << bookmark(QStringLiteral("申请鉴定单位_单位属性")) << "）")},
                     1250};
    // The empty cells repeat the 1500 and rest − 4200 columns of the row above. Together with
    // 2700, they keep the same column edges.
    form.rows << Row{{merged(c0), cell(c1, label("联 系 人")), cell(2700, value("申请鉴定单位_联系人")),
                      emptyCell(1500), emptyCell(rest - 4200)},
                     1250};
    // 900 + 1200 + (rest − 2100) = rest. The two phone bookmarks share one cell, numbered "1." and
    // "2.".
    form.rows << Row{
        {merged(c0), cell(c1, label("邮政编码")), cell(900, value("申请鉴定单位_邮政编码")),
         cell(1200, label("联系电话")),
         cell(rest - 2100, Para() << "1." << bookmark(QStringLiteral("申请鉴定单位_联系电话1")) << "  2."
                                  << bookmark(QStringLiteral("申请鉴定单位_联系电话2")))},
        1250};
    form.rows << Row{{merged(c0), cell(c1, label("通信地址")), cell(rest, value("申请鉴定单位_通信地址"))},
                     1250};
    // The legend lines are 五号 so that each list of codes fits one line in the wide cell.
    const auto legend = [](const char *line) { return Para(line).sz(size::wuhao); };
    form.rows << Row{{cell(c0, label("任务来源")),
                      cell(1100, label("(") << bookmark(QStringLiteral("任务来源")) << ")"),
                      cell(W - c0 - 1100, {legend("01-国家计划  02-部门计划  03-省计划    04-部门基金"),
                                           legend("05-地方基金  06-民间基金  07-国际合作  08-横向委托"),
                                           legend("09-地市计划  10-厅局计划  11-自选      12-其他")})},
                     1800};
    // The fixed widths 1100 + 1500 + 900 + 1100 come to 4600. The last cell takes W − c0 − 4600.
    form.rows << Row{{cell(c0, label("成果有无密级")),
                      cell(1100, label("(") << bookmark(QStringLiteral("成果有无密级")) << ")"),
                      cell(1500, label("0-无  1-有")), cell(900, label("密级")),
                      cell(1100, label("（") << bookmark(QStringLiteral("密级")) << "）"),
                      cell(W - c0 - 4600, label("1-秘密 2-机密 3-绝密"))},
                     1250};
    doc.add(form);
    doc.pageBreak();

    // The summary's lines are split for 37 characters of 小四 (444 points) and the gaps word processors
    // put between Chinese text and Latin letters or digits. The boxes reach a millimetre into each
    // margin, so that the text has 450 points and a line still fits where a font's Latin letters are a
    // little wider than half a character.
    const QString introHeading = QStringLiteral("内      容      简      介");
    // One millimetre is added on each side: the box is W + 2 mm wide and reaches into both
    // margins.
    const int B = W + 2 * mm(1);
    // The first summary box fills a page on its own, 12800 high, with fixed line height so that
    // the first part of the split text fits.
    doc.add(
        oneColumn({headingRow(B, introHeading), textRow(B, QStringLiteral("内容简介1_fu"), 12800, true)}));
    doc.pageBreak();
    // The second summary part shares its page with the material list. The list's box is not
    // fixed-line, since its text is not split.
    doc.add(oneColumn({headingRow(B, introHeading), textRow(B, QStringLiteral("内容简介2_fu"), 6000, true),
                       headingRow(B, QStringLiteral("技      术     资     料     目     录")),
                       textRow(B, QStringLiteral("技术资料目录"), 6200)}));
    // The portrait section closes here, so the landscape list that follows starts on a new, turned
    // page.
    doc.endSection(portrait);

    // Section 2, landscape: the main researchers.
    const int L = landscape.textWidth();
    doc.add(Para("主   要   研   制   人   员   名   单").center().sz(size::sanhao).bold().space(0, 300));
    // The first seven columns total 11600, and the eighth takes what remains of the landscape
    // width.
    const QList<int> people{800, 1400, 900, 1500, 1900, 1700, 3400, L - 11600};
    // The researcher list is kept with its note. A two-line heading is used for education and
    // contribution, so the heading row is 700 high.
    doc.add(childList(people,
                      {{QStringLiteral("序号")},
                       {QStringLiteral("姓   名")},
                       {QStringLiteral("性  别")},
                       {QStringLiteral("出生年月")},
                       {QStringLiteral("技术职称")},
                       {QStringLiteral("文 化 程 度"), QStringLiteral("（学 位）")},
                       {QStringLiteral("工作单位")},
                       {QStringLiteral("对成果创造性"), QStringLiteral("贡 献")}},
                      people, QStringLiteral("主要研制人员名单_fu"), 700, 440, true));
    doc.add(Para("注：主要研制人员超过15人可加附页").sz(size::wuhao).space(120));
    doc.endSection(landscape);

    // Section 3: the opinions.
    const auto opinion = [&](const char *heading, const char *field, const char *signature,
                             int signatureAt = 3600) {
        return QList<Row>{
            Row{{cell(W, Para(heading).center().sz(size::sihao).bold()).openBelow()}, 600},
            Row{{cell(W, Para() << bookmark(QString::fromUtf8(field))).top().openAbove().openBelow()}, 2100},
            signatureRow(W, {Para(signature).indent(signatureAt)}, 500)};
    };
    // The table starts with no rows. The four opinions and the form row are appended so that all
    // of them share one table.
    Table opinions = oneColumn({});
    // The first three opinions use the default indent of 3600. The fourth passes 2400, because its
    // signature line holds two signatures.
    opinions.rows << opinion("申    请   鉴    定    单    位    意    见", "申请鉴定单位意见",
                             "领导签字             （盖章）")
                  << opinion("主    管    业    务    部    门    意    见", "主管业务部门意见",
                             "领导签字             （盖章）")
                  << opinion("任    务    下    达    单    位    意    见", "任务下达单位意见",
                             "领导签字             （盖章）")
                  << opinion("组    织    鉴    定    单    位    意    见", "组织鉴定单位意见",
                             "经办人          （签字）；主管领导        （签字）", 2400);
    opinions.rows << Row{{cell(2000, Para().center() << "鉴定形式" << tab()),
                          cell(W - 2000, Para() << bookmark(QStringLiteral("鉴定形式")))},
                         600};
    doc.add(opinions);
    doc.endSection(portrait);

    // Section 4: the filling instructions.
    addInstructions(doc, QStringLiteral("填    写    说    明"), applicationInstructions(), size::wuhao, 1.1);
    doc.endSection(portrait);
    return doc;
}

// The same five-part pattern is used as for the application, but with three landscape lists and
// the registration box on the cover.
TemplateDocument certificateTemplate()
{
    TemplateDocument doc(size::xiaosi);
    const Section portrait = Section::a4Portrait(mm(20), mm(31.7), mm(20), mm(31.7));
    // The landscape section lists the same two margin values as the portrait one, in the opposite
    // order.
    const Section landscape = Section::a4Landscape(mm(31.7), mm(20), mm(31.7), mm(20));
    const int W = portrait.textWidth();

    // Cover: the registration box at the top right, the title, the number and the cover lines.
    Table registration;
    // The registration box is right-aligned: 900 + 1300 + 2000 twips in two rows. Its first column
    // is merged across both rows by restart and merged.
    registration.align = Align::Right;
    registration.fontSize = size::wuhao;
    registration.rows << Row{{cell(900, {label("成果"), label("登记")}).restart(),
                              cell(1300, label("登 记 号")),
                              cell(2000, Para() << bookmark(QStringLiteral("成果登记_登记号_djb")))},
                             450}
                      << Row{{merged(900), cell(1300, label("批准日期")),
                              cell(2000, Para() << bookmark(QStringLiteral("成果登记_批准日期_djb")))},
                             450};
    doc.add(registration);
    // The space before pushes the title down, clear of the registration box above it.
    doc.add(Para("科学技术成果鉴定证书").center().sz(size::yihao).bold().space(2000, 0));
    // Two empty 三号 paragraphs set the gap between the title and the centred certificate number.
    doc.add(Para().sz(size::sanhao));
    doc.add(Para().sz(size::sanhao));
    doc.add(Para().center().sz(size::sanhao) << bookmark(QStringLiteral("鉴定证书编号")));
    const int indent = 600, valueAt = 2700;
    // Only the first cover line gets 1400 before it, which separates the cover lines from the
    // number.
    doc.add(
        coverLine(indent, valueAt, QStringLiteral("成 果 名 称："), QStringLiteral("成果名称")).space(1400));
    doc.add(coverLine(indent, valueAt, QStringLiteral("完 成 单 位："), QStringLiteral("完成单位_fu")));
    doc.add(coverLine(indent, valueAt, QStringLiteral("鉴 定 形 式："), QStringLiteral("鉴定形式")));
    // The organising unit's line is kept whole with its mark. The mark here uses half-width
    // brackets "(盖章)".
    doc.add(markedCoverLine(
        coverLine(indent, valueAt, QStringLiteral("组织鉴定单位："), QStringLiteral("组织鉴定单位")),
        "(盖章)", W));
    doc.add(coverLine(indent, valueAt, QStringLiteral("鉴 定 日 期："), QStringLiteral("鉴定日期")));
    doc.add(coverLine(indent, valueAt, QStringLiteral("鉴定批准日期："), QStringLiteral("鉴定批准日期")));
    doc.endSection(coverSection(portrait));

    // The text pages.
    const auto box = [&](const char *heading, const char *field, int height, bool signed_) {
        Row text{{cell(W, Para() << bookmark(QString::fromUtf8(field))).top()}, height};
        if (signed_)
            text.cells[0].openBottom = true;
        return QList<Row>{headingRow(W, QString::fromUtf8(heading)), text};
    };
    const auto signature = [&](const char *line, const char *date) {
        // The date line is right-aligned, 240 from the right edge, with space above and below it.
        return signatureRow(W, {Para(line), Para(date).right().rightIndent(240).space(240, 120)});
    };
    // The two boxes of the first text page are each 6400 high and share one table.
    doc.add(oneColumn(
        box("简 要 技 术 说 明 及 主 要 技 术 性 能 指 标", "简要技术说明及主要技术性能指标", 6400, false) +
        box("推  广  应  用  前  景  与  措  施", "推广应用前景与措施", 6400, false)));
    doc.pageBreak();
    // The document list has a page to itself.
    doc.add(oneColumn(box("主 要 技 术 文 件 目 录 及 来 源", "主要技术文件目录及来源", 13400, false)));
    doc.pageBreak();
    // The test report and the opinion, each followed by its signature row, are placed in one table
    // on one page.
    doc.add(oneColumn(
        box("鉴  定  委  员  会  专  家  测  试  报  告", "鉴定委员会专家测试报告", 5000, true) +
        QList<Row>{signature("测试组长：          签字    成员：         、        、       、        ",
                             "           年     月     日")} +
        box("鉴        定       意       见", "鉴定意见", 5200, true) +
        QList<Row>{
            signature("鉴定委员会主任：          副主任：        、        ", "         年    月    日")}));
    doc.pageBreak();
    // The two unit opinions use the same signature text and share a page.
    doc.add(
        oneColumn(box("主   持   鉴   定   单   位   意   见", "主持鉴定单位意见", 5300, true) +
                  QList<Row>{signature("主管领导签字：              (盖章)", "           年   月    日")} +
                  box("组   织   鉴   定   单   位   意   见", "组织鉴定单位意见", 5300, true) +
                  QList<Row>{signature("主管领导签字：              (盖章)", "           年   月    日")}));
    doc.endSection(portrait);

    // Section 2, landscape: the three lists, each on a page of its own.
    const int L = landscape.textWidth();
    // listTitle adds directly to the document, because the lambda captures doc by reference.
    const auto listTitle = [&](const char *text) {
        doc.add(Para(text).center().sz(size::sanhao).bold().space(0, 300));
    };
    listTitle("科  技  成  果  完  成  单  位  情  况");
    // The heading columns total 13370 before the last one, which takes L − 13370.
    const QList<int> unitHeads{800, 4600, 1300, 1500, 3370, 1800, L - 13370};
    QList<int> unitCells = unitHeads; // the name column holds the unit and its subordinate body
    // The name column's 4600 is split into 2800 and 1800 for the data row. The data row has eight
    // cells, while the heading has seven over the same edges.
    unitCells.replace(1, 2800);
    unitCells.insert(2, 1800);
    // The unit list is kept with its notes, so its last row stays on the page of "注：".
    doc.add(childList(
        unitHeads,
        oneLineEach(
            "序号|完  成  单  位  名  称|邮政编码|所在省市代码|详  细  通  信  地  址|隶属省部|单位属性"),
        unitCells, QStringLiteral("科技成果完成单位情况_fu"), 700, 480, true));
    const QStringList unitNotes = certificateUnitNotes();
    // The first note gets "注：" and 120 before it. The others get four blanks and no space, so the
    // notes read as one block. hanging(1260, 840) lines up wrapped text under each note's text.
    for (qsizetype i = 0; i < unitNotes.size(); ++i)
        doc.add(Para((i == 0 ? QStringLiteral("注：") : QStringLiteral("    ")) + unitNotes.at(i))
                    .sz(size::xiaowu)
                    .hanging(1260, 840)
                    .space(i == 0 ? 120 : 0));
    doc.pageBreak();

    listTitle("主  要  研  制  人  员  名  单");
    // The first seven columns total 12000, and the last takes L − 12000.
    const QList<int> people{800, 1400, 800, 1500, 1900, 1900, 3700, L - 12000};
    doc.add(childList(
        people, oneLineEach("序号|姓名|性别|出生年月|技术职称|文化程度(学位)|工作单位|对成果创造性贡献"),
        people, QStringLiteral("主要研制人员名单_fu"), 600, 400, true));
    doc.add(Para("注：主要研制人员超过15人可加附页").sz(size::wuhao).space(120));
    doc.pageBreak();

    listTitle("鉴 定 委 员 会 名 单");
    // The first seven columns total 12800, and the signature column takes the rest. No note
    // follows this list, so it is not kept.
    const QList<int> members{800, 1500, 1200, 3600, 1900, 1900, 1900, L - 12800};
    doc.add(childList(
        members,
        oneLineEach("序 号|鉴定会职务|姓 名|工  作  单  位|所 学 专 业|现 从 事 专 业|职 称 职 务|签 名"),
        members, QStringLiteral("鉴定委员会名单_fu"), 600, 400));
    doc.endSection(landscape);

    // Section 3: the filling instructions.
    addInstructions(doc, QStringLiteral("填  写  说  明"), certificateInstructions(), size::wuhao, 1.0);
    doc.endSection(portrait);
    return doc;
}

} // namespace Templates
