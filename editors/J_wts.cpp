#include "J_wts.h"

#include "EditRules.h"
#include "FormBuilder.h"
#include "app/J_dmA.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The look of the paper: white sheets, Song type, fields as blanks to fill in. In the stub's ruled table
// the cell lines are the fields' frames; in the letter each field is an underlined blank.
const char *paperStyle = R"(
#paper { background: white; border: 1px solid #b8b8b8; }
#paper QLabel { color: black; font-family: "Noto Serif CJK SC", "AR PL UMing CN", serif; font-size: 13px; }
#paper QLabel#heading { font-size: 16px; font-weight: bold; }
#paper QLabel#title { font-size: 21px; font-weight: bold; letter-spacing: 2px; }
#paper QLineEdit, #paper QComboBox { background: transparent; border: none; color: #00309c; }
#paper QComboBox { padding: 0 18px 0 2px; }
#paper QLineEdit:focus, #paper QComboBox:focus { background: #fff8d8; }
#paper QLineEdit[blank="true"], #paper QComboBox[blank="true"]
    { border-style: solid; border-color: #404040; border-width: 0 0 1px 0; }
#stubTable { border-style: solid; border-color: #404040; border-width: 1px 0 0 1px; }
#stubTable QFrame#cell { border-style: solid; border-color: #404040; border-width: 0 1px 1px 0; }
)";

const QString start = QStringLiteral("起始时间");
const QString end = QStringLiteral("终止时间");

QLabel *label(const QString &text, QWidget *parent, const char *role = nullptr,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    if (role)
        l->setObjectName(QString::fromLatin1(role));
    l->setAlignment(alignment);
    return l;
}

// The white sheet in a scroll area, so a narrow half scrolls instead of cutting the form off.
QScrollArea *sheetArea(QWidget *paper)
{
    paper->setObjectName(QStringLiteral("paper"));
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setBackgroundRole(QPalette::Mid);
    area->setWidget(paper);
    return area;
}

// A cell of the stub's ruled table holding one widget.
QFrame *cell(QWidget *content, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("cell"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(2);
    layout->addWidget(content, 1);
    return frame;
}

// The headings both halves share.
void headings(QVBoxLayout *layout, QWidget *paper)
{
    layout->addWidget(label(QStringLiteral("澄岭省科学技术厅"), paper, "heading", Qt::AlignCenter));
    layout->addWidget(label(QStringLiteral("科技成果鉴定委托书"), paper, "title", Qt::AlignCenter));
}

// Marks a field's control (a date field's edit) as a blank of the running text: underlined.
QWidget *blank(QWidget *control)
{
    QWidget *shown = control;
    if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QComboBox *>(control))
        shown = control->findChild<QLineEdit *>();
    shown->setProperty("blank", true);
    return control;
}

// The letter number under the headings: a centred blank.
void numberLine(QVBoxLayout *layout, QWidget *number)
{
    static_cast<QLineEdit *>(blank(number))->setAlignment(Qt::AlignCenter);
    number->setFixedWidth(230);
    layout->addWidget(number, 0, Qt::AlignHCenter);
}

} // namespace

TJ_wtsForm::TJ_wtsForm(TJ_dm1 *dm, QWidget *parent)
    : EditorForm(dm, dm->ds_wts, QStringLiteral("成鉴通"), parent)
{
    setFormTitle(QStringLiteral("澄岭省科学技术厅科技成果鉴定委托书"));
    m_splitter = new QSplitter(Qt::Horizontal, body());
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    m_stubArea = sheetArea(buildStub());
    m_letterArea = sheetArea(buildLetter());
    m_splitter->addWidget(m_stubArea);
    m_splitter->addWidget(m_letterArea);
    m_splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    body()->setStyleSheet(QString::fromUtf8(paperStyle));

    mirror(QStringLiteral("DBEdit2"), QStringLiteral("DBEdit11"));
    mirror(QStringLiteral("DBEdit1"), QStringLiteral("DBEdit13"));
    mirror(QStringLiteral("rwlycbb1"), QStringLiteral("rwlycbb2"));
    mirror(QStringLiteral("DBComboBox2"), QStringLiteral("DBComboBox1"));
    mirror(QStringLiteral("wtrqDBEdt1"), QStringLiteral("wtrqDBEdt2"));

    setInstructions({}); // the note area stays empty on this form: two lines are room enough
    control<QWidget>(QStringLiteral("instructions"))->setMaximumHeight(44);
    resize(800, 600);
    m_splitter->setSizes({340, width() - 340});
}

