// The NetworkManager back end keeps its answer from NetworkManager's signals:
// probes make no call while nothing changes, and see every change once the
// event loop has delivered its signal. Against python-dbusmock's NetworkManager
// template on a private bus started for each test.
#include "NetworkManagerMock.h"
#include "platform/dialup/NetworkManagerDialup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using horodial::NetworkManagerDialup;
using horodial::test::NetworkManagerMock;

namespace {

constexpr uint kActivating = NetworkManagerMock::Activating;
constexpr uint kActivated = NetworkManagerMock::Activated;
constexpr uint kDeactivating = 3;

// Runs the event loop once: signals already received are delivered.
void deliver() {
    QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds or five seconds pass.
bool deliverUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition()) {
            return true;
        }
        QThread::msleep(5);
    }
    return false;
}

// Probes the way the idle monitor does and answers whether any call was made.
bool probesCall(NetworkManagerDialup& service, bool expected, int probes = 10) {
    const quint64 before = service.callsMade();
    for (int i = 0; i < probes; ++i) {
        deliver();
        EXPECT_EQ(service.isConnected(), expected) << "probe " << i;
    }
    return service.callsMade() != before;
}

TEST(NmWatch, FollowsADialupConnectionWithoutAskingWhileNothingChanges) {
    NetworkManagerMock mock;
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    const QString profile = mock.addProfile(QStringLiteral("gsm"), QStringLiteral("Orange"));
    NetworkManagerDialup service(mock.bus());
    ASSERT_TRUE(service.watching());

    // The first probe asks; the idle ones after it do not.
    EXPECT_FALSE(service.isConnected());
    EXPECT_GT(service.callsMade(), 0U);
    EXPECT_FALSE(probesCall(service, false));

    // Dialling: a new active connection, not yet up.
    const QString active = mock.addActive(profile, kActivating);
    deliver();
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(probesCall(service, false));

    // Up: seen at the first probe after the signal, then kept.
    mock.setActiveState(active, kActivated);
    deliver();
    EXPECT_TRUE(service.isConnected());
    EXPECT_FALSE(probesCall(service, true));

    // Hanging up: the state leaves "activated", then the connection leaves the list.
    mock.setActiveState(active, kDeactivating);
    deliver();
    EXPECT_FALSE(service.isConnected());
    mock.setActiveState(active, kActivated);
    deliver();
    EXPECT_TRUE(service.isConnected());
    mock.clearActiveConnections();
    deliver();
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(probesCall(service, false));
}

TEST(NmWatch, ADialupConnectionAppearsAlreadyActivated) {
    NetworkManagerMock mock;
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    NetworkManagerDialup service(mock.bus());
    EXPECT_FALSE(service.isConnected());
    // An Ethernet connection coming up does not count.
    mock.addActive(mock.addProfile(QStringLiteral("802-3-ethernet"), QStringLiteral("Filaire")),
                   kActivated);
    deliver();
    EXPECT_FALSE(service.isConnected());
    mock.addActive(mock.addProfile(QStringLiteral("pppoe"), QStringLiteral("Free")), kActivated);
    deliver();
    EXPECT_TRUE(service.isConnected());
    EXPECT_FALSE(probesCall(service, true));
}

// A device reported metered while its connection is up (a phone's hotspot
// announcing it) makes that connection followed, and no longer once it is not;
// the user's choice too. Between the changes the probes make no call.
TEST(NmWatch, FollowsTheDeviceMeteredValueAndTheUsersChoice) {
    NetworkManagerMock mock;
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    const QString profile =
        mock.addProfile(QStringLiteral("802-11-wireless"), QStringLiteral("Téléphone"), 0,
                        QStringLiteral("7d2f0e4c-1111-4a5b-8c9d-0123456789ab"));
    const QString device = mock.addDevice(QStringLiteral("wlan0dev"), QStringLiteral("wlan0"), 4);
    ASSERT_FALSE(mock.addActive(profile, kActivated, device).isEmpty());
    NetworkManagerDialup service(mock.bus());
    ASSERT_TRUE(service.watching());
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(probesCall(service, false));

    mock.setDeviceMetered(device, 3); // guess-yes
    EXPECT_TRUE(deliverUntil([&] { return service.isConnected(); }));
    EXPECT_FALSE(probesCall(service, true));

    mock.setDeviceMetered(device, 2); // no
    EXPECT_TRUE(deliverUntil([&] { return !service.isConnected(); }));
    EXPECT_FALSE(probesCall(service, false));

    service.setChosen({QStringLiteral("7d2f0e4c-1111-4a5b-8c9d-0123456789ab")});
    EXPECT_TRUE(service.isConnected());
    EXPECT_FALSE(probesCall(service, true));
}

TEST(NmWatch, NetworkManagerGoingAwayAndComingBack) {
    NetworkManagerMock bus;
    ASSERT_TRUE(bus.startError().isEmpty()) << qPrintable(bus.startError());
    bus.addActive(bus.addProfile(QStringLiteral("gsm"), QStringLiteral("Orange")), kActivated);
    NetworkManagerDialup service(bus.bus());
    EXPECT_TRUE(service.isConnected());

    // NetworkManager stops: not connected, known from the bus's own signal.
    const quint64 before = service.callsMade();
    bus.stopNetworkManager();
    EXPECT_TRUE(deliverUntil([&] { return !service.isConnected(); }));
    EXPECT_EQ(service.callsMade(), before);
    EXPECT_FALSE(probesCall(service, false));

    // It comes back with nothing active, then the modem connects again.
    ASSERT_TRUE(bus.startNetworkManager());
    EXPECT_TRUE(deliverUntil([&] {
        service.isConnected();
        return service.callsMade() != before;
    }));
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(probesCall(service, false));
    bus.addActive(bus.addProfile(QStringLiteral("gsm"), QStringLiteral("Orange")), kActivated);
    deliver();
    EXPECT_TRUE(service.isConnected());
    EXPECT_FALSE(probesCall(service, true));
}

TEST(NmWatch, WithoutABusNothingIsWatched) {
    NetworkManagerDialup service(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(service.watching());
    EXPECT_FALSE(service.isConnected());
}

} // namespace
