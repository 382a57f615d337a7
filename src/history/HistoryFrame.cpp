/*
 * Builds and runs the history controls on the shared canvas. The constructor places the two filter
 * combos with their headings, three column headings of which one is shown, the history list backed
 * by HistoryListModel, and the totals list. The filters' click handlers turn the selections into
 * m_label10 (plan number less one) and m_option3 (date mode). They ask for the tariff bar to go
 * and emit rebuildRequested unless MainState::nomaj is set. A build fills the model through
 * nextHistoryLines or showHistory, and mouse releases or Enter/Space on the list become
 * lineReleased.
 */
#include "history/HistoryFrame.h"

#include "history/HistoryLine.h"
#include "history/HistoryListModel.h"
#include "history/Placing.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "shared/MainState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>

namespace horodial {

namespace {

// QComboBox::addItem stores an item's data under Qt::UserRole, so currentData with this role reads
// back the plan number or date mode given there.
constexpr int kDataRole = Qt::UserRole; // record or plan number

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The column heading: the list's font, its letters spaced to stay over the
// list's columns.
QFont headingFont(const QFont& listFont, int height) {
    QFont f = fittedFont(listFont, height);
    const qreal listAdvance = QFontMetricsF(listFont).horizontalAdvance(QLatin1Char('0'));
    // The spacing added is the list font's '0' width less the fitted font's, so each heading
    // letter advances as far as a list character. A '0' of 10 px in the list against 8 px in the
    // fitted font gives 2 px of spacing.
    f.setLetterSpacing(QFont::AbsoluteSpacing,
                       listAdvance - QFontMetricsF(f).horizontalAdvance(QLatin1Char('0')));
    return f;
}

} // namespace

HistoryFrame::HistoryFrame(MainState& state, const Twips& twips, QWidget* canvas)
    : QObject(canvas), m_state(state), m_twips(twips) {
    setObjectName(QStringLiteral("history"));
    // The filters sit on one row: each heading left of its list.
    Label35 = makeLabel(canvas, "Label35", QStringLiteral("Affichage F.A.I."));
    twips.place(Label35, 420, 3255, 1500, 330);
    Combo3 = new QComboBox(canvas);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    twips.place(Combo3, 1950, 3255, 2700, 330);
    Label36 = makeLabel(canvas, "Label36", QStringLiteral("Dates"));
    twips.place(Label36, 4800, 3255, 600, 330);
    Combo4 = new QComboBox(canvas);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    twips.place(Combo4, 5400, 3255, 2300, 330);
    // Each item's data becomes the date mode in Combo4_Click: 0, 1 or 2.
    Combo4->addItem(QStringLiteral("Mois actuel"), 0);
    Combo4->addItem(QStringLiteral("Choix"), 1);
    Combo4->addItem(QStringLiteral("Toutes"), 2);
    // activated fires only on a user's choice, not on setCurrentIndex, so code that selects an
    // item calls the click handler itself.
    connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
    connect(Combo4, &QComboBox::activated, this, [this](int) { Combo4_Click(); });

    const QString heading = QStringLiteral(" Date     Durée      F.A.I.");
    Label40 = makeLabel(canvas, "Label40", heading);
    Label39 = makeLabel(canvas, "Label39", heading);
    Label70 = makeLabel(canvas, "Label70", heading);
    // All three headings share one place and start hidden. applyLayout shows the one of the layout
    // in force.
    for (QLabel* h : {Label40, Label39, Label70}) {
        h->setFont(fixedPitchFont(10));
        h->setVisible(false);
        twips.place(h, 420, 4100, 10000, 280);
    }

    List2 = new QListView(canvas);
    List2->setObjectName(QStringLiteral("List2"));
    m_list2Model = new HistoryListModel(List2);
    List2->setModel(m_list2Model);
    List2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List2->setFont(fixedPitchFont(16));
    // Every line has the same height: the view need not measure each one.
    List2->setUniformItemSizes(true);
    twips.place(List2, 420, 4410, 10500, 6150);
    // Mouse releases come from the viewport and key presses from the view itself, so both are
    // filtered.
    List2->viewport()->installEventFilter(this);
    List2->installEventFilter(this);
    List3 = new QListWidget(canvas);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setFont(fixedPitchFont(14));
    twips.place(List3, 420, 840, 7000, 2700);
    Label68 = makeLabel(canvas, "Label68");
    twips.place(Label68, 5320, 4100, 2600, 300);
}

void HistoryFrame::listPlans(const PlanFiles::Snapshot& plans) {
    // m_label76 stays 0 when the default plan is not among the live plans listed.
    m_label76 = 0;
    Combo3->clear();
    int listed = 0;
    int lastNum = 0;
    for (const auto& p : plans.plans) {
        if (!p.live()) {
            continue;
        }
        Combo3->addItem(p.rec.nom, int(p.rec.num));
        lastNum = p.rec.num;
        ++listed;
        if (p.n == plans.faidef) {
            // This is a 1-based position among the listed plans: the second live plan listed gives
            // 2.
            m_label76 = listed;
        }
    }
    // The empty item takes the last listed number plus one, and "Tous" takes 0. With live plans 1
    // and 3, the items hold 1, 3, 4 and 0, and Combo3_Click turns them into filters 0, 2, 3 and
    // -1. With no live plan, the empty item holds 1.
    Combo3->addItem(QString(), lastNum + 1);
    Combo3->addItem(QStringLiteral("Tous"), 0);
    m_label77 = listed;
}

void HistoryFrame::selectCurrentPeriodAllPlans() {
    m_label10 = -1;
    QCoreApplication::processEvents();
    // With nomaj set, neither click asks for a rebuild. The date click still emits
    // dateModeChanged(0), which hides the range panel.
    m_state.nomaj = true;
    selectDateFilter(0);
    Combo3->setCurrentIndex(Combo3->count() - 1);
    Combo3_Click();
    m_state.nomaj = false;
    QCoreApplication::processEvents();
}

void HistoryFrame::selectDateFilter(int index) {
    Combo4->setCurrentIndex(index);
    Combo4_Click();
}

HistoryFrame::View HistoryFrame::view() const {
    return {Combo3->currentIndex(), Combo4->currentIndex()};
}

HistoryFrame::View HistoryFrame::everyPlanThisMonth() const {
    return {Combo3->count() - 1, 0};
}

bool HistoryFrame::selectView(const View& view) {
    bool changed = false;
    // The date filter is selected before the plan filter. Each one runs only when it differs from
    // what is shown.
    if (view.dateLine != Combo4->currentIndex()) {
        selectDateFilter(view.dateLine);
        changed = true;
    }
    if (view.planLine != Combo3->currentIndex()) {
        Combo3->setCurrentIndex(view.planLine);
        Combo3_Click();
        changed = true;
    }
    return changed;
}

void HistoryFrame::showFilters(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(Combo3), static_cast<QWidget*>(Combo4),
                       static_cast<QWidget*>(Label35), static_cast<QWidget*>(Label36)}) {
        w->setVisible(shown);
    }
}