QWidget *TJ_wtsForm::buildStub()
{
    using namespace Fields;
    const auto typeable = Typing::Typeable;
    auto *paper = new QWidget;
    auto *layout = new QVBoxLayout(paper);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(4);
    headings(layout, paper);
    layout->addWidget(label(QStringLiteral("（存根）"), paper, nullptr, Qt::AlignCenter));

    auto *table = new QFrame(paper);
    table->setObjectName(QStringLiteral("stubTable"));
    FormGrid fields(this, DataSource1(), table, 1);
    numberLine(layout,
               fields.create(text(QString(), QStringLiteral("澄科鉴委字")).named(QStringLiteral("DBEdit2"))));
    layout->addSpacing(4);
    layout->addWidget(table);
    layout->addStretch(1);

    QGridLayout *grid = fields.layout();
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    auto addRow = [&](const QString &title, QWidget *content) {
        QLabel *l = label(title, table, nullptr, Qt::AlignCenter);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("受委托鉴定")) + 8);
        grid->addWidget(cell(l, table), row, 0);
        grid->addWidget(cell(content, table), row, 1);
        ++row;
    };
    addRow(QStringLiteral("项目名称"),
           fields.create(text(QString(), QStringLiteral("项目名称")).named(QStringLiteral("DBEdit1"))));
    addRow(QStringLiteral("任务来源"),
           fields.create(codePair(QString(), QStringLiteral("任务来源"), QStringLiteral("02"))
                             .named(QStringLiteral("rwlycbb1"))));
    addRow(QStringLiteral("计划类别及\n编      号"),
           fields.create(text(QString(), QStringLiteral("计划类别及编号")).named(QStringLiteral("DBEdit4"))));

    auto *period = new QWidget(table);
    auto *periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->setSpacing(3);
    periodRow->addWidget(
        fields.create(date(QString(), start).named(QStringLiteral("qssjDBEdt"), QStringLiteral("qssjsb"))),
        1);
    periodRow->addWidget(label(QStringLiteral("至"), period));
    periodRow->addWidget(
        fields.create(date(QString(), end).named(QStringLiteral("zzsjDBEdt"), QStringLiteral("zzsjsb"))), 1);
    addRow(QStringLiteral("起止时间"), period);

    addRow(QStringLiteral("项目承担\n单    位"),
           fields.create(text(QString(), QStringLiteral("项目承担单位")).named(QStringLiteral("DBEdit6"))));
    addRow(QStringLiteral("受委托鉴定\n单      位"),
           fields.create(list(QString(), QStringLiteral("受委托鉴定单位"), QStringLiteral("17"), typeable)
                             .named(QStringLiteral("DBComboBox2"))));
    addRow(QStringLiteral("委托单位\n经 办 人"),
           fields.create(list(QString(), QStringLiteral("委托单位经办人"), QStringLiteral("18"), typeable)
                             .named(QStringLiteral("DBComboBox3"))));
    addRow(QStringLiteral("委托单位\n审 批 人"),
           fields.create(text(QString(), QStringLiteral("委托单位审批人")).named(QStringLiteral("DBEdit9"))));
    addRow(QStringLiteral("委托日期"),
           fields.create(date(QString(), QStringLiteral("委托日期"))
                             .named(QStringLiteral("wtrqDBEdt1"), QStringLiteral("wtrqsb1"))));
    return paper;
}

QWidget *TJ_wtsForm::buildLetter()
{
    using namespace Fields;
    auto *paper = new QWidget;
    FormGrid fields(this, DataSource1(), paper, 1);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(6);
    fields.layout()->setContentsMargins(0, 0, 0, 0);
    fields.layout()->addLayout(layout, 0, 0, 1, 2);

    headings(layout, paper);
    numberLine(layout, fields.create(
                           text(QString(), QStringLiteral("澄科鉴委字")).named(QStringLiteral("DBEdit11"))));
    layout->addSpacing(18);

    // The addressee, then the running text with its blanks.
    auto *addressee = new QHBoxLayout;
    addressee->addWidget(blank(fields.create(list(QString(), QStringLiteral("受委托鉴定单位"),
                                                  QStringLiteral("17"), Typing::Typeable)
                                                 .named(QStringLiteral("DBComboBox1")))),
                         5);
    addressee->addWidget(label(QStringLiteral("："), paper));
    addressee->addStretch(2);
    layout->addLayout(addressee);

    auto *project = new QHBoxLayout;
    project->addSpacing(26); // two characters' indent
    project->addWidget(
        blank(fields.create(text(QString(), QStringLiteral("项目名称")).named(QStringLiteral("DBEdit13")))),
        1);
    layout->addLayout(project);

    auto *source = new QHBoxLayout;
    source->setSpacing(2);
    source->addWidget(label(QStringLiteral("系"), paper));
    source->addWidget(
        blank(fields.create(codePair(QString(), QStringLiteral("任务来源"), QStringLiteral("02"))
                                .named(QStringLiteral("rwlycbb2")))));
    source->addWidget(label(QStringLiteral("科学技术研究项目，请你们对该项目的完成情况及 "), paper));
    source->addStretch(1);
    layout->addLayout(source);
    for (const char *line : {"鉴定资料进行全面认真的审查，如确已具备鉴定条件，可组织有关单位",
                             "的同行专家进行鉴定。鉴定后，将技术鉴定证书（二份）和技术资料（一",
                             "套）报省科技厅基础研究与科技成果管理处。"})
        layout->addWidget(label(QString::fromUtf8(line), paper));
    layout->addSpacing(28);

    QWidget *dated =
        blank(fields.create(date(QString(), QStringLiteral("委托日期"))
                                .named(QStringLiteral("wtrqDBEdt2"), QStringLiteral("wtrqsb2"))));
    dated->setFixedWidth(150);
    layout->addWidget(dated, 0, Qt::AlignRight);
    layout->addStretch(1);
    return paper;
}

bool TJ_wtsForm::SaveSBtnClick()
{
    Dataset *wts = editedTable();
    if (!wts || !wts->isEditing())
        return true;
    if (!guarded([wts] { wts->updateRecord(); })) // what the focused control still holds
        return false;
    if (!EditRules::datesInOrder(*wts, start, end))
        return refuse(EditRules::dateOrderMessage(), control<QLineEdit>(QStringLiteral("qssjDBEdt")));
    if (!confirmYears({{start, QStringLiteral("qssjDBEdt")}, {end, QStringLiteral("zzsjDBEdt")}}))
        return false;
    return postRecord();
}
