/*
 * Tests the tariff bar frame inside a shown parent window, built over a fake clock set to noon on
 * 5 March 2002, a MainState and a fake screen. Each test opens the frame, calls Timer2_Timer by
 * hand (once it lets the real timer tick instead) and reads back its labels, colour square and
 * cursor. Ticks only act after open(), which starts the 100 ms timer and sets a busy cursor that
 * the first tick clears. The Command12 button closes the bar and emits closed; hideBar hides it
 * without that signal; hiding the window or the frame stops the timer.
 */
#include "FakeClock.h"
#include "FakeScreen.h"
#include "QtTestMain.h"
#include "log/TariffBarFrame.h"
#include "shared/MainState.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace horodial;

namespace {

// Fixture whose members are built in order, so the clock, state and screen exist before the frame
// takes them; the tall-screen test raises the screen's height from 9000 to 11000.
struct Bar {
    test::FakeClock clock{QDateTime(QDate(2002, 3, 5), QTime(12, 0, 0))};
    MainState state;
    test::FakeScreen screen{9000, 15};
    QWidget window;
    TariffBarFrame* frame = nullptr;

    Bar() {
        window.resize(900, 600);
        frame = new TariffBarFrame(clock, state, screen, &window);
        window.show();
    }
    // The tariff square's colour is read from Label64's Window palette role.
    QColor squareColour() const { return frame->Label64->palette().color(QPalette::Window); }
};

} // namespace

class TestTariffBarFrame : public QObject {
    Q_OBJECT

  private slots:
    void opensHiddenUntilAsked();
    void ticksShowTheTariffOfTheHour_data();
    void ticksShowTheTariffOfTheHour();
    void cursorMovesOnlyOnAWholeTwip();
    void connectedLegendFollowsTheMonitor();
    void closingPaths();
    void timerRunsOnlyWhileOnScreen();
    void tallScreensGetALargerFrame();
};

void TestTariffBarFrame::opensHiddenUntilAsked() {
    Bar b;
    QVERIFY(!b.frame->isVisible());
    QVERIFY(!b.frame->Timer2->isActive());
    QCOMPARE(b.frame->Timer2->interval(), 100);
    // isVisibleTo checks these labels against the frame itself, because the frame is still hidden
    // at this point.
    QVERIFY(!b.frame->Label51->isVisibleTo(b.frame));
    QVERIFY(!b.frame->Label54->isVisibleTo(b.frame));

    b.frame->open();
    QVERIFY(b.frame->isVisible());
    QVERIFY(b.frame->Timer2->isActive());
    // The busy cursor is set on open and stays until the first tick.
    QVERIFY(QGuiApplication::overrideCursor() != nullptr); // busy until the first tick
    QSignalSpy ticked(b.frame, &TariffBarFrame::ticked);
    b.frame->Timer2_Timer();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(ticked.count(), 1);
    QCOMPARE(b.frame->Label57->text(), QStringLiteral("12:00:00"));
    QCOMPARE(b.frame->Label59->text(), QStringLiteral("mardi 5 mars 2002"));
    // A Tuesday that is not a holiday leaves the day-kind label empty.
    QCOMPARE(b.frame->Label60->text(), QString());

    // The real timer drives the same tick.
    b.clock.set(QDate(2002, 3, 9), QTime(12, 0, 0));
    // 9 March 2002 is a Saturday; QTRY_COMPARE runs the event loop until the 100 ms timer has
    // ticked.
    QTRY_COMPARE(b.frame->Label60->text(), QStringLiteral("(Week end)"));
}

void TestTariffBarFrame::ticksShowTheTariffOfTheHour_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("tariff");
    QTest::addColumn<QColor>("square");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("cursor");
    const QColor green(0, 192, 0);
    const QColor orange(255, 128, 0);
    const QString night = QStringLiteral("Actuellement : Malicio nuit.");
    const QString normal = QStringLiteral("Actuellement : Tarif Normal");
    // The cursor is 315 twips plus 5.25 per whole minute, truncated: 07:59 is 479 minutes, 315 +
    // 2514.75 = 2829.75, so 2829. Night (green) runs until 08:00 and again from 22:00.
    QTest::newRow("07:59") << QDate(2002, 3, 5) << QTime(7, 59) << night << green << QString()
                           << 2829;
    QTest::newRow("08:00") << QDate(2002, 3, 5) << QTime(8, 0) << normal << orange << QString()
                           << 2835;
    QTest::newRow("21:59") << QDate(2002, 3, 5) << QTime(21, 59) << normal << orange << QString()
                           << 7239;
    QTest::newRow("22:00") << QDate(2002, 3, 5) << QTime(22, 0) << night << green << QString()
                           << 7245;
    QTest::newRow("00:00") << QDate(2002, 3, 5) << QTime(0, 0) << night << green << QString()
                           << 315;
    // 14 July shows the holiday label; Easter Monday 2002 below shows none and keeps the normal
    // tariff.
    QTest::newRow("14 July, 23:00") << QDate(2003, 7, 14) << QTime(23, 0) << night << green
                                    << QStringLiteral("(Jour férié)") << 7560;
    QTest::newRow("Easter Monday")
        << QDate(2002, 4, 1) << QTime(12, 0) << normal << orange << QString() << 4095;
}

