#include "app/MainLayout.h"

#include "assoc/AssociationFrame.h"
#include "assoc/BlockingFrame.h"
#include "history/DateRangeFrame.h"
#include "history/HistoryFrame.h"
#include "history/Placing.h"
#include "history/PlanLinesFrame.h"
#include "history/ScreenSizeMenu.h"
#include "history/TipsFrame.h"
#include "log/EntryFrame.h"
#include "log/TariffBarFrame.h"
#include "monitor/MainWindowMonitor.h"
#include "monitor/NoticeFrame.h"
#include "platform/Twips.h"
#include "platform/WindowFront.h"

#include <QListView>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace horodial {

MainLayout::MainLayout(QWidget& window, const Twips& twips, ScreenSizeMenu& screenSize,
                       Panels panels)
    : m_window(window), m_twips(twips), m_screenSize(screenSize), m_panels(panels) {}

Qt::WindowStates MainLayout::TailleEcran(int taille) {
    const LayoutDecision d = m_screenSize.TailleEcran(taille);
    if (d.normalWidth && d.normalHeight) {
        m_window.setWindowState(Qt::WindowNoState);
        m_window.resize(m_twips.px(*d.normalWidth), m_twips.px(*d.normalHeight));
    }
    apply(d.layout);
    return d.etatfen == WindowState::Maximised ? Qt::WindowMaximized : Qt::WindowNoState;
}

void MainLayout::apply(int layout) {
    const Panels& p = m_panels;
    const CommonPlacement common = commonPlacement();
    const LayoutPlacement l = layoutPlacement(layout);
    p.planLines.applyLayout(common, l);
    p.history.applyLayout(common, l);
    p.monitor.applyLayout(common, l);
    p.entry.applyLayout(common, l);
    applyPlacement(m_twips, &p.tariffBar, common.frame8);
    applyPlacement(m_twips, &p.tariffBar, l.frame8);
    p.dateRange.applyLayout(l, m_twips);
    // The association panel at its layout's size and place.
    applyPlacement(m_twips, &p.assoc, l.frame11);
    // The blocking panel and the notice of a recording lie at the entry panel's
    // place and width. The entry panel hides the history filters while it is
    // open and may reach over them; these two leave them shown, so they end
    // above them.
    QRect besideFilters = p.entry.geometry();
    if (l.filters.top) {
        besideFilters.setBottom(std::min(besideFilters.bottom(), m_twips.px(*l.filters.top) - 1));
    }
    p.blocking.setGeometry(besideFilters);
    p.monitor.notice().setGeometry(besideFilters);
    // The tips are shown in place of the history list; the 640 list is too
    // small for them, so there they take its heading's place too and reach
    // the window's right edge.
    QRect tips = p.history.historyList()->geometry();
    if (l.layout == 640) {
        tips.setTop(m_twips.px(l.headingLabel.top.value_or(0)));
        tips.setRight(m_twips.px(l.layout * 15 - 60));
    }
    p.tips.setGeometry(tips);
}

bool MainLayout::classNarrowedByCompositor(Qt::WindowStates etatfen) {
    // The window's own request is the screen's whole height.
    const QWidget& w = m_window;
    if (m_classFromWindow || !onWayland() || !w.isVisible() ||
        !etatfen.testFlag(Qt::WindowMaximized) ||
        w.height() == w.screen()->availableGeometry().height()) {
        return false; // not yet a size from the compositor (that one is the program's own)
    }
    m_classFromWindow = true;
    const int titleBar = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
    const ScreenClass fits = screenClass((w.height() + titleBar) * 15);
    if (fits.resol >= m_screenSize.resol()) {
        return false;
    }
    m_screenSize.setScreenClass(fits);
    return true;
}

} // namespace horodial
