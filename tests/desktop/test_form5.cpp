// The About window: its place, the main window held disabled, the animations,
// the links.
#include "FakeScreen.h"
#include "FakeUrlOpener.h"
#include "QtTestMain.h"
#include "desktop/Form5.h"
#include "desktop/InkStrip.h"
#include "shared/Product.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace horodial;

namespace {

using horodial::test::FakeScreen;
using horodial::test::FakeUrlOpener;

// Runs pending deferred deletions so that a window that called deleteLater() is gone and its
// QPointer reads null.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Expands (count, colour) runs into one colour per character, in the form Picture1 and Picture2
// report.
std::vector<QColor> colours(std::initializer_list<std::pair<int, QColor>> runs) {
    std::vector<QColor> all;
    for (const auto& [count, colour] : runs) {
        all.insert(all.end(), static_cast<std::size_t>(count), colour);
    }
    return all;
}

// These match the Black, White and Green inks of AboutAnimation.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 255, 0);

// The main window and the About window over it.
struct Setup {
    QWidget main;
    FakeUrlOpener urls;
    FakeScreen screen;
    // The animation is declared before the window, so it outlives the window, and a later window
    // opened over it resumes its state.
    AboutAnimation animation{product::creditName()};
    QPointer<Form5> about;

    // The main window is shown first so that it has a window handle to compare with the About
    // window's transient parent; 1024 selects one screen class.
    Setup() {
        main.show();
        about = Form5::open(main, urls, animation, 1024, screen);
    }
    // Deleting the window in the body runs before any member is destroyed, so the window never
    // outlives the main window or the animation it was opened with.
    ~Setup() { delete about.data(); }
    // Calls the timer slot directly instead of waiting on the 100 ms timer, so each call is
    // exactly one tick.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            about->Timer1_Timer();
        }
    }
};

} // namespace

class TestForm5 : public QObject {
    Q_OBJECT

  private slots:
    void opensAtThePlaceOfTheScreenClass_data();
    void opensAtThePlaceOfTheScreenClass();
    void mainWindowIsDisabledUntilFermer();
    void closedOtherwiseStillEnablesTheMainWindow();
    void sweepAndGreenLetter();
    void animationGoesOnInTheNextWindow();
    void linksOpenTheirAddresses();
};

void TestForm5::opensAtThePlaceOfTheScreenClass_data() {
    QTest::addColumn<int>("resol");
    QTest::addColumn<QPoint>("place");
    // The expected points are aboutPlace's twips divided by 15: 2445 / 15 = 163 and 1560 / 15 =
    // 104, likewise 5310 / 15 = 354 and 3000 / 15 = 200.
    QTest::newRow("640") << 640 << QPoint(163, 104);
    QTest::newRow("800") << 800 << QPoint(235, 138);
    QTest::newRow("1024") << 1024 << QPoint(354, 200);
}

void TestForm5::opensAtThePlaceOfTheScreenClass() {
    QFETCH(int, resol);
    QFETCH(QPoint, place);
    // The main window is never shown here; the place depends only on the screen class.
    QWidget main;
    FakeUrlOpener urls;
    FakeScreen screen;
    AboutAnimation animation(product::creditName());
    QPointer<Form5> about = Form5::open(main, urls, animation, resol, screen);
    QCOMPARE(about->pos(), place);
    delete about.data();
}

void TestForm5::mainWindowIsDisabledUntilFermer() {
    Setup s;
    QVERIFY(s.about->isVisible());
    QCOMPARE(s.about->windowTitle(), QStringLiteral("A propos de Horodial"));
    // Opening the About window disables the main window, while the About window itself stays
    // enabled.
    QVERIFY(!s.main.isEnabled());
    QVERIFY(s.about->isEnabled());
    // A fixed dialog of the main window: no minimise, maximise or close button.
    QCOMPARE(s.about->windowType(), Qt::Dialog);
    const Qt::WindowFlags flags = s.about->windowFlags();
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    // Equal minimum and maximum sizes fix the window at 327 by 274.
    QCOMPARE(s.about->minimumSize(), QSize(327, 274));
    QCOMPARE(s.about->maximumSize(), QSize(327, 274));
    QCOMPARE(s.about->windowHandle()->transientParent(), s.main.windowHandle());
    QVERIFY(!s.about->Image4->pixmap().isNull());
    QCOMPARE(s.about->Label6->text(), product::nameAndYears());
    QVERIFY(s.about->Timer1->isActive());
    QCOMPARE(s.about->Timer1->interval(), 100);

    // Fermer re-enables the main window, hides the About window and schedules its deletion.
    QTest::mouseClick(s.about->Command1, Qt::LeftButton);
    QVERIFY(s.main.isEnabled());
    QVERIFY(!s.about->isVisible());
    flushDeletes();
    QVERIFY(s.about.isNull());
}

