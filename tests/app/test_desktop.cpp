// The real program on a real X server with a window manager and, unless a test
// says otherwise, a notification area: what a person meets, driven with xdotool
// and read with xprop. Inside the program's windows, a control is found by what
// it says and clicked where its toolkit says it lies (AccessibleWidgets); the
// tray icon is found as the X window it is.
#include "AccessibleWidgets.h"
#include "GoldenTexts.h"
#include "ProgramProcess.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "XSession.h"
#include "store/AssocFile.h"
#include "store/PlanFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace horodial;
using namespace horodial::test;

namespace {

using Widget = AccessibleWidgets::Widget;

// An X session, a data folder and the program started on them.
struct Desktop {
    XSession x;
    AccessibleWidgets widgets;
    TempDataDir dir;
    QString folder = dir.path() + QStringLiteral("data/");
    // Last, so that it ends first, before the X server and the buses it uses.
    std::unique_ptr<RunningProgram> program;

    explicit Desktop(XSession::Options options = {}) : x(options) { QDir().mkpath(folder); }

    // A plan, associated with the phonebook entry Club: the start asks nothing.
    void addPlan(const QString& name = QStringLiteral("Club")) {
        const auto plan = PlanFiles(folder).create(planInput(name));
        ASSERT_TRUE(plan.ok());
        ASSERT_FALSE(AssocFile(folder).append(QStringLiteral("Club"), plan.value()));
    }
    void start() {
        dir.write(QStringLiteral("modem.txt"), "entry Club\n");
        program = std::make_unique<RunningProgram>(
            QStringLiteral(HORODIAL_BINARY),
            windowArguments(folder, dir.file(QStringLiteral("modem.txt"))),
            widgets.forProgram(x.environment()));
    }
    QString pid() const { return QString::number(program->pid()); }
    // With a plan, the program started and its main window shown normally:
    // that window, or nothing if it never is.
    QString startShown() {
        addPlan();
        start();
        const QString main = mainWindow();
        return !main.isEmpty() && XSession::waitUntil([&] { return shownNormally(main); })
                   ? main
                   : QString();
    }

    // The program's icon in the notification area, once the area has it in
    // place: inside the area, where it was at the previous look (the area moves
    // an icon it has just embedded into place). Empty if it never settles.
    QString trayIcon() const {
        QString icon;
        QRect last;
        const bool settled = XSession::waitUntil([&] {
            for (const QString& w :
                 x.windowsMatching({QStringLiteral("--pid"), pid(), QStringLiteral("--name"),
                                    QStringLiteral("^Horodial$")})) {
                const QRect g = x.geometry(w);
                if (x.isViewable(w) && g.width() <= 48 && g.height() <= 48 &&
                    x.notificationArea().contains(g)) {
                    const bool still = w == icon && g == last;
                    icon = w;
                    last = g;
                    return still;
                }
            }
            icon.clear();
            return false;
        });
        return settled ? icon : QString();
    }
    QPoint centre(const QString& window) const { return x.geometry(window).center(); }

    QString mainWindow() const { return x.waitForWindow(golden::mainWindowIdleTitle); }
    QString planWindow() const { return x.waitForWindow(golden::planWindowTitle); }
    bool shownNormally(const QString& window) const {
        return x.isViewable(window) && x.wmState(window) == QLatin1String("Normal") &&
               !x.property(window, QStringLiteral("_NET_WM_STATE"))
                    .contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
    }

