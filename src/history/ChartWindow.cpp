/*
 * Shows the usage chart of one plan, chosen in a combo box above a UsageChartView. open makes the
 * window only when its QPointer is empty, and places it over the owner. Each open then calls
 * reload, which reads the history files and plan volumes again. reload refills the chooser with
 * signals blocked and keeps the earlier choice where it can. showChosenPlan then builds the chart
 * for the chosen plan and today's date.
 */
#include "history/ChartWindow.h"

#include "history/UsageChart.h"
#include "history/UsageChartView.h"
#include "platform/Clock.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace horodial {

ChartWindow::ChartWindow(const Clock& clock, QString apppath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_clock(clock), m_apppath(std::move(apppath)) {
    setObjectName(QStringLiteral("ChartWindow"));
    // Once the window is closed and deleted, the QPointer given to open becomes null, so the next
    // open makes a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Graphique - Horodial"));

    auto* chooserLabel = new QLabel(QStringLiteral("Forfait :"), this);
    m_plans = new QComboBox(this);
    m_plans->setObjectName(QStringLiteral("plans"));
    m_plans->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chooserLabel->setBuddy(m_plans);
    m_view = new UsageChartView(this);

    auto* top = new QHBoxLayout;
    top->addWidget(chooserLabel);
    top->addWidget(m_plans);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    // Within a 640 x 480 screen, its frame and a panel included.
    resize(620, 420);
    setMinimumSize(400, 300);

    // Each change of plan builds the chart again from the files already read.
    connect(m_plans, &QComboBox::currentIndexChanged, this, &ChartWindow::showChosenPlan);
}

void ChartWindow::reload() {
    // Read before the list is cleared. It is 0 while the list is empty, as at the first reload,
    // which makes the default plan the choice.
    const int chosen = m_plans->currentData().toInt();
    QString why;
    m_files = readHistoryFiles(m_apppath, why);
    // The volumes beside the time; without them the chart shows the time alone.
    auto volumes = readPlanVolumes(m_apppath, true);
    m_volumes =
        volumes.ok() ? std::optional<PlanVolumes>(std::move(volumes.value())) : std::nullopt;
    // Keeps clear and addItem from building a chart for each change; the chart is built once, at
    // the end.
    const QSignalBlocker quiet(m_plans);
    m_plans->clear();
    if (!m_files) {
        m_view->showNothing(QStringLiteral("Lecture impossible : ") + why);
        return;
    }
    for (const int plan : chartPlans(*m_files)) {
        // The item data is the plan number, counted from 1 in the plans list.
        m_plans->addItem(m_files->plans.plans[static_cast<std::size_t>(plan - 1)].rec.nom.trimmed(),
                         plan);
    }
    const int wanted = chosen != 0 ? chosen : chartDefaultPlan(*m_files);
    // A plan no longer listed gives -1 from findData, which falls back to the first item.
    m_plans->setCurrentIndex(std::max(0, m_plans->findData(wanted)));
    showChosenPlan();
}

void ChartWindow::showChosenPlan() {
    const int plan = m_plans->currentData().toInt();
    const auto chart =
        m_files ? usageChart(*m_files, plan, m_clock.today(), m_volumes ? &*m_volumes : nullptr)
                : std::nullopt;
    if (chart) {
        m_view->showChart(*chart);
    } else {
        m_view->showNothing(QStringLiteral("Aucun forfait à montrer"));
    }
}

void ChartWindow::open(QPointer<ChartWindow>& window, const Clock& clock, const QString& apppath,
                       QWidget* owner) {
    if (!window) {
        window = new ChartWindow(clock, apppath, owner);
        // Over the owner and within its screen where the window manager lets
        // the program say (an X11 session; Wayland places windows itself).
        if (owner && owner->isVisible() && owner->screen()) {
            const QRect screen = owner->screen()->availableGeometry();
            QRect place(QPoint(), window->size());
            place.moveCenter(owner->frameGeometry().center());
            // Kept inside the available area. For a screen from 0 to 1279 and a 620-pixel-wide
            // window, the left edge stays between 0 and 659; max keeps the range valid on a screen
            // narrower than the window.
            place.moveLeft(std::clamp(place.left(), screen.left(),
                                      std::max(screen.left(), screen.right() - place.width())));
            place.moveTop(
                std::clamp(place.top(), screen.top(),
                           std::max(screen.top(), screen.bottom() - place.height() - 30)));
            window->move(place.topLeft());
        }
    }
    // Runs for a window that was already open too, so asking again re-reads the files.
    window->reload();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace horodial
