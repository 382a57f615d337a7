// The real program on a real X server with a window manager and, unless a test
// says otherwise, a notification area: what a person meets, driven with xdotool
// and read with xprop.
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "XSession.h"
#include "shared/Product.h"
#include "store/AssocFile.h"
#include "store/PlanFiles.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace horodial;
using namespace horodial::test;

namespace {

// An X session, a data folder and the program started on them.
struct Desktop {
    XSession x;
    TempDataDir dir;
    QString folder = dir.path() + QStringLiteral("data/");
    QProcess* program = nullptr;

    explicit Desktop(XSession::Options options = {}) : x(options) { QDir().mkpath(folder); }

    // A plan, associated with the phonebook entry Club: the start asks nothing.
    void addPlan(const QString& name = QStringLiteral("Club")) {
        const auto plan = PlanFiles(folder).create(planInput(name));
        ASSERT_TRUE(plan.ok());
        ASSERT_FALSE(AssocFile(folder).append(QStringLiteral("Club"), plan.value()));
    }
    void start() {
        dir.write(QStringLiteral("modem.txt"), "entry Club\n");
        program = &x.start(QStringLiteral(HORODIAL_BINARY),
                           {QStringLiteral("--data-dir"), folder, QStringLiteral("--dialup"),
                            QStringLiteral("sim:") + dir.file(QStringLiteral("modem.txt"))});
    }
    QString pid() const { return QString::number(program->processId()); }

    // The program's icon in the notification area, once it is there.
    QString trayIcon() const {
        QString icon;
        XSession::waitUntil([&] {
            for (const QString& w :
                 x.windowsMatching({QStringLiteral("--pid"), pid(), QStringLiteral("--name"),
                                    QStringLiteral("^Horodial$")})) {
                const QRect g = x.geometry(w);
                if (x.isViewable(w) && g.width() <= 48 && g.height() <= 48) {
                    icon = w;
                    return true;
                }
            }
            return false;
        });
        // The notification area may still be placing the icon it has just embedded.
        QThread::msleep(1000);
        return icon;
    }
    QPoint centre(const QString& window) const { return x.geometry(window).center(); }

    QString mainWindow() const { return x.waitForWindow(product::idleCaption()); }
    QString planWindow() const {
        return x.waitForWindow(QStringLiteral("Horodial - ") + product::webAddress());
    }
    bool shownNormally(const QString& window) const {
        return x.isViewable(window) && x.wmState(window) == QLatin1String("Normal") &&
               !x.property(window, QStringLiteral("_NET_WM_STATE"))
                    .contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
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
    for (const QString& w : d.x.windowsNamed(product::idleCaption())) {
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
    d.start(); // no plan: the plan window opens
    const QString plan = d.planWindow();
    ASSERT_FALSE(plan.isEmpty()) << "plan window titled "
                                 << d.x.tool(QStringLiteral("xdotool"),
                                             {QStringLiteral("search"), QStringLiteral("--name"),
                                              QStringLiteral("Horodial")})
                                        .toStdString();
    EXPECT_EQ(d.x.property(plan, QStringLiteral("_NET_WM_NAME")),
              QStringLiteral("\"Horodial - www.horodial.example\""));
    ASSERT_TRUE(XSession::waitUntil([&] { return d.x.isViewable(plan); }));
    // "Enregistrer" (bottom left) with nothing typed: the box that says the name is missing.
    const QRect g = d.x.geometry(plan);
    d.x.click(QPoint(g.left() + 66, g.top() + 515));
    const QString box = d.x.waitForWindow(QStringLiteral("Erreur saisie"));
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
    // window) sees it come back at once.
    d.x.tool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), plan});
    QThread::msleep(300);
    // Bringing it to the front may give it a new X window: it is found by its title.
    EXPECT_TRUE(XSession::waitUntil([&] {
        for (const QString& w :
             d.x.windowsNamed(QStringLiteral("Horodial - ") + product::webAddress())) {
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
    d.start();
    const QString plan = d.planWindow();
    ASSERT_FALSE(plan.isEmpty());
    ASSERT_TRUE(XSession::waitUntil([&] { return d.shownNormally(plan); }));
    QThread::msleep(1000); // the window manager places, frames and maximises it
    const QRect screen(QPoint(0, 0), GetParam());
    const QRect frame = d.x.frameGeometry(plan);
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

    // The name (the box has the focus), then the hours box, top right of the page.
    d.x.type(QStringLiteral("Club"));
    QRect client = d.x.geometry(plan);
    d.x.click(client.topLeft() + QPoint(464, 138));
    d.x.type(QStringLiteral("20"));
    // Down to the bottom of the page, where the buttons are.
    for (int i = 0; i < 10; ++i) {
        d.x.click(client.center(), 5);
    }
    client = d.x.geometry(plan);
    d.x.click(QPoint(client.left() + 66, client.bottom() - 28)); // "Enregistrer"
    ASSERT_TRUE(XSession::waitUntil([&] {
        return d.dir.read(QStringLiteral("data/fai.don")).size() == 39;
    })) << "fai.don holds "
        << d.dir.read(QStringLiteral("data/fai.don")).size() << " bytes";
    d.x.click(QPoint(client.left() + 562, client.bottom() - 28)); // "Fermer"
    // A plan and no association yet: the main window asks; "Non" (its Escape button).
    const QString ask = d.x.waitForWindow(QStringLiteral("Horodial manque association"));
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

TEST(Desktop, WithoutNotificationAreaDecliningTheCloseKeepsTheWindowShown) {
    SKIP_WITHOUT_X_TOOLS();
    Desktop d(XSession::Options{{1024, 768}, false});
    ASSERT_TRUE(d.x.startError().isEmpty()) << d.x.startError().toStdString();
    d.addPlan();
    d.start();
    const QString main = d.mainWindow();
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(XSession::waitUntil([&] { return d.shownNormally(main); }));
    // The window manager's close, then "Non" to the confirmation (its Escape button).
    d.x.tool(QStringLiteral("xdotool"),
             {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    d.x.key(QStringLiteral("alt+F4"));
    const QString box = d.x.waitForWindow(QStringLiteral("Confirmation fermeture"));
    ASSERT_FALSE(box.isEmpty());
    d.x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(XSession::waitUntil([&] {
        return d.x.windowsNamed(QStringLiteral("Confirmation fermeture")).isEmpty() ||
               !d.x.isViewable(box);
    }));
    QThread::msleep(500);
    EXPECT_TRUE(d.shownNormally(main)) << "WM_STATE " << d.x.wmState(main).toStdString();
    EXPECT_EQ(d.program->state(), QProcess::Running);
}

} // namespace
