// The fonts of the widgets layer: the font configuration read ahead on a second
// thread, which may end at any moment (the program may stop at a message before
// its window) and whose further work the wait for the fonts does not wait for,
// and a font fitted to a line's height.
#include "QtTestMain.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>

using namespace horodial;

class TestFonts : public QObject {
    Q_OBJECT

  private slots:
    void endsWhileReadingAndAgain();
    void toolkitMeasuresAfterIt();
    void furtherWorkDoesNotHoldTheFonts();
    void fittedAsHalfPointStepsDownWouldFit();
};

void TestFonts::endsWhileReadingAndAgain() {
    // Ended at once, while its thread still reads: the end waits for it (a
    // thread left running would stop the program here).
    { const FontConfigWarmUp warmUp; }
    // None running: nothing to wait for.
    awaitFontConfiguration();
    // A second one while one runs starts nothing more, and both end cleanly.
    const FontConfigWarmUp first;
    { const FontConfigWarmUp second; }
    awaitFontConfiguration();
}

void TestFonts::toolkitMeasuresAfterIt() {
    const FontConfigWarmUp warmUp;
    awaitFontConfiguration();
    QVERIFY(!QFontDatabase::families().isEmpty());
    QVERIFY(QFontMetrics(QFont()).height() > 0);
}

void TestFonts::furtherWorkDoesNotHoldTheFonts() {
    std::promise<void> letGo;
    std::shared_future<void> go = letGo.get_future().share();
    std::atomic<bool> done{false};
    const FontConfigWarmUp warmUp([go, &done] {
        go.wait();
        done = true;
    });
    // The fonts are ready while the further work still waits.
    auto fonts = std::async(std::launch::async, [] { awaitFontConfiguration(); });
    const bool fontsReady = fonts.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    const bool doneEarly = done;
    letGo.set_value();
    QVERIFY(fontsReady);
    QVERIFY(!doneEarly);
    // The end of the warm-up waits for it.
    awaitWarmUp();
    QVERIFY(done);
}

// The size found is the one that taking half a point off at a time from the
// font's own size would reach: the first whose line fits, or the first of 6
// points or less.
void TestFonts::fittedAsHalfPointStepsDownWouldFit() {
    for (const QFont& font :
         {fixedPitchFont(16), fixedPitchFont(10), QFont(), fixedPitchFont(6.2)}) {
        for (int height = 1; height <= QFontMetrics(font).height() + 1; ++height) {
            QFont expected = font;
            while (QFontMetrics(expected).height() > height && expected.pointSizeF() > 6) {
                expected.setPointSizeF(expected.pointSizeF() - 0.5);
            }
            const QFont fitted = fittedFont(font, height);
            QCOMPARE(fitted.pointSizeF(), expected.pointSizeF());
            QCOMPARE(fitted.family(), font.family());
        }
    }
}

HORODIAL_QTEST_MAIN(TestFonts)

#include "test_fonts.moc"
