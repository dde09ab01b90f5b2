#include "ListPanel.h"

#include "ListStatusBar.h"
#include "QueryTableModel.h"
#include "app/J_dmA.h"
#include "register/ListChanges.h"
#include "widgets/Icons.h"
#include "widgets/Navigator.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A wait cursor while a list query runs.
struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QComboBox *comboBox(QWidget *parent, const char *name, const QString &placeholder, int minimumWidth)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setPlaceholderText(placeholder);
    box->setMinimumWidth(minimumWidth);
    box->setMaxVisibleItems(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// A field box: as wide as its longest column name where the row has room. Where it has not, the name is
// shortened in the middle, so names that differ only at the end ("…隶属省部_代码", "…隶属省部_名称")
// still tell apart.
class FieldBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (currentIndex() < 0 && !placeholderText().isEmpty()) {
            option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
            option.currentText = placeholderText();
        }
        const QRect text =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, text.width() - 4);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// The value box wishes for the same width whether it is empty or not: QLineEdit's own wish grows by the
// clear button once text is typed, which pushed the rest of the row aside.
class ValueEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override { return {180, QLineEdit::sizeHint().height()}; }
};

QComboBox *fieldBox(QWidget *parent, const char *name, const QString &placeholder)
{
    auto *box = new FieldBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setPlaceholderText(placeholder);
    box->setMaxVisibleItems(20);
    // The width the longest name needs is the box's wish; the layout may give it less, down to this.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(124);
    return box;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &text, const QString &hint,
                        Icons::Glyph glyph)
{
    auto *b = new QPushButton(Icons::icon(glyph), text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoDefault(false);
    return b;
}

// Items that may be wider than the box still show whole in its drop-down list.
void fitPopup(QComboBox *box)
{
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    box->view()->setMinimumWidth(widest + 40);
}

} // namespace

ListPanel::ListPanel(TJ_dm1 *dm, Arrangement arrangement, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_model(new QueryTableModel(nullptr, this)), m_grid(new QTableView(this)),
      m_navigator(new Navigator(this)), m_status(new ListStatusBar),
      m_cb1(fieldBox(this, "cb1", QStringLiteral("检索字段"))),
      m_cb2(comboBox(this, "cb2", QStringLiteral("条件"), 84)), m_edit1(new ValueEdit(this)),
      m_sbb21(pushButton(this, "sbb21", QStringLiteral("检索"), QStringLiteral("执行检索操作"),
                         Icons::Glyph::Search)),
      m_sbShowAll(pushButton(this, "sbShowAll", QStringLiteral("显示全部"),
                             QStringLiteral("显示全部成果列表"), Icons::Glyph::ShowAll)),
      m_cb3(fieldBox(this, "cb3", QStringLiteral("排序字段"))),
      m_cb4(comboBox(this, "cb4", QStringLiteral("顺序"), 70)),
      m_sbb22(pushButton(this, "sbb22", QStringLiteral("排序"), QStringLiteral("执行排序操作"),
                         Icons::Glyph::Sort)),
      m_buttons(new QHBoxLayout), m_trailing(new QHBoxLayout), m_arrangement(arrangement)
{
    setObjectName(QStringLiteral("ListPanel"));
    m_cb2->addItems(ListSearch::operatorNames());
    m_cb2->setCurrentIndex(-1);
    m_cb4->addItems(ListSearch::orderNames());
    m_cb4->setCurrentIndex(0);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setToolTip(QStringLiteral("填写检索条件"));
    m_edit1->setStatusTip(QStringLiteral("填写检索条件"));
    m_edit1->setPlaceholderText(QStringLiteral("检索内容"));
    m_edit1->setClearButtonEnabled(true);
    m_edit1->setMinimumWidth(110);
    m_edit1->setMaximumWidth(260);
    m_sbShowAll->setContextMenuPolicy(Qt::CustomContextMenu);

    m_buttons->setSpacing(4);
    m_trailing->setSpacing(4);
    auto *navigatorRow = new QHBoxLayout;
    navigatorRow->setSpacing(6);
    navigatorRow->addWidget(m_navigator);
    navigatorRow->addLayout(m_buttons);
    auto *searchLabel = new QLabel(QStringLiteral("检索："), this);
    auto *sortLabel = new QLabel(QStringLiteral("排序："), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(6);
    layout->addLayout(navigatorRow);
    if (arrangement == Arrangement::OneRow) {
        navigatorRow->addSpacing(8);
        for (QWidget *w :
             std::initializer_list<QWidget *>{searchLabel, m_cb1, m_cb2, m_edit1, m_sbb21, m_sbShowAll})
            navigatorRow->addWidget(w);
        navigatorRow->addSpacing(12);
        for (QWidget *w : std::initializer_list<QWidget *>{sortLabel, m_cb3, m_cb4, m_sbb22})
            navigatorRow->addWidget(w);
    } else {
        // The sort row under the search row, its boxes under theirs.
        auto *rows = new QGridLayout;
        rows->setHorizontalSpacing(6);
        rows->setVerticalSpacing(4);
        rows->addWidget(searchLabel, 0, 0);
        rows->addWidget(m_cb1, 0, 1);
        rows->addWidget(m_cb2, 0, 2);
        rows->addWidget(m_edit1, 0, 3);
        rows->addWidget(m_sbb21, 0, 4);
        rows->addWidget(m_sbShowAll, 0, 5);
        rows->addWidget(sortLabel, 1, 0);
        rows->addWidget(m_cb3, 1, 1);
        rows->addWidget(m_cb4, 1, 2);
        rows->addWidget(m_sbb22, 1, 3, Qt::AlignLeft);
        rows->setColumnStretch(6, 1);
        layout->addLayout(rows);
    }
    navigatorRow->addStretch(1);
    navigatorRow->addLayout(m_trailing);
    layout->addWidget(m_grid, 1);

    buildGrid();

    connect(m_sbb21, &QPushButton::clicked, this, &ListPanel::search);
    connect(m_edit1, &QLineEdit::returnPressed, this, &ListPanel::search);
    connect(m_sbShowAll, &QPushButton::clicked, this, &ListPanel::showAll);
    connect(m_sbShowAll, &QWidget::customContextMenuRequested, this, [this] {
        if (m_showAllMenu)
            m_showAllMenu->popup(QCursor::pos());
    });
    connect(m_sbb22, &QPushButton::clicked, this, &ListPanel::sort);
    for (QComboBox *box : {m_cb1, m_cb2, m_cb3, m_cb4})
        connect(box, &QComboBox::currentIndexChanged, this, &ListPanel::updateButtons);
    connect(m_edit1, &QLineEdit::textChanged, this, &ListPanel::updateButtons);
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_edit1->setFocus(Qt::ShortcutFocusReason);
        m_edit1->selectAll();
    });

    bindToList();
    fillColumnLists();
    showWorkingYear();
    updateButtons();
}