void TestForm5::closedOtherwiseStillEnablesTheMainWindow() {
    Setup s;
    // Any close, not only Fermer, re-enables the main window and leads to the window's deletion.
    s.about->close(); // as the window manager's close would
    QVERIFY(s.main.isEnabled());
    flushDeletes();
    QVERIFY(s.about.isNull());
}

void TestForm5::sweepAndGreenLetter() {
    Setup s;
    const QString version =
        QStringLiteral("Version Bêta 3.0 - Merci pour votre participation aux tests.");
    QCOMPARE(s.about->Picture1->text(), QString()); // nothing drawn before the first tick
    s.ticks(1);
    QCOMPARE(s.about->Picture1->text(), version);
    QCOMPARE(s.about->Picture1->colours(), colours({{1, kWhite}, {59, kBlack}}));
    QCOMPARE(s.about->Picture2->text(), QString()); // the name waits for the second tick
    s.ticks(1);
    QCOMPARE(s.about->Picture2->text(), product::creditName());
    QCOMPARE(s.about->Picture2->colours(), colours({{1, kGreen}, {14, kBlack}}));

    // 2 + 58 = 60 ticks, so the White pass has reached the last of the 60 characters.
    s.ticks(58);
    QCOMPARE(s.about->Picture1->colours(), colours({{60, kWhite}}));
    s.ticks(1);
    QCOMPARE(s.about->Picture1->colours(), colours({{1, kBlack}, {59, kWhite}}));
    // 61 ticks: the green letter moved 30 times, to the end, back to the start
    // and on to the second letter.
    QCOMPARE(s.about->Picture2->colours(), colours({{1, kBlack}, {1, kGreen}, {13, kBlack}}));
}

void TestForm5::animationGoesOnInTheNextWindow() {
    QWidget main;
    FakeUrlOpener urls;
    FakeScreen screen;
    AboutAnimation animation(product::creditName());
    QPointer<Form5> first = Form5::open(main, urls, animation, 1024, screen);
    // The state lives in the shared AboutAnimation and not in the window, so three ticks here and
    // one in the next window make four in all.
    for (int i = 0; i < 3; ++i) {
        first->Timer1_Timer();
    }
    QTest::mouseClick(first->Command1, Qt::LeftButton);
    flushDeletes();
    QPointer<Form5> second = Form5::open(main, urls, animation, 1024, screen);
    second->Timer1_Timer();
    // After four ticks, four characters are White, and the name was drawn on ticks 2 and 4, so the
    // green letter sits on the second character.
    QCOMPARE(second->Picture1->colours(), colours({{4, kWhite}, {56, kBlack}}));
    QCOMPARE(second->Picture2->colours(), colours({{1, kBlack}, {1, kGreen}, {13, kBlack}}));
    delete second.data();
}

void TestForm5::linksOpenTheirAddresses() {
    Setup s;
    QCOMPARE(s.about->Label2->text(), product::webAddress());
    QCOMPARE(s.about->Label2->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));
    QVERIFY(s.about->Label2->font().underline());
    QCOMPARE(s.about->LblMailTo->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));

    // Label4 opens its own address too, the third one in the list.
    QTest::mouseClick(s.about->Label2, Qt::LeftButton);
    QTest::mouseClick(s.about->LblMailTo, Qt::LeftButton);
    QTest::mouseClick(s.about->Label4, Qt::LeftButton);
    QCOMPARE(s.urls.opened, (QStringList{QStringLiteral("www.horodial.example"),
                                         QStringLiteral("mailto:contact@horodial.example"),
                                         QStringLiteral("http://horodial.example/")}));
    // The contact address turns purple once used, and stays so.
    QCOMPARE(s.about->LblMailTo->palette().color(QPalette::WindowText), QColor(0x80, 0, 0x80));
    // Ticks repaint the drawings but leave the used contact address purple; the web address stays
    // blue even though it was clicked as well.
    s.ticks(5);
    QCOMPARE(s.about->LblMailTo->palette().color(QPalette::WindowText), QColor(0x80, 0, 0x80));
    QCOMPARE(s.about->Label2->palette().color(QPalette::WindowText), QColor(0, 0, 0xC0));
}

HORODIAL_QTEST_MAIN(TestForm5)

#include "test_form5.moc"