void HistoryFrame::showList(bool shown) {
    List2->setVisible(shown);
    for (QLabel* h : {Label40, Label39, Label70}) {
        // Only the heading of the layout in force is shown, and only while the list is.
        h->setVisible(shown && h == m_heading);
    }
}

void HistoryFrame::selectLine(int index) {
    // A row the rebuilt list no longer has is ignored, leaving the selection as it is.
    if (index >= 0 && index < m_list2Model->rowCount()) {
        List2->setCurrentIndex(m_list2Model->index(index, 0));
    }
}

bool HistoryFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List2->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The line under the pointer; a release over an empty part of the list names none.
        releaseLine(List2->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    } else if (watched == List2 && event->type() == QEvent::KeyPress) {
        // Enter or Space on the current line does what a click on it does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            releaseLine(List2->currentIndex());
            // The key is consumed so the view does not act on it as well.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HistoryFrame::releaseLine(const QModelIndex& at) {
    if (at.isValid()) {
        // This emits the row, its shown text and the model's data for that row.
        emit lineReleased(at.row(), at.data().toString(),
                          at.data(HistoryListModel::DataRole).toInt());
    }
}

void HistoryFrame::Combo3_Click() {
    if (Combo3->currentIndex() < 0 && Combo3->count() > 0) {
        // With no current item but items present, the last one ("Tous") is taken.
        Combo3->setCurrentIndex(Combo3->count() - 1);
    }
    // "Tous" holds 0 and gives -1, meaning every plan. A single plan closes the tariff bar, while
    // every plan hides it.
    m_label10 = Combo3->currentData(kDataRole).toInt() - 1;
    if (m_label10 == -1) {
        emit tariffBarHideRequested();
    } else {
        emit tariffBarCloseRequested();
    }
    QCoreApplication::processEvents();
    if (!m_state.nomaj) {
        emit rebuildRequested();
    }
    QCoreApplication::processEvents();
}