    // The control that `pick` chooses among the widgets of a window, once the
    // whole of it is on the screen: where its window shows a part of a page,
    // the page is scrolled to it with the mouse wheel over the window's
    // vertical scroll bar, as a person would. Nothing if it never is.
    std::optional<Widget>
    onScreen(const QString& window,
             const std::function<std::optional<Widget>(const QList<Widget>&)>& pick) const {
        std::optional<Widget> control;
        XSession::waitUntil([&] {
            const QList<Widget> all = widgets.widgets();
            control = pick(all);
            if (!control || control->whollyVisible()) {
                return control.has_value();
            }
            for (const Widget& bar : all) {
                if (bar.window == window && bar.role == QLatin1String("scroll bar") &&
                    !bar.visible.isEmpty() && bar.visible.height() > bar.visible.width()) {
                    const bool below = control->extents.bottom() > bar.visible.bottom();
                    x.click(bar.visible.center(), below ? 5 : 4);
                    break;
                }
            }
            return false;
        });
        return control && control->whollyVisible() ? control : std::nullopt;
    }
    // A push button of a window, found by its text, clicked in its middle.
    bool clickButton(const QString& window, const QString& text) const {
        const std::optional<Widget> button = onScreen(window, [&](const QList<Widget>&) {
            return widgets.find(window, text, QStringLiteral("push button"));
        });
        if (button) {
            x.click(button->visible.center());
        }
        return button.has_value();
    }
    // The text box a label asks for: on the label's row, the nearest right of it.
    std::optional<Widget> boxAfterLabel(const QString& window, const QString& label) const {
        return onScreen(window, [&](const QList<Widget>& all) -> std::optional<Widget> {
            const auto text = std::find_if(all.begin(), all.end(), [&](const Widget& w) {
                return w.window == window && w.name == label && w.role == QLatin1String("label");
            });
            if (text == all.end()) {
                return std::nullopt;
            }
            const int row = text->extents.center().y();
            std::optional<Widget> box;
            for (const Widget& w : all) {
                if (w.window == window && w.role == QLatin1String("text") &&
                    w.extents.top() <= row && row <= w.extents.bottom() &&
                    w.extents.left() >= text->extents.right() &&
                    (!box || w.extents.left() < box->extents.left())) {
                    box = w;
                }
            }
            return box;
        });
    }
};

#define SKIP_WITHOUT_X_TOOLS()                                                                     \
    if (const QStringList missing = XSession::missingTools(); !missing.isEmpty()) {                \
        GTEST_SKIP() << "not installed: " << missing.join(QLatin1Char(' ')).toStdString();         \
    }

TEST(Desktop, FirstTrayClickAfterAFreshStartShowsTheWindowInFront) {
    SKIP_WITHOUT_X_TOOLS();
    Desktop d;
    ASSERT_TRUE(d.x.startError().isEmpty()) << d.x.startError().toStdString();
    d.addPlan();
    d.start();
    const QString icon = d.trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    // A fresh start ends hidden: nothing of the main window is on screen.
    for (const QString& w : d.x.windowsNamed(golden::mainWindowIdleTitle)) {
        EXPECT_FALSE(d.x.isViewable(w));
    }

    d.x.click(d.centre(icon));
    const QString main = d.mainWindow();
    ASSERT_FALSE(main.isEmpty());
    EXPECT_TRUE(XSession::waitUntil([&] { return d.shownNormally(main); }))
        << "WM_STATE " << d.x.wmState(main).toStdString() << ", _NET_WM_STATE "
        << d.x.property(main, QStringLiteral("_NET_WM_STATE")).toStdString();
    EXPECT_TRUE(XSession::waitUntil([&] { return d.x.activeWindow() == main; }));
    EXPECT_TRUE(d.x.property(main, QStringLiteral("_NET_WM_STATE"))
                    .contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT")));
}

TEST(Desktop, TitlesAreThoseOfTheWindowsAlone) {
    SKIP_WITHOUT_X_TOOLS();
    Desktop d;
    ASSERT_TRUE(d.x.startError().isEmpty()) << d.x.startError().toStdString();
    ASSERT_TRUE(d.widgets.startError().isEmpty()) << d.widgets.startError().toStdString();
    d.start(); // no plan: the plan window opens
    const QString plan = d.planWindow();
    ASSERT_FALSE(plan.isEmpty()) << "plan window titled "
                                 << d.x.tool(QStringLiteral("xdotool"),
                                             {QStringLiteral("search"), QStringLiteral("--name"),
                                              QStringLiteral("Horodial")})
                                        .toStdString();
    EXPECT_EQ(d.x.property(plan, QStringLiteral("_NET_WM_NAME")),
              QLatin1Char('"') + golden::planWindowTitle + QLatin1Char('"'));
    ASSERT_TRUE(XSession::waitUntil([&] { return d.x.isViewable(plan); }));
    // "Enregistrer" with nothing typed: the box that says the name is missing.
    ASSERT_TRUE(d.clickButton(golden::planWindowTitle, QStringLiteral("Enregistrer")))
        << d.program->err().toStdString();
    const QString box = d.x.waitForWindow(golden::inputErrorTitle);
    EXPECT_FALSE(box.isEmpty());
}

TEST(Desktop, PlanWindowCannotBeLostByMinimising) {
    SKIP_WITHOUT_X_TOOLS();
    Desktop d;
    ASSERT_TRUE(d.x.startError().isEmpty()) << d.x.startError().toStdString();
    d.start();
    const QString plan = d.planWindow();
    ASSERT_FALSE(plan.isEmpty());
    ASSERT_TRUE(XSession::waitUntil([&] { return d.shownNormally(plan); }));
    // No maximising a window of fixed size.
    const QString actions = d.x.property(plan, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    EXPECT_FALSE(actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")))
        << actions.toStdString();
    // A window manager that still minimises it (openbox offers it for every
    // window) sees it come back at once. Its state is watched from before the
    // minimising, so that coming back is told from never having gone.
    const auto watch = d.x.watchProperties(plan, {QStringLiteral("WM_STATE")});
    ASSERT_TRUE(XSession::waitUntil([&] {
        return watch->seen().contains(QLatin1String("Normal"));
    })) << watch->seen().toStdString();
    d.x.tool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), plan});
    // Minimised; bringing it to the front may then give it a new X window, and the old one goes.
    EXPECT_TRUE(XSession::waitUntil([&] {
        return watch->seen().contains(QLatin1String("Iconic")) || watch->ended();
    })) << watch->seen().toStdString();
    // Back, shown: found by its title.
    EXPECT_TRUE(XSession::waitUntil([&] {
        for (const QString& w : d.x.windowsNamed(golden::planWindowTitle)) {
            if (d.shownNormally(w)) {
                return true;
            }
        }
        return false;
    })) << "WM_STATE "
        << d.x.wmState(plan).toStdString();
}

// On a small screen the whole plan window lies on the screen and a first plan is
// saved and the window closed with the mouse alone (the page scrolls where the
// screen is smaller than the window).
class SmallScreen : public ::testing::TestWithParam<QSize> {};

TEST_P(SmallScreen, FirstPlanSavedWithTheMouse) {
    SKIP_WITHOUT_X_TOOLS();
    Desktop d(XSession::Options{GetParam(), true});
    ASSERT_TRUE(d.x.startError().isEmpty()) << d.x.startError().toStdString();
    ASSERT_TRUE(d.widgets.startError().isEmpty()) << d.widgets.startError().toStdString();
    d.start();
    const QString plan = d.planWindow();
    ASSERT_FALSE(plan.isEmpty());
    ASSERT_TRUE(XSession::waitUntil([&] { return d.shownNormally(plan); }));
    // The window manager places, frames and (on the smallest screen) maximises
    // it: once framed, the whole frame lies on the screen.
    const QRect screen(QPoint(0, 0), GetParam());
    QRect frame;
    EXPECT_TRUE(XSession::waitUntil([&] {
        frame = d.x.frameGeometry(plan);
        return !d.x.property(plan, QStringLiteral("_NET_FRAME_EXTENTS")).isEmpty() &&
               screen.contains(frame);
    })) << frame.x()
        << "," << frame.y() << " " << frame.width() << "x" << frame.height();

    // The name: the box has the focus once the window is active.
    ASSERT_TRUE(XSession::waitUntil([&] { return d.x.activeWindow() == plan; }));
    d.x.type(QStringLiteral("Club"));
    // Then the hours, in the box after "Forfait de".
    const QString title = golden::planWindowTitle;
    const std::optional<Widget> hours = d.boxAfterLabel(title, QStringLiteral("Forfait de"));
    ASSERT_TRUE(hours.has_value()) << d.program->err().toStdString();
    d.x.click(hours->visible.center());
    d.x.type(QStringLiteral("20"));
    // The data allowance, in the box after "Volume de", with a decimal comma.
    const std::optional<Widget> volume = d.boxAfterLabel(title, QStringLiteral("Volume de"));
    ASSERT_TRUE(volume.has_value()) << d.program->err().toStdString();
    EXPECT_TRUE(screen.contains(volume->visible));
    d.x.click(volume->visible.center());
    d.x.type(QStringLiteral("1,5"));
    // Down the page to the buttons.
    ASSERT_TRUE(d.clickButton(title, QStringLiteral("Enregistrer")));
    ASSERT_TRUE(XSession::waitUntil([&] {
        return d.dir.read(QStringLiteral("data/fai.don")).size() == 39;
    })) << "fai.don holds "
        << d.dir.read(QStringLiteral("data/fai.don")).size() << " bytes";
    EXPECT_TRUE(XSession::waitUntil([&] {
        return d.dir.read(QStringLiteral("data/volumefai.don")) == "HVOLFAI 1\n1\t150\tClub\n";
    })) << d.dir.read(QStringLiteral("data/volumefai.don")).toStdString();
    ASSERT_TRUE(d.clickButton(title, QStringLiteral("Fermer")));
    // A plan and no association yet: the main window asks; "Non" (its Escape button).
    const QString ask = d.x.waitForWindow(golden::associationQuestionTitle);
    ASSERT_FALSE(ask.isEmpty());
    d.x.tool(QStringLiteral("xdotool"),
             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), ask});
    d.x.key(QStringLiteral("Escape"));
    const QString main = d.mainWindow();
    ASSERT_FALSE(main.isEmpty());
    EXPECT_TRUE(XSession::waitUntil([&] { return d.shownNormally(main); }));
}