ListPanel::~ListPanel()
{
    if (m_status && !m_status->parent())
        delete m_status; // never placed by a window
}

void ListPanel::buildGrid()
{
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->setTabKeyNavigation(false);
    m_grid->setCornerButtonEnabled(false);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *rows = m_grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHeaderView *columns = m_grid->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(true);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setToolTip(QStringLiteral("单击列标题按该列排序，再次单击改变升降序"));

    connect(m_model, &QAbstractItemModel::modelReset, this, &ListPanel::afterReset);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_movingGrid || !m_attached || !current.isValid())
                    return;
                m_followingGrid = true;
                m_dm->aq1->moveTo(current.row() + 1);
                m_followingGrid = false;
            });
    connect(columns, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (!m_applyingWidths && size > 0)
            m_widths.insert(m_model->fieldNameOf(section), size);
    });
    connect(columns, &QHeaderView::sectionClicked, this, &ListPanel::sortByHeader);
    connect(m_grid, &QAbstractItemView::activated, this, &ListPanel::rowActivated);
}

void ListPanel::bindToList()
{
    m_model->setQuery(m_dm->aq1);
    m_navigator->setDataset(m_dm->aq1);
    connect(m_dm->aq1, &Dataset::currentChanged, this, [this] {
        refreshStatus();
        if (!m_followingGrid)
            showCurrentInGrid();
    });
    connect(m_dm->aq1, &Dataset::stateChanged, this, &ListPanel::refreshStatus);
    connect(&ListChanges::of(*m_dm), &ListChanges::changed, this,
            [this](const QStringList &ids) { refresh(ids); });
    refreshStatus();
    showCurrentInGrid();
    showSortIndicator();
}

void ListPanel::setAttached(bool attached)
{
    if (attached == m_attached)
        return;
    m_attached = attached;
    if (attached) {
        bindToList();
        return;
    }
    disconnect(m_dm->aq1, nullptr, this, nullptr);
    disconnect(&ListChanges::of(*m_dm), nullptr, this, nullptr);
    m_model->setQuery(nullptr);
    m_navigator->setDataset(nullptr);
}

