#pragma once

#include "history/HistoryFiles.h"
#include "history/Pacing.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace horodial {

class Clock;
class UsageChartView;

// The window "Graphique": the usage chart of the plan chosen among the active
// plans. It reads the data files when it opens and again each time it is
// asked for while open; it writes nothing. A normal window, not modal,
// deleted when it closes.
class ChartWindow : public QWidget {
    Q_OBJECT

  public:
    ChartWindow(const Clock& clock, QString apppath, QWidget* parent = nullptr);

    // Reads the data files again and shows the chosen plan (the default plan
    // at first).
    void reload();

    // "Graphique": the window made and loaded into `window`, or the one already
    // open read again and brought in front. Made for `owner`, over which the
    // window manager places it and with which it goes.
    static void open(QPointer<ChartWindow>& window, const Clock& clock, const QString& apppath,
                     QWidget* owner);

    QComboBox* planChooser() const { return m_plans; }
    UsageChartView& view() const { return *m_view; }

  private:
    void showChosenPlan();

    const Clock& m_clock;
    const QString m_apppath;
    std::optional<HistoryFiles> m_files;
    std::optional<PlanVolumes> m_volumes; // none when the allowances cannot be read
    QComboBox* m_plans;
    UsageChartView* m_view;
};

} // namespace horodial
