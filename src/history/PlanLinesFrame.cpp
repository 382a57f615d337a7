/*
 * Builds and updates the active-plan lines on the window's canvas and keeps the pacing state
 * behind their tooltips. The constructor creates the controls hidden, placed in twips, with one
 * row of four labels per possible line. showPlans then reveals the rows of the active plans and
 * clears any pacing. showPacing stores each plan's use by line, the running minutes and bytes are
 * kept per line, and showTip recomputes the pacing from these arrays and the pacing day, so
 * showRunning and showDebit refresh a tooltip each time a connection advances. applyLayout
 * realigns every row on the first one.
 */
#include "history/PlanLinesFrame.h"

#include "history/Placing.h"
#include "platform/Twips.h"
#include "platform/WidgetColours.h"
#include "shared/Colours.h"
#include "shared/Locale.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QLabel>

#include <algorithm>

namespace horodial {

namespace {

// Names the label by its control name; the rows rename theirs with a row suffix so that each row's
// labels have distinct names.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

PlanLinesFrame::PlanLinesFrame(const Twips& twips, QWidget* canvas)
    : QObject(canvas), m_twips(twips) {
    setObjectName(QStringLiteral("planLines"));
    Label74 = makeLabel(canvas, "Label74", QStringLiteral("RAZ"));
    twips.place(Label74, 7900, 480, 400, 240);
    Label75 = makeLabel(canvas, "Label75");
    twips.place(Label75, 8540, 150, 5535, 260);
    Label7 = makeLabel(canvas, "Label7");
    Label18 = makeLabel(canvas, "Label18");
    twips.place(Label18, 8540, 480, 5535, 260);
    // The day bar stays hidden, like its label, until showPlans finds an active plan.
    setBackground(Label7, fromBgr(8421504));
    Label7->setVisible(false);
    Label18->setVisible(false);
    for (int i = 0; i < ActivePlans::kMaxLines; ++i) {
        PlanLine& line = m_lines[static_cast<std::size_t>(i)];
        // Rows start 840 twips down, one every 420 twips: the third row (i = 2) starts at 1680.
        const int top = 840 + i * 420;
        line.Label16 = makeLabel(canvas, "Label16");
        line.Label16->setObjectName(QStringLiteral("Label16_%1").arg(i));
        line.Label17 = makeLabel(canvas, "Label17");
        line.Label17->setObjectName(QStringLiteral("Label17_%1").arg(i));
        line.Label9 = makeLabel(canvas, "Label9");
        line.Label9->setObjectName(QStringLiteral("Label9_%1").arg(i));
        // The caption lies over its bar (Label16) at the same place and lets the bar show through.
        line.Label9->setAttribute(Qt::WA_TranslucentBackground);
        line.Label69 = makeLabel(canvas, "Label69");
        line.Label69->setObjectName(QStringLiteral("Label69_%1").arg(i));
        line.Label69->setAlignment(Qt::AlignCenter);
        twips.place(line.Label9, 8540, top, 5535, 300);
        // The bar is the caption's width less kBarMargin; the running segment starts with no width
        // and gets one from showDebit.
        twips.place(line.Label16, 8540, top, 5535 - kBarMargin, 300);
        twips.place(line.Label17, 8540, top, 0, 300);
        twips.place(line.Label69, 8000, top, 400, 300);
        setBackground(line.Label17, fromBgr(colour::kPurple));
        for (QWidget* w :
             {static_cast<QWidget*>(line.Label9), static_cast<QWidget*>(line.Label16),
              static_cast<QWidget*>(line.Label17), static_cast<QWidget*>(line.Label69)}) {
            w->setVisible(false);
        }
    }

    // The placeholder with the product name and the application icon; showPlans shows it only when
    // no plan is active.
    Frame9 = new QFrame(canvas);
    Frame9->setObjectName(QStringLiteral("Frame9"));
    Frame9->setFrameShape(QFrame::StyledPanel);
    twips.place(Frame9, 8540, 0, 4000, 1200);
    auto* product = makeLabel(Frame9, "Frame9Title", QStringLiteral("Horodial"));
    QFont big = product->font();
    big.setPointSize(20);
    big.setBold(true);
    product->setFont(big);
    product->setGeometry(twips.px(900), twips.px(300), twips.px(3000), twips.px(600));
    auto* icon = makeLabel(Frame9, "Frame9Icon");
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    icon->setGeometry(twips.px(200), twips.px(300), twips.px(600), twips.px(600));
}

void PlanLinesFrame::showPlans(const ActivePlans& active) {
    m_active = active;
    // The pacing and running values belong to the previous set of lines; they are cleared so that
    // pacing() returns nothing until the next showPacing.
    m_uses = {};
    m_running = {};
    m_runningBytes = {};
    const int activeCount = static_cast<int>(m_active.lines.size());
    Label74->setVisible(activeCount > 0);
    Frame9->setVisible(activeCount == 0);
    for (int k = 0; k < ActivePlans::kMaxLines; ++k) {
        const PlanLine& line = m_lines[static_cast<std::size_t>(k)];
        const bool shown = k < activeCount;
        line.Label9->setVisible(shown);
        line.Label16->setVisible(shown);
        line.Label69->setVisible(shown);
        // The running segment is hidden on every row and each tooltip cleared; rows beyond the
        // active count keep their old texts but are hidden.
        line.Label17->setVisible(false);
        line.Label9->setToolTip(QString());
        if (shown) {
            const auto& a = m_active.lines[static_cast<std::size_t>(k)];
            line.Label9->setText(startupPlanCaption(a));
            // Here the bar takes the full caption width, while the constructor and applyLayout
            // leave a margin of kBarMargin.
            line.Label16->resize(line.Label9->width(), line.Label16->height());
            // resetDayText counts lines from 1, hence k + 1.
            line.Label69->setText(resetDayText(m_active, k + 1));
        }
    }
    if (activeCount > 0) {
        Label18->setVisible(true);
        Label7->setVisible(true);
    }
    // Called last because the long date's top depends on whether the placeholder was just shown or
    // hidden.
    placeLongDate();
}

// isVisibleTo the parent is used so the answer holds even while the window itself is not yet
// shown.
void PlanLinesFrame::placeLongDate() {
    // Above the plan lines; below the placeholder when it is shown in their place.
    const int top = Frame9->isVisibleTo(Frame9->parentWidget())
                        ? Frame9->y() + Frame9->height() + m_twips.px(60)
                        : m_twips.px(150);
    // Only the vertical position changes; the left edge stays where the layout put it.
    Label75->move(Label75->x(), top);
}

void PlanLinesFrame::showLongDate(const QDate& today) {
    Label75->setText(longDateText(today));
}

void PlanLinesFrame::defidate(const QDate& today, int resol) {
    // The label's width is read in twips, so the bar width comes back in twips and is converted to
    // pixels once for setGeometry.
    const DayDisplay d = horodial::defidate(today, resol, m_twips.width(Label18));
    Label18->setText(d.label18);
    Label7->setGeometry(Label18->x(), Label18->y(), m_twips.px(static_cast<int>(d.label7Width)),
                        Label18->height());
    // Kept under its label so the days-left text reads over the bar.
    Label7->stackUnder(Label18);
    showLongDate(today);
}

void PlanLinesFrame::showBars(const std::array<BarUpdate, ActivePlans::kMaxLines>& bars) {
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const BarUpdate& bar = bars[k];
        // Lines the build did not update keep their caption, colour and width.
        if (!bar.updated) {
            continue;
        }
        const PlanLine& line = m_lines[k];
        line.Label9->setText(bar.caption);
        setForeground(line.Label9, fromBgr(bar.whiteText ? 0xFFFFFF : 0));
        // The build's width is in twips; the bar keeps its position and height.
        m_twips.setWidth(line.Label16, static_cast<int>(bar.width));
        setBackground(line.Label16, fromBgr(bar.colour));
    }
}

void PlanLinesFrame::showPacing(const std::vector<PlanUse>& uses, const QDate& day) {
    m_pacingDay = day;
    m_uses = {};
    // Running values are reset with the uses, so each line's pacing starts with no running
    // connection until showRunning or showDebit gives one.
    m_running = {};
    m_runningBytes = {};
    for (const PlanUse& use : uses) {
        // A use whose line is outside 1..kMaxLines is dropped; a later use for the same line
        // replaces the earlier one.
        if (use.line >= 1 && use.line <= ActivePlans::kMaxLines) {
            m_uses[static_cast<std::size_t>(use.line - 1)] = use;
        }
    }
    for (int L = 0; L < ActivePlans::kMaxLines; ++L) {
        // Every line's tooltip is redone, which also clears those of lines without a use.
        showTip(L);
    }
}

void PlanLinesFrame::showRunning(int L, int runningMinutes, qint64 runningBytes) {
    // Out-of-range lines are ignored; the new values replace the line's earlier ones rather than
    // adding to them.
    if (L < 0 || L >= ActivePlans::kMaxLines) {
        return;
    }
    m_running[static_cast<std::size_t>(L)] = runningMinutes;
    m_runningBytes[static_cast<std::size_t>(L)] = runningBytes;
    showTip(L);
}

void PlanLinesFrame::showDebit(int L, const PlanLineLook& look, int runningMinutes,
                               qint64 runningBytes) {
    if (L < 0 || L >= ActivePlans::kMaxLines) {
        return;
    }
    const PlanLine& l = m_lines[static_cast<std::size_t>(L)];
    // The plan label lies over its bar and lets it show through: a used-up or
    // exceeded plan reads white on the dark red bar.
    l.Label9->setText(look.caption);
    setForeground(l.Label9, look.whiteText ? QColor(Qt::white) : QColor(Qt::black));
    setBackground(l.Label16, fromBgr(look.barColour));
    m_twips.setWidth(l.Label16, static_cast<int>(look.barWidth));
    l.Label17->setVisible(look.segmentVisible);
    // The segment is moved and coloured only when a width is given; otherwise it keeps its last
    // geometry, shown or hidden as segmentVisible says.
    if (look.segmentWidth) {
        setBackground(l.Label17, fromBgr(look.segmentColour));
        // It starts where the bar ends, on the same row and with the same height.
        l.Label17->setGeometry(l.Label16->x() + l.Label16->width(), l.Label16->y(),
                               m_twips.px(static_cast<int>(*look.segmentWidth)),
                               l.Label16->height());
    }
    // Without a text the reset-day box keeps what it shows.
    if (look.resetDayText) {
        l.Label69->setText(*look.resetDayText);
    }
    // Last, so the tooltip counts this connection's minutes and bytes and, for a plan with an
    // allowance, may redraw the bar just set.
    showRunning(L, runningMinutes, runningBytes);
}

void PlanLinesFrame::blink(int L, bool on) {
    if (L < 0 || L >= ActivePlans::kMaxLines) {
        return;
    }
    const PlanLine& l = m_lines[static_cast<std::size_t>(L)];
    // The running connection's segment blinks once it is shown, the bar before.
    const bool segment = !l.Label17->isHidden();
    QWidget* target = segment ? l.Label17 : l.Label16;
    constexpr quint32 kBlue = 0xFF0000; // 0, 0, 255
    // Off paints the part in the Window colour of the window's palette.
    const QColor colour = !on       ? l.Label16->window()->palette().color(QPalette::Window)
                          : segment ? fromBgr(kBlue)
                                    : fromBgr(colour::kDarkRed);
    setBackground(target, colour);
}

int PlanLinesFrame::captionWidth() const {
    // Measured on the first row, which applyLayout makes every row match.
    return m_twips.width(m_lines[0].Label9);
}

void PlanLinesFrame::showTip(int L) {
    const auto k = static_cast<std::size_t>(L);
    const PlanLine& line = m_lines[k];
    // A line without a use gets an empty tooltip.
    if (!m_uses[k]) {
        line.Label9->setToolTip(QString());
        return;
    }
    // Recomputed from the stored use, the build's day and the line's running values, so it
    // reflects the latest showRunning.
    const PlanPacing p = pace(*m_uses[k], m_pacingDay, m_running[k], m_runningBytes[k]);
    if (!p.allowanceBytes) {
        line.Label9->setToolTip(pacingLine(p));
        return;
    }
    line.Label9->setToolTip(pacingLine(p) + QLatin1Char('\n') + volumePacingLine(p));
    // The bar shows the more used of the time and the volume: the time's bar
    // stays as drawn unless the volume is more used.
    const double used = p.sharedUsedPercent();
    // The volume can only raise the share: when it is not above the time's, the bar drawn by
    // showBars or showDebit stays.
    if (used <= p.timeUsedPercent()) {
        return;
    }
    if (used < 100) {
        // The bar shows what is left: with full = 5000 twips and 30% used, it is 5000 − 1500 =
        // 3500 twips wide, coloured by coul for 30.
        const int full = std::max(0, m_twips.width(line.Label9) - kBarMargin);
        m_twips.setWidth(line.Label16, static_cast<int>(std::max(0.0, full - full * used / 100)));
        setBackground(line.Label16, fromBgr(coul(used)));
    } else {
        // At 100% or more the bar fills the whole caption, margin included, in the colour for 100,
        // and the caption turns white to read on it.
        m_twips.setWidth(line.Label16, m_twips.width(line.Label9));
        setBackground(line.Label16, fromBgr(coul(100)));
        setForeground(line.Label9, QColor(Qt::white));
    }
    // The running connection's segment follows the bar.
    line.Label17->move(line.Label16->x() + line.Label16->width(), line.Label17->y());
}

std::vector<PlanPacing> PlanLinesFrame::pacing() const {
    std::vector<PlanPacing> out;
    for (std::size_t k = 0; k < m_uses.size(); ++k) {
        // Only lines with a use appear, in line order; each is paced afresh with its running
        // values.
        if (m_uses[k]) {
            out.push_back(pace(*m_uses[k], m_pacingDay, m_running[k], m_runningBytes[k]));
        }
    }
    return out;
}

int PlanLinesFrame::barFullWidth() const {
    // The same measure as captionWidth: the first row's caption width, in twips.
    return m_twips.width(m_lines[0].Label9);
}

void PlanLinesFrame::applyLayout(const CommonPlacement& common, const LayoutPlacement& l) {
    // The common placement comes first and the layout's own after it, so a field the layout sets
    // overrides the common one; Frame9 is placed by both.
    applyPlacement(m_twips, Frame9, common.frame9);
    applyPlacement(m_twips, m_lines[0].Label9, l.label9First);
    applyPlacement(m_twips, m_lines[0].Label69, l.label69First);
    applyPlacement(m_twips, Label74, l.label74);
    applyPlacement(m_twips, Label75, l.label75);
    applyPlacement(m_twips, Frame9, l.frame9);

    // Every plan line follows the first one; the bar is the label's width less a margin.
    const PlanLine& first = m_lines[0];
    for (PlanLine& line : m_lines) {
        // Rows keep their own top; left, width, height and font come from the first row.
        line.Label9->setGeometry(first.Label9->x(), line.Label9->y(), first.Label9->width(),
                                 first.Label9->height());
        line.Label9->setFont(first.Label9->font());
        line.Label69->move(first.Label69->x(), line.Label69->y());
        line.Label16->setGeometry(line.Label9->x(), line.Label9->y(),
                                  std::max(0, line.Label9->width() - m_twips.px(kBarMargin)),
                                  line.Label9->height());
        // The segment moves back to the bar's left edge with its old width; showDebit places it
        // after the bar again.
        line.Label17->setGeometry(line.Label16->x(), line.Label16->y(), line.Label17->width(),
                                  line.Label16->height());
        // Lowered so the caption and the segment sit above the bar.
        line.Label16->lower();
    }
    // The day bar takes the days-left label's place, then the label follows the plan lines.
    Label7->setGeometry(Label18->x(), Label18->y(), Label18->width(), Label18->height());
    Label18->setGeometry(first.Label9->x(), Label18->y(), first.Label9->width(), Label18->height());
    QFont small = Label18->font();
    // The days-left label's font size comes from the layout's label18FontSize, outside
    // applyPlacement.
    small.setPointSize(l.label18FontSize);
    Label18->setFont(small);
    Label7->stackUnder(Label18); // the text reads over its bar
    // The placeholder may have moved, so the long date is placed again.
    placeLongDate();
}

void PlanLinesFrame::clearResetDayBackgrounds() {
    for (const PlanLine& line : m_lines) {
        line.Label69->setAutoFillBackground(false);
    }
}

void PlanLinesFrame::hideConnectionSegments() {
    // Every row's segment is hidden, whichever line the connection ran on.
    for (const PlanLine& line : m_lines) {
        line.Label17->setVisible(false);
    }
}

} // namespace horodial