INSTANTIATE_TEST_SUITE_P(Desktop, SmallScreen, ::testing::Values(QSize(640, 480), QSize(800, 600)),
                         [](const ::testing::TestParamInfo<QSize>& screen) {
                             return std::to_string(screen.param.width()) + "x" +
                                    std::to_string(screen.param.height());
                         });

// A notification area that starts after the program (a panel slower than the
// program at log-on): the window shown for want of it goes there with the
// icon, and the icon brings it back.
TEST(Desktop, LateNotificationAreaGetsTheIconAndTheUntouchedWindow) {
    SKIP_WITHOUT_X_TOOLS();
    Desktop d(XSession::Options{{1024, 768}, false});
    ASSERT_TRUE(d.x.startError().isEmpty()) << d.x.startError().toStdString();
    const QString main = d.startShown();
    ASSERT_FALSE(main.isEmpty());
    // The area comes once the program has shown its window.
    ASSERT_EQ(d.x.startNotificationArea(), QString());
    const QString icon = d.trayIcon();
    ASSERT_FALSE(icon.isEmpty()) << d.program->err().toStdString();
    EXPECT_TRUE(XSession::waitUntil([&] { return !d.x.isViewable(main); }));
    d.x.click(d.centre(icon));
    EXPECT_TRUE(XSession::waitUntil([&] {
        for (const QString& w : d.x.windowsNamed(golden::mainWindowIdleTitle)) {
            if (d.shownNormally(w)) {
                return true;
            }
        }
        return false;
    }));
}

