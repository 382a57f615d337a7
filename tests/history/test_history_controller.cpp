// The history rebuild over a temporary data folder: what it reads, when it lets
// pending events run and what it shows when a file cannot be read.
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeScreen.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "history/DateRangeFrame.h"
#include "history/HistoryController.h"
#include "history/HistoryFrame.h"
#include "history/PlanLinesFrame.h"
#include "platform/Twips.h"
#include "shared/MainState.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/VolumeFile.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QtTest>

using namespace horodial;
using horodial::test::connection;
using horodial::test::FakeClock;
using horodial::test::FakeDialogs;
using horodial::test::FakeScreen;
using horodial::test::TempDataDir;

namespace {

// The main window's history panels and their controller, one fixed-hours plan.
struct History {
    TempDataDir dir;
    FakeDialogs dialogs;
    FakeClock clock{QDateTime(QDate(2002, 3, 10), QTime(10, 0, 0))};
    MainState state;
    FakeScreen screen;
    Twips twips{screen};
    QWidget canvas;
    PlanLinesFrame planLines{twips, &canvas};
    HistoryFrame history{state, twips, &canvas};
    DateRangeFrame dateRange{dialogs, 2002, &canvas};
    HistoryController controller{dialogs, clock, state, dir.path(), history, planLines, dateRange};

    History() {
        PlanFiles(dir.path()).create(horodial::test::planInput(QStringLiteral("Forfait")));
        record(1, 0, 0);
        controller.setToday(clock.today());
        QVERIFY(controller.loadPlans().has_value());
        history.selectCurrentPeriodAllPlans();
    }
    void record(int h, int m, int s) {
        QVERIFY(LogFile(dir.path()).append(connection(h, m, s, 5, 3, 2002, 1, 1)).ok());
    }
    // The connection lines of the history list (month separators left out).
    QStringList connectionLines() const {
        QStringList out;
        for (const QString& line : history.historyLines()) {
            if (line.contains(QStringLiteral("Forfait"))) {
                out << line;
            }
        }
        return out;
    }
};

} // namespace

class TestHistoryController : public QObject {
    Q_OBJECT

  private slots:
    // A connection recorded by a handler that runs in the rebuild's pause for
    // pending events (the monitor's tick) is shown: the files are read after it.
    void aRecordingDuringThePauseIsShown() {
        History h;
        h.controller.chartar();
        QCOMPARE(h.connectionLines().size(), 1);
        QTimer::singleShot(0, &h.canvas, [&h] {
            h.record(0, 30, 0);
            h.controller.chartar();
        });
        h.controller.chartar();
        QCOMPARE(h.connectionLines().size(), 2);
        QVERIFY(h.dialogs.asked.isEmpty());
    }

    // A log that cannot be read: its two messages, then neither lines nor
    // totals nor the time left of a build that no longer holds.
    void anUnreadableLogLeavesNothingOfTheLastBuild() {
        History h;
        h.controller.chartar();
        QVERIFY(!h.history.totalsLines().isEmpty());
        QVERIFY(h.planLines.line(0).Label9->text().contains(QStringLiteral("Forfait")));
        QVERIFY(h.controller.minutesLeft(0).has_value());

        QVERIFY(QFile::remove(h.dir.file(LogFile::fileName())));
        QVERIFY(QDir(h.dir.path()).mkdir(LogFile::fileName()));
        h.controller.chartar();
        QCOMPARE(h.dialogs.asked.size(), 2);
        QVERIFY(h.history.historyLines().isEmpty());
        QVERIFY(h.history.totalsLines().isEmpty());
        QVERIFY(h.planLines.line(0).Label9->text().isEmpty());
        QVERIFY(!h.controller.minutesLeft(0).has_value());
    }

    // Each line's tooltip gives the volume of its connection, and only where
    // one was counted; a damaged volumes.don is told once and the history shown.
    void eachLineTellsItsVolume() {
        History h;
        QVERIFY(LogFile(h.dir.path())
                    .append(connection(0, 20, 0, 6, 3, 2002, 1, 1), TrafficVolume{1536, 2048})
                    .ok());
        h.controller.chartar();
        const auto tips = [&h] {
            QStringList out;
            const QAbstractItemModel* model = h.history.historyList()->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex i = model->index(row, 0);
                if (model->data(i, Qt::UserRole).toInt() > 0) {
                    out << model->data(i, Qt::ToolTipRole).toString();
                }
            }
            return out;
        };
        QCOMPARE(tips(),
                 (QStringList{QString(), QStringLiteral("Reçus : 1,5 Ko — Envoyés : 2,0 Ko")}));
        QVERIFY(h.dialogs.asked.isEmpty());

        QByteArray damaged = h.dir.read(VolumeFile::fileName());
        damaged[0] = 'X';
        h.dir.write(VolumeFile::fileName(), damaged);
        h.controller.chartar();
        h.controller.chartar();
        QCOMPARE(h.connectionLines().size(), 2);
        QCOMPARE(tips(), (QStringList{QString(), QString()}));
        QCOMPARE(h.dialogs.texts().size(), 1);
        QVERIFY(h.dialogs.texts().at(0).startsWith(QStringLiteral("321")));
    }
};

HORODIAL_QTEST_MAIN(TestHistoryController)
#include "test_history_controller.moc"
