#pragma once

#include "history/UsageChart.h"

#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QPaintDevice;

class QChart;
class QChartView;

namespace horodial {

// The usage chart of one plan: the current period day by day (the time of each
// day as bars, the cumulated time as a line against the even pace of the
// plan's hours, today marked) above the plan's last twelve periods, and the
// plan's daily allowance below. A plan with volumes has the same two charts
// of its bytes below the time's, against its data allowance when it has one. The same widget is
// shown in the chart window and drawn into a picture. Colours come from the program's palette;
// lines differ by their dashes as well, and bars have a dark outline, so that a black-and-white
// print still tells them apart.
class UsageChartView : public QWidget {
    Q_OBJECT

  public:
    explicit UsageChartView(QWidget* parent = nullptr);

    // Shows a plan's chart, or a line saying that there is none to show.
    void showChart(const UsageChart& chart);
    void showNothing(const QString& why);

    QChart* dayChart() const { return m_dayChart; }
    QChart* periodChart() const { return m_periodChart; }
    QChartView* dayView() const { return m_dayView; }
    QChartView* periodView() const { return m_periodView; }
    // The volume's charts, shown beside the time's for a plan that has volumes.
    QChart* volumeDayChart() const { return m_volumeDayChart; }
    QChart* volumePeriodChart() const { return m_volumePeriodChart; }
    QChartView* volumeDayView() const { return m_volumeDayView; }
    QChartView* volumePeriodView() const { return m_volumePeriodView; }

    // The chart laid out at a size and drawn on a device (a picture, an SVG
    // generator) without being shown on a screen.
    void drawOn(QPaintDevice& device, const QSize& size);

  private:
    // The volume's charts shown or hidden; the time's periods narrowed beside them or widened.
    void showVolume(bool shown);

    QGridLayout* m_layout;
    QChart* m_dayChart;
    QChart* m_periodChart;
    QChartView* m_dayView;
    QChartView* m_periodView;
    QChart* m_volumeDayChart;
    QChart* m_volumePeriodChart;
    QChartView* m_volumeDayView;
    QChartView* m_volumePeriodView;
    QLabel* m_pacing;
};

} // namespace horodial
