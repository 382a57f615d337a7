// Desktop notifications against python-dbusmock's notification daemon on a
// private bus: what the program sends, when it sends nothing, and the rules'
// memory across a restart, read back from the calls the daemon received.
#include "FakeClock.h"
#include "NotificationDaemonMock.h"
#include "desktop/NotificationRules.h"
#include "platform/FreedesktopNotifier.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace horodial;
using namespace horodial::test;
using Notification = NotificationDaemonMock::Notification;

namespace {

// Runs the event loop until the condition holds or the time is up.
bool eventually(const std::function<bool()>& condition, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QList<Notification> received(const NotificationDaemonMock& daemon, int count) {
    QList<Notification> sent;
    eventually([&] {
        sent = daemon.notifications();
        return sent.size() >= count;
    });
    return sent;
}

QStringList summaries(const QList<Notification>& sent) {
    QStringList out;
    for (const Notification& n : sent) {
        out << n.summary;
    }
    return out;
}

std::unique_ptr<FreedesktopNotifier> readyNotifier(const NotificationDaemonMock& daemon) {
    auto notifier = std::make_unique<FreedesktopNotifier>(daemon.bus());
    EXPECT_TRUE(eventually([&] { return notifier->checked(); }));
    return notifier;
}

enum class Warning { LastMinute, UsedUp };

PlanWarnings warning(Warning kind, const QString& text) {
    return {kind == Warning::UsedUp, {text}};
}

const QString kLastMinute = QStringLiteral("Attention : Wanadoo dernière minute du forfait.");
const QString kUsedUp = QStringLiteral("Attention Forfait Wanadoo épuisé.");

} // namespace

TEST(NotifierOverDBus, SendsWhatTheProtocolAsks) {
    NotificationDaemonMock daemon;
    ASSERT_EQ(daemon.startError(), QString());
    auto notifier = readyNotifier(daemon);
    ASSERT_TRUE(notifier->available());
    EXPECT_TRUE(notifier->send(QStringLiteral("Attention : A&B <x> dernière minute du forfait."),
                               QStringLiteral("Avec : A&B <x>"), Notifier::Urgency::Critical));
    const QList<Notification> sent = received(daemon, 1);
    ASSERT_EQ(sent.size(), 1);
    const Notification& n = sent[0];
    EXPECT_EQ(n.appName, QStringLiteral("Horodial"));
    EXPECT_EQ(n.replacesId, 0u);
    EXPECT_EQ(n.icon, QStringLiteral("horodial"));
    // The summary is plain text; the body is escaped for a service that reads markup.
    EXPECT_EQ(n.summary, QStringLiteral("Attention : A&B <x> dernière minute du forfait."));
    EXPECT_EQ(n.body, QStringLiteral("Avec : A&amp;B &lt;x&gt;"));
    EXPECT_TRUE(n.actions.isEmpty());
    EXPECT_EQ(n.hints.value(QStringLiteral("urgency")).toInt(), 2);
    EXPECT_EQ(n.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("horodial"));
    EXPECT_EQ(n.timeout, -1);
}

TEST(NotifierOverDBus, APlainTextServiceGetsTheBodyAsIs) {
    NotificationDaemonMock daemon(NotificationDaemonMock::With::Daemon, QStringLiteral("body"));
    ASSERT_EQ(daemon.startError(), QString());
    auto notifier = readyNotifier(daemon);
    EXPECT_TRUE(notifier->send(QStringLiteral("Horodial vient d'enregistrer une connexion de : "
                                              "0h 5'30''"),
                               QStringLiteral("Avec : A&B <x>"), Notifier::Urgency::Normal));
    const QList<Notification> sent = received(daemon, 1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, QStringLiteral("Avec : A&B <x>"));
    EXPECT_EQ(sent[0].hints.value(QStringLiteral("urgency")).toInt(), 1);
}

// Sent while hidden, not while shown; once a day for each kind, also after a
// restart over the same settings file; nothing while turned off. Calls reach
// the daemon in the order they are made: the last, expected notification
// proves that none of the refused ones went out before it.
TEST(NotifierOverDBus, RulesSendOnceWhileHiddenAndNotWhenTurnedOff) {
    NotificationDaemonMock daemon;
    ASSERT_EQ(daemon.startError(), QString());
    QTemporaryDir config;
    FakeClock clock(QDateTime(QDate(2002, 3, 10), QTime(10, 0)));
    {
        auto notifier = readyNotifier(daemon);
        NotificationRules rules(*notifier, clock, config.path());
        const auto lastMinute = warning(Warning::LastMinute, kLastMinute);
        EXPECT_EQ(rules.liveDebit(1, 1, lastMinute, false), 0); // shown
        EXPECT_EQ(rules.liveDebit(1, 1, lastMinute, true), 1);  // hidden
        EXPECT_EQ(rules.liveDebit(1, 1, lastMinute, true), 0);  // the same day again
    }
    {
        // The program started again.
        auto notifier = readyNotifier(daemon);
        NotificationRules rules(*notifier, clock, config.path());
        EXPECT_EQ(rules.liveDebit(1, 1, warning(Warning::LastMinute, kLastMinute), true), 0);
        EXPECT_EQ(rules.liveDebit(1, 1, warning(Warning::UsedUp, kUsedUp), true), 1);
        EXPECT_TRUE(rules.setEnabled(false));
    }
    {
        auto notifier = readyNotifier(daemon);
        NotificationRules rules(*notifier, clock, config.path());
        EXPECT_FALSE(rules.enabled());
        EXPECT_EQ(rules.liveDebit(2, 1, warning(Warning::UsedUp, kUsedUp), true), 0);
        EXPECT_FALSE(rules.recorded(QStringLiteral("0h 5'30''"), QStringLiteral("Avec : W"), true));
        EXPECT_TRUE(rules.setEnabled(true));
        // The next day the last minute is warned again.
        clock.advanceDays(1);
        EXPECT_EQ(rules.liveDebit(1, 1, warning(Warning::LastMinute, kLastMinute), true), 1);
    }
    const QList<Notification> sent = received(daemon, 3);
    EXPECT_EQ(summaries(sent), (QStringList{kLastMinute, kUsedUp, kLastMinute}));
}

TEST(NotifierOverDBus, NoServiceOnTheBusSendsNothingUntilOneComes) {
    NotificationDaemonMock daemon(NotificationDaemonMock::With::Nothing);
    ASSERT_EQ(daemon.startError(), QString());
    QTemporaryDir config;
    FakeClock clock(QDateTime(QDate(2002, 3, 10), QTime(10, 0)));
    auto notifier = readyNotifier(daemon);
    NotificationRules rules(*notifier, clock, config.path());
    EXPECT_FALSE(notifier->available());
    EXPECT_FALSE(notifier->send(QStringLiteral("x"), QString(), Notifier::Urgency::Normal));
    EXPECT_EQ(rules.liveDebit(1, 1, warning(Warning::LastMinute, kLastMinute), true), 0);
    EXPECT_FALSE(QFile::exists(rules.settingsFile()));

    // The desktop's service starts later: the next warning goes out.
    ASSERT_TRUE(daemon.startDaemon());
    ASSERT_TRUE(eventually([&] { return notifier->available() && notifier->checked(); }));
    EXPECT_EQ(rules.liveDebit(1, 1, warning(Warning::LastMinute, kLastMinute), true), 1);
    EXPECT_EQ(summaries(received(daemon, 1)), QStringList{kLastMinute});

    // It goes away again: nothing is sent, nothing is remembered.
    daemon.stopDaemon();
    ASSERT_TRUE(eventually([&] { return !notifier->available(); }));
    EXPECT_EQ(rules.liveDebit(1, 1, warning(Warning::UsedUp, kUsedUp), true), 0);
}

TEST(NotifierOverDBus, AsksNothingUntilGivenItsBus) {
    NotificationDaemonMock daemon;
    ASSERT_EQ(daemon.startError(), QString());
    FreedesktopNotifier notifier;
    QCoreApplication::processEvents();
    EXPECT_FALSE(notifier.started());
    EXPECT_FALSE(notifier.checked());
    EXPECT_FALSE(notifier.send(QStringLiteral("avant"), QString(), Notifier::Urgency::Normal));

    notifier.start(daemon.bus());
    ASSERT_TRUE(eventually([&] { return notifier.checked(); }));
    ASSERT_TRUE(notifier.available());
    EXPECT_TRUE(notifier.send(QStringLiteral("après"), QString(), Notifier::Urgency::Normal));
    EXPECT_EQ(summaries(received(daemon, 1)), QStringList{QStringLiteral("après")});
    // Given another bus later: the first one stays.
    notifier.start(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_TRUE(notifier.available());
}

TEST(NotifierOverDBus, NoBusAtAll) {
    FreedesktopNotifier notifier(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_TRUE(notifier.checked());
    EXPECT_FALSE(notifier.available());
    EXPECT_FALSE(notifier.send(QStringLiteral("x"), QString(), Notifier::Urgency::Normal));
}