void TestTariffBarFrame::ticksShowTheTariffOfTheHour() {
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    Bar b;
    b.clock.set(date, time);
    b.frame->open();
    b.frame->Timer2_Timer();
    QTEST(b.frame->Label58->text(), "tariff");
    QTEST(b.squareColour(), "square");
    QTEST(b.frame->Label60->text(), "kind");
    QTEST(b.frame->cursorLeftTwips(), "cursor");
    // Image5's x is the cursor rounded to the nearest pixel at 15 twips: (4095 + 7) / 15 = 273.
    QCOMPARE(b.frame->Image5->x(), (b.frame->cursorLeftTwips() + 7) / 15);
}

void TestTariffBarFrame::cursorMovesOnlyOnAWholeTwip() {
    Bar b;
    b.frame->open();
    b.frame->Timer2_Timer();
    // cursorMoves counts the real moves; the position changes only with the minute, so the 59
    // ticks inside 12:00 leave it at 4095.
    QCOMPARE(b.frame->cursorMoves(), 1);
    QCOMPARE(b.frame->cursorLeftTwips(), 4095);
    for (int i = 0; i < 59; ++i) {
        b.clock.advanceSeconds(1);
        b.frame->Timer2_Timer();
    }
    QCOMPARE(b.frame->cursorMoves(), 1);
    QCOMPARE(b.frame->Label57->text(), QStringLiteral("12:00:59"));
    b.clock.advanceSeconds(1); // 12:01, 4100.25 twips
    b.frame->Timer2_Timer();
    QCOMPARE(b.frame->cursorMoves(), 2);
    QCOMPARE(b.frame->cursorLeftTwips(), 4100);
}

void TestTariffBarFrame::connectedLegendFollowsTheMonitor() {
    Bar b;
    b.frame->open();
    b.frame->Timer2_Timer();
    QVERIFY(!b.frame->Label62->isVisible());
    QVERIFY(!b.frame->Label65->isVisible());
    // Once enconex is set, the next tick shows the connected legend; clearing it hides the legend
    // again.
    b.state.enconex = 1;
    b.frame->Timer2_Timer();
    QVERIFY(b.frame->Label62->isVisible());
    QVERIFY(b.frame->Label65->isVisible());
    QCOMPARE(b.frame->Label62->text(), QStringLiteral("Malicio Nuit"));
    b.state.enconex = 0;
    b.frame->Timer2_Timer();
    QVERIFY(!b.frame->Label62->isVisible());
    QVERIFY(!b.frame->Label65->isVisible());
}

void TestTariffBarFrame::closingPaths() {
    Bar b;
    QSignalSpy closed(b.frame, &TariffBarFrame::closed);
    QSignalSpy ticked(b.frame, &TariffBarFrame::ticked);

    b.frame->open();
    // Command12 closes the bar: it hides it, stops the timer, restores the cursor and emits closed
    // once.
    QTest::mouseClick(b.frame->Command12, Qt::LeftButton);
    QVERIFY(!b.frame->isVisible());
    QVERIFY(!b.frame->Timer2->isActive());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // What the other panels do: hide and stop, without the filters' signal.
    b.frame->open();
    // hideBar does the same hiding and stopping, but closed stays at 1.
    b.frame->hideBar();
    QVERIFY(!b.frame->isVisible());
    QVERIFY(!b.frame->Timer2->isActive());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // A tick of a hidden bar does nothing.
    b.clock.set(QDate(2002, 3, 5), QTime(23, 0));
    // A tick on a hidden bar changes nothing: ticked is not emitted and Label58 stays empty.
    b.frame->Timer2_Timer();
    QCOMPARE(ticked.count(), 0);
    QVERIFY(b.frame->Label58->text().isEmpty());
}

void TestTariffBarFrame::timerRunsOnlyWhileOnScreen() {
    Bar b;
    b.frame->open();
    QVERIFY(b.frame->Timer2->isActive());
    // Hiding the parent window stops the timer; showing it again restarts the timer because the
    // frame is still open.
    b.window.hide(); // the window goes to the notification area
    QVERIFY(!b.frame->Timer2->isActive());
    b.window.show();
    QVERIFY(b.frame->isVisible());
    QVERIFY(b.frame->Timer2->isActive());
    b.frame->hide(); // a panel that only hides the frame
    QVERIFY(!b.frame->Timer2->isActive());
}

void TestTariffBarFrame::tallScreensGetALargerFrame() {
    // On the 9000-high screen, opening keeps the frame's built size.
    Bar small;
    const QSize before = small.frame->size();
    small.frame->open();
    QCOMPARE(small.frame->size(), before);

    Bar tall;
    tall.screen.height = 11000;
    tall.frame->open();
    // 14500 / 15 = 966.7 gives 967 and 3500 / 15 = 233.3 gives 233, so each side is rounded to the
    // nearest pixel.
    QCOMPARE(tall.frame->size(), QSize(967, 233)); // 14500 x 3500 twips at 15 a pixel
}

HORODIAL_QTEST_MAIN(TestTariffBarFrame)

#include "test_tariff_bar_frame.moc"
