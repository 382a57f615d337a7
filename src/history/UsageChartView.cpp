#include "history/UsageChartView.h"

#include "platform/WidgetColours.h"
#include "shared/Colours.h"
#include "shared/VolumeText.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace horodial {

namespace {

constexpr double kSecondsPerHour = 3600.0;

QString dayMonth(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM"));
}

QPen linePen(quint32 bgr, qreal width, Qt::PenStyle style) {
    QPen pen(fromBgr(bgr), width, style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Bars filled from the palette with a dark outline.
QBarSet* barSet(const QString& name, quint32 fill) {
    auto* set = new QBarSet(name);
    set->setColor(fromBgr(fill));
    set->setPen(QPen(Qt::black, 1));
    // The bar singled out (today's, the current period's) is darker.
    set->setSelectedColor(fromBgr(fill).darker(170));
    return set;
}

// compact: a chart of half the height, which takes three marks at most.
QValueAxis* hoursAxis(double top, const QString& title, bool compact) {
    auto* axis = new QValueAxis;
    axis->setRange(0, std::max(1.0, top * 1.05));
    axis->applyNiceNumbers();
    if (compact && axis->tickCount() > 3) {
        axis->setTickCount(3);
    }
    // Whole hours, or tenths on a scale of a few hours.
    const double step = axis->max() / std::max(1, axis->tickCount() - 1);
    axis->setLabelFormat(axis->max() > 4 && step == std::floor(step) ? QStringLiteral("%.0f")
                                                                     : QStringLiteral("%.1f"));
    axis->setTitleText(title);
    return axis;
}

QFont smallFont(int points) {
    QFont f;
    f.setPointSize(points);
    return f;
}

void clear(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QChart* newChart() {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(smallFont(7));
    chart->setTitleFont(smallFont(9));
    return chart;
}

QChartView* newView(QChart* chart, QWidget* parent, const char* name) {
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(200, 120);
    return view;
}

// A line series over category positions: x is the 0-based category, -0.5 its
// left edge.
QLineSeries* line(const QString& name, const QPen& pen) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setPen(pen);
    return series;
}

// The texts and the scale of one measure of the chart.
struct Measure {
    double unit;        // seconds in an hour, bytes in a gigabyte
    QString what;       // the charts' titles: "" for the time, "volume " for the bytes
    QString perDay;     // the day bars
    QString cumulated;  // the cumulated line
    QString pace;       // the even pace of the allowance
    QString totalAxis;  // the cumulated axis
    QString dailyAxis;  // the day bars' axis
    QString perPeriod;  // the period bars
    QString periodAxis; // the periods' axis
    QString allowance;  // the allowance line of the periods
};

Measure timeMeasure(const UsageChart& c) {
    return {kSecondsPerHour,
            QString(),
            QStringLiteral("Temps du jour"),
            QStringLiteral("Cumul"),
            QStringLiteral("Rythme du forfait"),
            QStringLiteral("h cumulées"),
            QStringLiteral("h par jour"),
            QStringLiteral("Temps de la période"),
            QStringLiteral("heures"),
            QStringLiteral("Forfait (") + QString::number(c.hours) + QStringLiteral(" h)")};
}

Measure volumeMeasure(const UsageSeries& v) {
    return {double(kBytesPerGo),
            QStringLiteral("volume, "),
            QStringLiteral("Volume du jour"),
            QStringLiteral("Volume cumulé"),
            QStringLiteral("Rythme du volume"),
            QStringLiteral("Go cumulés"),
            QStringLiteral("Go par jour"),
            QStringLiteral("Volume de la période"),
            QStringLiteral("Go"),
            v.allowance ? QStringLiteral("Volume (") + volumeText(*v.allowance) + QLatin1Char(')')
                        : QString()};
}

// One measure's current period day by day on dayChart, its periods on
// periodChart. Compact, the charts share the picture with another measure's:
// the periods are labelled every other one, the scales take fewer marks and
// the period charts go without a legend (their titles and the day charts'
// legends say what they show).
void drawMeasure(const UsageChart& c, const UsageSeries& t, const Measure& m, QChart* dayChart,
                 QChart* periodChart, bool compact) {
    periodChart->legend()->setVisible(!compact);
    const std::size_t n = c.days.size();
    const qint64 used = t.cumulated.empty() ? 0 : t.cumulated.back();
    // The bars take the plan line's colour for the share of the plan used.
    const quint32 fill = t.allowance && *t.allowance > 0
                             ? coul(100.0 * double(used) / double(*t.allowance))
                             : colour::kTeal;

    // The current period, day by day.
    dayChart->setTitle(c.name + QStringLiteral(" : ") + m.what + QStringLiteral("période du ") +
                       dayMonth(c.days.front()) + QStringLiteral(" au ") + dayMonth(c.days.back()));
    auto* perDay = barSet(m.perDay, fill);
    double dayTop = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double h = double(t.days[i]) / m.unit;
        perDay->append(h);
        dayTop = std::max(dayTop, h);
    }
    perDay->selectBar(static_cast<int>(c.todayIndex));
    auto* bars = new QBarSeries;
    bars->setBarWidth(0.7);
    bars->append(perDay);
    dayChart->addSeries(bars);

    auto* cumul = line(m.cumulated, linePen(colour::kPurple, 3, Qt::SolidLine));
    cumul->append(-0.5, 0);
    double lineTop = 0;
    for (std::size_t i = 0; i <= c.todayIndex && i < n; ++i) {
        const double h = double(t.cumulated[i]) / m.unit;
        cumul->append(double(i) + 0.5, h);
        lineTop = std::max(lineTop, h);
    }
    dayChart->addSeries(cumul);
    QLineSeries* pace = nullptr;
    if (t.allowance) {
        pace = line(m.pace, linePen(colour::kDarkRed, 2, Qt::DashLine));
        pace->append(-0.5, 0);
        pace->append(double(n) - 0.5, double(*t.allowance) / m.unit);
        lineTop = std::max(lineTop, double(*t.allowance) / m.unit);
        dayChart->addSeries(pace);
    }

    // A label every few days, as many as the width takes.
    auto* days = new QCategoryAxis;
    days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    days->setRange(-0.5, double(n) - 0.5);
    const std::size_t step = std::max<std::size_t>(1, (n + 7) / 8);
    for (std::size_t i = 0; i < n; i += step) {
        days->append(dayMonth(c.days[i]), double(i));
    }
    days->setLabelsFont(smallFont(7));
    dayChart->addAxis(days, Qt::AlignBottom);
    auto* total = hoursAxis(lineTop, m.totalAxis, compact);
    total->setLabelsFont(smallFont(7));
    total->setTitleFont(smallFont(7));
    dayChart->addAxis(total, Qt::AlignLeft);
    auto* daily = hoursAxis(dayTop, m.dailyAxis, compact);
    daily->setLabelsFont(smallFont(7));
    daily->setTitleFont(smallFont(7));
    dayChart->addAxis(daily, Qt::AlignRight);
    bars->attachAxis(days);
    bars->attachAxis(daily);
    cumul->attachAxis(days);
    cumul->attachAxis(total);
    if (pace) {
        pace->attachAxis(days);
        pace->attachAxis(total);
    }
    // Today: a dotted upright line through the day's bar.
    auto* today = line(QStringLiteral("Aujourd'hui (") + dayMonth(c.today) + QLatin1Char(')'),
                       QPen(Qt::black, 1.5, Qt::DotLine));
    today->append(double(c.todayIndex), 0);
    today->append(double(c.todayIndex), total->max());
    dayChart->addSeries(today);
    today->attachAxis(days);
    today->attachAxis(total);

    // The last twelve periods.
    periodChart->setTitle(c.name + QStringLiteral(" : ") + m.what + QStringLiteral("les ") +
                          QString::number(c.periods.size()) +
                          QStringLiteral(" dernières périodes"));
    QStringList periodLabels;
    auto* perPeriod = barSet(m.perPeriod, colour::kTeal);
    double periodTop = 0;
    for (std::size_t i = 0; i < c.periods.size() && i < t.periods.size(); ++i) {
        periodLabels << dayMonth(c.periods[i].start);
        const double h = double(t.periods[i]) / m.unit;
        perPeriod->append(h);
        periodTop = std::max(periodTop, h);
    }
    perPeriod->selectBar(static_cast<int>(c.periods.size()) - 1);
    auto* periodBars = new QBarSeries;
    periodBars->setBarWidth(0.6);
    periodBars->append(perPeriod);
    periodChart->addSeries(periodBars);
    QLineSeries* allowance = nullptr;
    if (t.allowance) {
        const double h = double(*t.allowance) / m.unit;
        allowance = line(m.allowance, linePen(colour::kDarkRed, 2, Qt::DashLine));
        allowance->append(-0.5, h);
        allowance->append(double(c.periods.size()) - 0.5, h);
        periodTop = std::max(periodTop, h);
        periodChart->addSeries(allowance);
    }
    QAbstractAxis* starts = nullptr;
    if (compact) {
        auto* every = new QCategoryAxis;
        every->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        every->setRange(-0.5, double(periodLabels.size()) - 0.5);
        for (qsizetype i = periodLabels.size() % 2 == 0 ? 1 : 0; i < periodLabels.size(); i += 2) {
            every->append(periodLabels.at(i), double(i));
        }
        starts = every;
    } else {
        auto* each = new QBarCategoryAxis;
        each->append(periodLabels);
        starts = each;
    }
    starts->setLabelsFont(smallFont(7));
    periodChart->addAxis(starts, Qt::AlignBottom);
    auto* hours = hoursAxis(periodTop, m.periodAxis, compact);
    hours->setLabelsFont(smallFont(7));
    hours->setTitleFont(smallFont(7));
    periodChart->addAxis(hours, Qt::AlignLeft);
    periodBars->attachAxis(starts);
    periodBars->attachAxis(hours);
    if (allowance) {
        allowance->attachAxis(starts);
        allowance->attachAxis(hours);
    }
}

} // namespace

UsageChartView::UsageChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UsageChartView"));
    m_dayChart = newChart();
    m_periodChart = newChart();
    m_dayView = newView(m_dayChart, this, "dayView");
    m_periodView = newView(m_periodChart, this, "periodView");
    m_pacing = new QLabel(this);
    m_pacing->setObjectName(QStringLiteral("pacing"));
    m_pacing->setWordWrap(true);

