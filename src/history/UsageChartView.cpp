#include "history/UsageChartView.h"

#include "platform/WidgetColours.h"
#include "shared/Colours.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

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

QValueAxis* hoursAxis(double top, const QString& title) {
    auto* axis = new QValueAxis;
    axis->setRange(0, std::max(1.0, top * 1.05));
    axis->applyNiceNumbers();
    // Whole hours, or tenths on a scale of a few hours.
    axis->setLabelFormat(axis->max() > 4 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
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

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_dayView, 3);
    layout->addWidget(m_periodView, 2);
    layout->addWidget(m_pacing);
    setAutoFillBackground(true);
    setBackground(this, Qt::white);
}

void UsageChartView::showNothing(const QString& why) {
    clear(m_dayChart);
    clear(m_periodChart);
    m_dayChart->setTitle(why);
    m_periodChart->setTitle(QString());
    m_pacing->clear();
}

void UsageChartView::showChart(const UsageChart& c) {
    clear(m_dayChart);
    clear(m_periodChart);
    const UsageSeries& t = c.time;
    const std::size_t n = c.days.size();
    const qint64 used = t.cumulated.empty() ? 0 : t.cumulated.back();
    // The bars take the plan line's colour for the share of the plan used.
    const quint32 fill = t.allowance && *t.allowance > 0
                             ? coul(100.0 * double(used) / double(*t.allowance))
                             : colour::kTeal;

    // The current period, day by day.
    m_dayChart->setTitle(c.name + QStringLiteral(" : période du ") + dayMonth(c.days.front()) +
                         QStringLiteral(" au ") + dayMonth(c.days.back()));
    auto* perDay = barSet(QStringLiteral("Temps du jour"), fill);
    double dayTop = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double h = double(t.days[i]) / kSecondsPerHour;
        perDay->append(h);
        dayTop = std::max(dayTop, h);
    }
    perDay->selectBar(static_cast<int>(c.todayIndex));
    auto* bars = new QBarSeries;
    bars->setBarWidth(0.7);
    bars->append(perDay);
    m_dayChart->addSeries(bars);

    auto* cumul = line(QStringLiteral("Cumul"), linePen(colour::kPurple, 3, Qt::SolidLine));
    cumul->append(-0.5, 0);
    double lineTop = 0;
    for (std::size_t i = 0; i <= c.todayIndex && i < n; ++i) {
        const double h = double(t.cumulated[i]) / kSecondsPerHour;
        cumul->append(double(i) + 0.5, h);
        lineTop = std::max(lineTop, h);
    }
    m_dayChart->addSeries(cumul);
    QLineSeries* pace = nullptr;
    if (t.allowance) {
        pace =
            line(QStringLiteral("Rythme du forfait"), linePen(colour::kDarkRed, 2, Qt::DashLine));
        pace->append(-0.5, 0);
        pace->append(double(n) - 0.5, double(*t.allowance) / kSecondsPerHour);
        lineTop = std::max(lineTop, double(*t.allowance) / kSecondsPerHour);
        m_dayChart->addSeries(pace);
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
    m_dayChart->addAxis(days, Qt::AlignBottom);
    auto* total = hoursAxis(lineTop, QStringLiteral("h cumulées"));
    total->setLabelsFont(smallFont(7));
    total->setTitleFont(smallFont(7));
    m_dayChart->addAxis(total, Qt::AlignLeft);
    auto* daily = hoursAxis(dayTop, QStringLiteral("h par jour"));
    daily->setLabelsFont(smallFont(7));
    daily->setTitleFont(smallFont(7));
    m_dayChart->addAxis(daily, Qt::AlignRight);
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
    m_dayChart->addSeries(today);
    today->attachAxis(days);
    today->attachAxis(total);

    // The last twelve periods.
    m_periodChart->setTitle(c.name + QStringLiteral(" : les ") + QString::number(c.periods.size()) +
                            QStringLiteral(" dernières périodes"));
    QStringList periodLabels;
    auto* perPeriod = barSet(QStringLiteral("Temps de la période"), colour::kTeal);
    double periodTop = 0;
    for (std::size_t i = 0; i < c.periods.size(); ++i) {
        periodLabels << dayMonth(c.periods[i].start);
        const double h = double(t.periods[i]) / kSecondsPerHour;
        perPeriod->append(h);
        periodTop = std::max(periodTop, h);
    }
    perPeriod->selectBar(static_cast<int>(c.periods.size()) - 1);
    auto* periodBars = new QBarSeries;
    periodBars->setBarWidth(0.6);
    periodBars->append(perPeriod);
    m_periodChart->addSeries(periodBars);
    QLineSeries* allowance = nullptr;
    if (t.allowance) {
        const double h = double(*t.allowance) / kSecondsPerHour;
        allowance =
            line(QStringLiteral("Forfait (") + QString::number(c.hours) + QStringLiteral(" h)"),
                 linePen(colour::kDarkRed, 2, Qt::DashLine));
        allowance->append(-0.5, h);
        allowance->append(double(c.periods.size()) - 0.5, h);
        periodTop = std::max(periodTop, h);
        m_periodChart->addSeries(allowance);
    }
    auto* starts = new QBarCategoryAxis;
    starts->append(periodLabels);
    starts->setLabelsFont(smallFont(7));
    m_periodChart->addAxis(starts, Qt::AlignBottom);
    auto* hours = hoursAxis(periodTop, QStringLiteral("heures"));
    hours->setLabelsFont(smallFont(7));
    hours->setTitleFont(smallFont(7));
    m_periodChart->addAxis(hours, Qt::AlignLeft);
    periodBars->attachAxis(starts);
    periodBars->attachAxis(hours);
    if (allowance) {
        allowance->attachAxis(starts);
        allowance->attachAxis(hours);
    }

    m_pacing->setText(c.pacing);
    m_pacing->setVisible(!c.pacing.isEmpty());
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
