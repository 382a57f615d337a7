// The font configuration read ahead on a second thread: a warm-up may end at
// any moment (the program may stop at a message before its window), and the
// toolkit then measures text with the configuration it left.
#include "QtTestMain.h"
#include "platform/FontConfigWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>

using namespace horodial;

class TestFontWarmUp : public QObject {
    Q_OBJECT

  private slots:
    void endsWhileReadingAndAgain();
    void toolkitMeasuresAfterIt();
};

void TestFontWarmUp::endsWhileReadingAndAgain() {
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

void TestFontWarmUp::toolkitMeasuresAfterIt() {
    const FontConfigWarmUp warmUp;
    awaitFontConfiguration();
    QVERIFY(!QFontDatabase::families().isEmpty());
    QVERIFY(QFontMetrics(QFont()).height() > 0);
}

HORODIAL_QTEST_MAIN(TestFontWarmUp)

#include "test_font_warm_up.moc"