void ListPanel::addButton(QAbstractButton *button)
{
    m_buttons->addWidget(button);
    orderTabs();
}

void ListPanel::addTrailingButton(QAbstractButton *button)
{
    m_trailing->addWidget(button);
    orderTabs();
}

// Tab goes along the screen: the buttons at the top (those at the row's end after them, or after the
// sort boxes when everything stands in one row), the search row, the sort row, then the list.
void ListPanel::orderTabs()
{
    const auto widgets = [](QHBoxLayout *row) {
        QList<QWidget *> found;
        for (int i = 0; i < row->count(); ++i)
            if (QWidget *w = row->itemAt(i)->widget())
                found << w;
        return found;
    };
    const QList<QWidget *> boxes{m_cb1, m_cb2, m_edit1, m_sbb21, m_sbShowAll, m_cb3, m_cb4, m_sbb22};
    QList<QWidget *> order = widgets(m_buttons);
    if (m_arrangement == Arrangement::OneRow)
        order << boxes << widgets(m_trailing);
    else
        order << widgets(m_trailing) << boxes;
    order << m_grid;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void ListPanel::setShowAllMenu(QMenu *menu)
{
    m_showAllMenu = menu;
}

void ListPanel::fillColumnLists()
{
    m_columns = ListSearch::descriptiveRun(*m_dm->aq1);
    const QStringList names = ListSearch::names(m_columns);
    for (QComboBox *box : {m_cb1, m_cb3}) {
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(-1);
        fitPopup(box);
    }
    updateButtons();
}

void ListPanel::showWorkingYear()
{
    if (m_status)
        m_status->setPanelText(ListStatusBar::Year, m_dm->WorkingYear());
}

void ListPanel::refreshStatus()
{
    const ListSearch::Status s = ListSearch::status(*m_dm->aq1);
    m_grid->setStatusTip(s.hint);
    if (!m_status)
        return;
    m_status->setPanelText(ListStatusBar::RowCount, s.rowCount);
    m_status->setPanelText(ListStatusBar::Position, s.position);
    if (m_grid->viewport()->underMouse())
        m_status->setPanelText(ListStatusBar::Hint, s.hint);
}

void ListPanel::showCurrentInGrid()
{
    const Query *list = m_dm->aq1;
    const int row = list->isActive() ? list->recNo() - 1 : -1;
    m_movingGrid = true;
    if (row < 0 || row >= m_model->rowCount()) {
        m_grid->selectionModel()->clear();
    } else {
        const int column = qMax(1, m_grid->currentIndex().column());
        const QModelIndex index = m_model->index(row, qMin(column, m_model->columnCount() - 1));
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_grid->scrollTo(index);
    }
    m_movingGrid = false;
}

void ListPanel::afterReset()
{
    showSortIndicator();
    if (m_model->columnCount() == 0)
        return;
    m_grid->setColumnHidden(QueryTableModel::idColumn, true);
    m_applyingWidths = true;
    for (int c = 1; c < m_model->columnCount(); ++c) {
        const QString name = m_model->fieldNameOf(c);
        if (m_widths.contains(name))
            m_grid->setColumnWidth(c, m_widths.value(name));
        else if (m_model->rowCount() > 0) // an empty list is measured again once it has rows
            m_grid->setColumnWidth(c, *m_widths.insert(name, initialWidth(c)));
        else
            m_grid->setColumnWidth(c, initialWidth(c));
    }
    m_applyingWidths = false;
    showCurrentInGrid();
}

// Wide enough for the title and for the values of the first rows, within bounds that keep many
// columns in view; the user's own widths are kept from then on.
int ListPanel::initialWidth(int column) const
{
    const QFontMetrics metrics = m_grid->fontMetrics();
    const QFontMetrics headerMetrics = m_grid->horizontalHeader()->fontMetrics();
    int width = 0;
    for (const QString &line :
         m_model->headerData(column, Qt::Horizontal).toString().split(QLatin1Char('\n')))
        width = qMax(width, headerMetrics.horizontalAdvance(line) + 40); // room for the sort arrow
    const bool isName = m_model->fieldNameOf(column) == QStringLiteral("成果名称");
    const int widest = isName ? 340 : 220;
    // Each value measured once (codes and dates repeat), and no more once the column is as wide as
    // it may be: measuring text is most of what making the list's window costs.
    const int sample = qMin(m_model->rowCount(), 60);
    QSet<QString> measured;
    int content = 0;
    for (int row = 0; row < sample && content + 16 < widest; ++row) {
        const QString text = m_model->data(m_model->index(row, column)).toString();
        if (!measured.contains(text)) {
            measured.insert(text);
            content = qMax(content, metrics.horizontalAdvance(text));
        }
    }
    width = qMax(qMin(width, 220), content + 16);
    return qBound(56, width, widest);
}

void ListPanel::updateButtons()
{
    m_sbb21->setEnabled(m_cb1->currentIndex() >= 0 && m_cb2->currentIndex() >= 0 &&
                        !m_edit1->text().isEmpty());
    m_sbb22->setEnabled(m_cb3->currentIndex() >= 0 && m_cb4->currentIndex() >= 0);
}

void ListPanel::search()
{
    const int column = m_cb1->currentIndex();
    if (column < 0 || column >= m_columns.size() || m_cb2->currentIndex() < 0 || m_edit1->text().isEmpty())
        return;
    BusyCursor busy;
    ListSearch::search(*m_dm, m_columns.at(column), m_cb2->currentText(), m_edit1->text());
}

void ListPanel::showAll()
{
    {
        BusyCursor busy;
        ListSearch::showAll(*m_dm);
    }
    clearBoxes();
}

void ListPanel::clearBoxes()
{
    m_edit1->clear();
    for (QComboBox *box : {m_cb1, m_cb2, m_cb3, m_cb4})
        box->setCurrentIndex(-1);
    m_sortedSql.clear();
    showSortIndicator();
}

void ListPanel::sort()
{
    const int column = m_cb3->currentIndex();
    if (column < 0 || column >= m_columns.size() || m_cb4->currentIndex() < 0)
        return;
    BusyCursor busy;
    const bool sorted = ListSearch::sort(*m_dm, m_columns.at(column).name, m_cb4->currentText(), column == 0);
    m_sortedSql = sorted ? m_dm->aq1->sql() : QString();
    m_sortedField = m_columns.at(column).name;
    m_sortedDescending = m_cb4->currentIndex() == 1;
    showSortIndicator();
}

// The header shows the order of this panel's last sort while the list runs it (again after a change,
// or once the list comes back from a window that borrowed it), and no order otherwise.
void ListPanel::showSortIndicator()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const int section = m_sortedSql.isEmpty() ? -1 : m_model->columnOf(m_sortedField);
    const bool shown = section >= 0 && m_attached && m_dm->aq1->isActive() && m_dm->aq1->sql() == m_sortedSql;
    header->setSortIndicatorShown(shown);
    if (shown)
        header->setSortIndicator(section, m_sortedDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ListPanel::sortByHeader(int section)
{
    const int column = int(ListSearch::names(m_columns).indexOf(m_model->fieldNameOf(section)));
    if (column < 0)
        return;
    const bool again = m_cb3->currentIndex() == column && m_cb4->currentIndex() == 0 &&
                       m_grid->horizontalHeader()->isSortIndicatorShown();
    m_cb3->setCurrentIndex(column);
    m_cb4->setCurrentIndex(again ? 1 : 0);
    sort();
}

bool ListPanel::reload(const QStringList &preferredIds)
{
    bool reloaded;
    {
        BusyCursor busy;
        reloaded = ListSearch::reload(*m_dm, preferredIds);
    }
    clearBoxes();
    return reloaded;
}

bool ListPanel::refresh(const QStringList &preferredIds)
{
    BusyCursor busy;
    return ListSearch::refresh(*m_dm, preferredIds);
}

void ListPanel::setColumnWidths(const QHash<QString, int> &widths)
{
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        if (it.value() > 0)
            m_widths.insert(it.key(), it.value());
    afterReset(); // shown at once
}

void ListPanel::lend(const QString &baseSql, const std::function<void()> &whileLent)
{
    setAttached(false);
    ListSearch::SavedList saved;
    {
        BusyCursor busy;
        saved = ListSearch::take(*m_dm, baseSql);
    }
    // Given back however whileLent ends.
    struct Loan
    {
        ListPanel *panel;
        const ListSearch::SavedList &saved;
        ~Loan()
        {
            {
                BusyCursor busy;
                ListSearch::giveBack(*panel->m_dm, saved);
            }
            panel->setAttached(true);
        }
    } loan{this, saved};
    whileLent();
}

void ListPanel::showEvent(QShowEvent *event)
{
    if (m_status)
        m_status->watchHints(window());
    QWidget::showEvent(event);
}