    m_volumeDayChart = newChart();
    m_volumePeriodChart = newChart();
    m_volumeDayView = newView(m_volumeDayChart, this, "volumeDayView");
    m_volumePeriodView = newView(m_volumePeriodChart, this, "volumePeriodView");
    m_volumeDayView->hide();
    m_volumePeriodView->hide();

    // The days of the time, those of the volume when shown, then the periods:
    // the time's across the width, or the time's and the volume's side by side.
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    m_layout->addWidget(m_dayView, 0, 0, 1, 2);
    m_layout->addWidget(m_volumeDayView, 1, 0, 1, 2);
    m_layout->addWidget(m_periodView, 2, 0, 1, 2);
    m_layout->addWidget(m_volumePeriodView, 2, 1);
    m_layout->addWidget(m_pacing, 3, 0, 1, 2);
    m_layout->setRowStretch(0, 3);
    m_layout->setRowStretch(2, 2);
    setAutoFillBackground(true);
    setBackground(this, Qt::white);
}

void UsageChartView::showNothing(const QString& why) {
    for (QChart* chart : {m_dayChart, m_periodChart, m_volumeDayChart, m_volumePeriodChart}) {
        clear(chart);
    }
    showVolume(false);
    m_dayChart->setTitle(why);
    m_periodChart->setTitle(QString());
    m_pacing->clear();
}