void HistoryFrame::Combo4_Click() {
    m_label34 = Combo4->currentData(kDataRole).toInt();
    Option3_Click(m_label34);
    // Mode 1 ("Choix") does not rebuild here; a build waits for the range panel to launch one.
    if (m_label34 != 1 && !m_state.nomaj) {
        emit rebuildRequested();
    }
    emit tariffBarHideRequested();
}

void HistoryFrame::Option3_Click(int index) {
    m_option3 = index;
    emit dateModeChanged(index);
}

QStringList HistoryFrame::historyLines() const {
    return m_list2Model->lines().texts();
}

QStringList HistoryFrame::totalsLines() const {
    QStringList out;
    for (int i = 0; i < List3->count(); ++i) {
        out << List3->item(i)->text();
    }
    return out;
}

QString HistoryFrame::planFilterText() const {
    return Combo3->currentText();
}

QString HistoryFrame::dateFilterText() const {
    return Combo4->currentText();
}

void HistoryFrame::setFiltersVisible(bool visible) {
    Combo3->setVisible(visible);
    Combo4->setVisible(visible);
}

void HistoryFrame::clearHistory() {
    m_list2Model->clear();
}

HistoryLineSink& HistoryFrame::nextHistoryLines() {
    return m_list2Model->nextLines();
}

void HistoryFrame::showVolumes(std::vector<std::optional<TrafficVolume>> volumes) {
    m_list2Model->setVolumes(std::move(volumes));
}

void HistoryFrame::showHistory(HistoryResult&& r) {
    // An empty list2 means the build already wrote its lines into the sink. Kept lines are written
    // there first, so showNext shows either kind.
    if (!r.list2.empty()) {
        HistoryLineSink& next = m_list2Model->nextLines();
        for (const HistoryLine& l : r.list2) {
            next.line(l.text, l.data, l.year);
        }
    }
    m_list2Model->showNext();
    List3->clear();
    for (const ListLine& line : r.list3) {
        auto* item = new QListWidgetItem(line.text, List3);
        item->setData(kDataRole, line.data);
    }
    m_twips.setWidth(List2, r.list2Width);
    Label68->setText(r.label68);
}

void HistoryFrame::reorder(qint16 ordre) {
    m_list2Model->reorder(ordre);
}

void HistoryFrame::applyLayout(const CommonPlacement& common, const LayoutPlacement& l) {
    applyPlacement(m_twips, List3, common.list3);
    applyPlacement(m_twips, List2, l.list2);
    applyPlacement(m_twips, List3, l.list3);
    // Any heading value other than Label40 or Label39 selects Label70.
    QLabel* heading = l.heading == ColumnHeading::Label40   ? Label40
                      : l.heading == ColumnHeading::Label39 ? Label39
                                                            : Label70;
    m_heading = heading;
    QWidget* canvas = List2->parentWidget();
    for (QLabel* h : {Label40, Label39, Label70}) {
        // The heading is shown only when the list itself would be visible on the canvas.
        h->setVisible(h == heading && List2->isVisibleTo(canvas));
    }
    applyPlacement(m_twips, heading, l.headingLabel);
    // The font is fitted after placement, so it uses the heading's new height.
    heading->setFont(headingFont(List2->font(), heading->height()));
    applyPlacement(m_twips, Label68, l.label68);
    applyPlacement(m_twips, Combo3, l.filters);
    applyPlacement(m_twips, Combo4, l.filters);
    for (QWidget* w : {static_cast<QWidget*>(Label35), static_cast<QWidget*>(Label36)}) {
        // The filter headings take the combos' row and height after the combos are placed.
        w->setGeometry(w->x(), Combo3->y(), w->width(), Combo3->height());
    }
}

} // namespace horodial