TEST(Desktop, WithoutNotificationAreaDecliningTheCloseKeepsTheWindowShown) {
    SKIP_WITHOUT_X_TOOLS();
    Desktop d(XSession::Options{{1024, 768}, false});
    ASSERT_TRUE(d.x.startError().isEmpty()) << d.x.startError().toStdString();
    const QString main = d.startShown();
    ASSERT_FALSE(main.isEmpty());
    // The window manager's close, then "Non" to the confirmation (its Escape
    // button); the window's state is watched from before.
    const auto watch = d.x.watchProperties(main, {QStringLiteral("WM_STATE")});
    ASSERT_TRUE(XSession::waitUntil([&] {
        return watch->seen().contains(QLatin1String("Normal"));
    })) << watch->seen().toStdString();
    // The question on screen (a box once answered may stay behind, unmapped).
    const auto askToClose = [&] {
        d.x.tool(QStringLiteral("xdotool"),
                 {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
        d.x.key(QStringLiteral("alt+F4"));
        QString shown;
        XSession::waitUntil([&] {
            for (const QString& w : d.x.windowsNamed(golden::closingQuestionTitle)) {
                if (d.x.isViewable(w)) {
                    shown = w;
                    return true;
                }
            }
            return false;
        });
        return shown;
    };
    const QString box = askToClose();
    ASSERT_FALSE(box.isEmpty());
    d.x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(XSession::waitUntil([&] {
        return d.x.windowsNamed(golden::closingQuestionTitle).isEmpty() || !d.x.isViewable(box);
    }));
    // Asked again, the program answers with the same box: it has dealt with the
    // first answer, and the window was shown all along.
    ASSERT_FALSE(askToClose().isEmpty()) << d.program->err().toStdString();
    EXPECT_TRUE(d.shownNormally(main)) << "WM_STATE " << d.x.wmState(main).toStdString();
    EXPECT_FALSE(watch->ended());
    const QString states = watch->seen();
    EXPECT_EQ(states.count(QLatin1String("window state:")),
              states.count(QLatin1String("window state: Normal")))
        << states.toStdString();
    EXPECT_FALSE(states.contains(QLatin1String("not found"))) << states.toStdString();
    EXPECT_TRUE(d.program->running());
}

} // namespace