void UsageChartView::showChart(const UsageChart& c) {
    for (QChart* chart : {m_dayChart, m_periodChart, m_volumeDayChart, m_volumePeriodChart}) {
        clear(chart);
    }
    const bool volume = c.volume.has_value();
    drawMeasure(c, c.time, timeMeasure(c), m_dayChart, m_periodChart, volume);
    // The volume under the time, for a plan that has one.
    if (volume) {
        drawMeasure(c, *c.volume, volumeMeasure(*c.volume), m_volumeDayChart, m_volumePeriodChart,
                    true);
    }
    showVolume(volume);

    m_pacing->setText(c.pacing);
    m_pacing->setVisible(!c.pacing.isEmpty());
}

void UsageChartView::showVolume(bool shown) {
    m_volumeDayView->setVisible(shown);
    m_volumePeriodView->setVisible(shown);
    m_layout->removeWidget(m_periodView);
    m_layout->addWidget(m_periodView, 2, 0, 1, shown ? 1 : 2);
    m_layout->setRowStretch(1, shown ? 3 : 0);
}

void UsageChartView::drawOn(QPaintDevice& device, const QSize& size) {
    // Laid out as a window of that size would be, without reaching a screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(size);
    show();
    QCoreApplication::processEvents();
    QPainter painter(&device);
    render(&painter);
    painter.end();
    hide();
}

} // namespace horodial
