// The usage chart drawn: where a fixture puts a day's bar, the cumulated line
// and the allowance line, the picture has their colours.
#include "FakeClock.h"
#include "HistoryFixture.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"

#include "history/ChartWindow.h"
#include "history/UsageChartView.h"
#include "platform/WidgetColours.h"
#include "shared/Colours.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>

using namespace horodial;

namespace {

// Where a value of a series of the chart lies in the drawn view.
QPoint placeOf(const UsageChartView& view, QChart* chart, QChartView* chartView,
               QAbstractSeries* series, const QPointF& value) {
    const QPointF inChart = chart->mapToPosition(value, series);
    const QPoint inView = chartView->mapFromScene(chart->mapToScene(inChart));
    return chartView->mapTo(&view, inView);
}

QAbstractSeries* seriesNamed(QChart* chart, const QString& name) {
    for (QAbstractSeries* s : chart->series()) {
        if (s->name() == name ||
            (qobject_cast<QAbstractBarSeries*>(s) &&
             static_cast<QAbstractBarSeries*>(s)->barSets().first()->label() == name)) {
            return s;
        }
    }
    return nullptr;
}

bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 &&
           qAbs(a.blue() - b.blue()) < 40;
}

// The share of points along a line from p to q (each within two pixels across)
// where the picture has the colour.
double lineCover(const QImage& image, QPointF p, QPointF q, const QColor& colour) {
    const int steps = static_cast<int>(std::max(qAbs(q.x() - p.x()), qAbs(q.y() - p.y())));
    int hits = 0;
    for (int i = 0; i <= steps; ++i) {
        const QPointF at = p + (q - p) * (double(i) / std::max(1, steps));
        bool hit = false;
        for (int dy = -2; dy <= 2 && !hit; ++dy) {
            const QPoint px(qRound(at.x()), qRound(at.y()) + dy);
            hit = image.rect().contains(px) && near(image.pixelColor(px), colour);
        }
        hits += hit ? 1 : 0;
    }
    return double(hits) / (steps + 1);
}

} // namespace

class TestUsageChartView : public QObject {
    Q_OBJECT

  private slots:
    void barsAndLinesWhereTheFixturePutsThem();
    void planWithoutHoursHasNoAllowance();
    void windowOffersTheActivePlans();
};

void TestUsageChartView::barsAndLinesWhereTheFixturePutsThem() {
    test::HistoryFixture fx;
    const int plan = fx.addPlan(QStringLiteral("Club"), 1, 20, 1, true);
    fx.add(4, 0, 0, 3, 3, 2026, plan, 1);  // a long day
    fx.add(1, 0, 0, 10, 3, 2026, plan, 1); // today
    fx.add(6, 0, 0, 10, 1, 2026, plan, 1); // two periods before
    const HistoryFiles files{fx.log, fx.plans, activePlansFrom(fx.plans), {}, {}};
    const auto chart = usageChart(files, plan, QDate(2026, 3, 10));
    QVERIFY(chart);

    UsageChartView view;
    view.showChart(*chart);
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    view.drawOn(image, image.size());

    // The bar of the 3rd, halfway up, in the colour of 25 % used.
    QAbstractSeries* bars = seriesNamed(view.dayChart(), QStringLiteral("Temps du jour"));
    QVERIFY(bars);
    const QPoint bar = placeOf(view, view.dayChart(), view.dayView(), bars, QPointF(2, 2.0));
    QVERIFY(image.rect().contains(bar));
    QCOMPARE(image.pixelColor(bar), fromBgr(coul(25)));
    // The 5th, with no use, has no bar there.
    QVERIFY(near(
        image.pixelColor(placeOf(view, view.dayChart(), view.dayView(), bars, QPointF(4, 1.5))),
        Qt::white));

    // The allowance line, from 0 to 20 h over the 31 days, dashed dark red.
    QAbstractSeries* pace = seriesNamed(view.dayChart(), QStringLiteral("Rythme du forfait"));
    QVERIFY(pace);
    const QPointF from =
        placeOf(view, view.dayChart(), view.dayView(), pace, QPointF(4.5, 20.0 * 5 / 31));
    const QPointF to =
        placeOf(view, view.dayChart(), view.dayView(), pace, QPointF(25.5, 20.0 * 26 / 31));
    const double paceCover = lineCover(image, from, to, fromBgr(colour::kDarkRed));
    QVERIFY2(paceCover > 0.3 && paceCover < 0.95, qPrintable(QString::number(paceCover)));
    // The cumulated line, solid purple, from 4 h after the 3rd to 5 h today.
    QAbstractSeries* cumul = seriesNamed(view.dayChart(), QStringLiteral("Cumul"));
    QVERIFY(cumul);
    const double cumulCover =
        lineCover(image, placeOf(view, view.dayChart(), view.dayView(), cumul, QPointF(3, 4.0)),
                  placeOf(view, view.dayChart(), view.dayView(), cumul, QPointF(8.5, 4.0)),
                  fromBgr(colour::kPurple));
    QVERIFY2(cumulCover > 0.9, qPrintable(QString::number(cumulCover)));

    // The periods: January's bar at 6 h, below the plan's 20 h line.
    QAbstractSeries* periods =
        seriesNamed(view.periodChart(), QStringLiteral("Temps de la période"));
    QVERIFY(periods);
    QCOMPARE(image.pixelColor(
                 placeOf(view, view.periodChart(), view.periodView(), periods, QPointF(9, 3.0))),
             fromBgr(colour::kTeal));
    QVERIFY(near(image.pixelColor(placeOf(view, view.periodChart(), view.periodView(), periods,
                                          QPointF(8, 3.0))),
                 Qt::white));
    QAbstractSeries* allowance = seriesNamed(view.periodChart(), QStringLiteral("Forfait (20 h)"));
    QVERIFY(allowance);
    const double allowanceCover = lineCover(
        image, placeOf(view, view.periodChart(), view.periodView(), allowance, QPointF(0, 20)),
        placeOf(view, view.periodChart(), view.periodView(), allowance, QPointF(11, 20)),
        fromBgr(colour::kDarkRed));
    QVERIFY2(allowanceCover > 0.3, qPrintable(QString::number(allowanceCover)));
}

