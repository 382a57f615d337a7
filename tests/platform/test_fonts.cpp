// The fonts of the widgets layer: a font fitted to a line's height.
#include "QtTestMain.h"
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QTest>

using namespace horodial;

class TestFonts : public QObject {
    Q_OBJECT

  private slots:
    void fittedAsHalfPointStepsDownWouldFit();
};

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