void TestUsageChartView::planWithoutHoursHasNoAllowance() {
    test::HistoryFixture fx;
    const int plan = fx.addPlan(QStringLiteral("Libre"), 2, 0, 1, false);
    fx.add(1, 0, 0, 3, 3, 2026, plan, 2);
    const HistoryFiles files{fx.log, fx.plans, activePlansFrom(fx.plans), {}, {}};
    UsageChartView view;
    view.showChart(*usageChart(files, plan, QDate(2026, 3, 10)));
    QVERIFY(seriesNamed(view.dayChart(), QStringLiteral("Cumul")));
    QVERIFY(!seriesNamed(view.dayChart(), QStringLiteral("Rythme du forfait")));
    QCOMPARE(view.periodChart()->series().size(), 1);
}

// The window reads the data folder: the active plans in its list, the default
// plan first, and the chart follows the plan chosen; a later opening reads the
// files again.
void TestUsageChartView::windowOffersTheActivePlans() {
    test::TempDataDir dir;
    PlanFiles plans(dir.path());
    QCOMPARE(plans.create(test::planInput(QStringLiteral("Wanadoo"))).value(), 1);
    QCOMPARE(plans.create(test::planInput(QStringLiteral("Libre"), 2, 0, false)).value(), 2);
    QCOMPARE(plans.create(test::planInput(QStringLiteral("Club"), 1, 10)).value(), 3);
    QVERIFY(!plans.writeDefault(3).failed());
    test::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));

    QPointer<ChartWindow> window;
    ChartWindow::open(window, clock, dir.path(), nullptr);
    QVERIFY(window);
    QComboBox* list = window->planChooser();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->itemText(0), QStringLiteral("Wanadoo"));
    QCOMPARE(list->itemText(1), QStringLiteral("Club"));
    QCOMPARE(list->currentText(), QStringLiteral("Club"));
    QCOMPARE(window->view().dayChart()->title(),
             QStringLiteral("Club : période du 01/03 au 31/03"));

    list->setCurrentIndex(0);
    QCOMPARE(window->view().dayChart()->title(),
             QStringLiteral("Wanadoo : période du 01/03 au 31/03"));

    // Opened again after a connection was recorded: the same window, read again,
    // the plan kept.
    QVERIFY(LogFile(dir.path()).append(test::connection(2, 0, 0, 9, 3, 2026, 1, 1)).ok());
    QPointer<ChartWindow> same = window;
    ChartWindow::open(window, clock, dir.path(), nullptr);
    QCOMPARE(window, same);
    QCOMPARE(list->currentText(), QStringLiteral("Wanadoo"));
    QVERIFY(window->view()
                .findChild<QLabel*>(QStringLiteral("pacing"))
                ->text()
                .startsWith(QStringLiteral("Wanadoo : ")));
    delete window;
}

HORODIAL_QTEST_MAIN(TestUsageChartView)
#include "test_usage_chart_view.moc"
