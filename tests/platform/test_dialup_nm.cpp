// The NetworkManager back end against python-dbusmock's NetworkManager template
// on a private bus started for each test.
#include "NetworkManagerMock.h"
#include "assoc/SortedEntryNames.h"
#include "platform/dialup/DialupErrors.h"
#include "platform/dialup/NetworkManagerDialup.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

using horodial::DialupService;
using horodial::NetworkManagerDialup;
using horodial::sortedEntryNames;
using horodial::test::NetworkManagerMock;
namespace dialup_error = horodial::dialup_error;

namespace {

// One active connection to put on the mock: the type of the profile it comes from, that profile's
// id, and the activation state to give it (one of the two constants below).
struct ActiveSpec {
    const char* type;
    const char* id;
    uint state;
};

// A probe scenario: the active connections to create, in order, and what isConnected() and
// activeConnection() must then report.
struct ProbeCase {
    const char* label;
    std::vector<ActiveSpec> active; // in NetworkManager's order
    bool connected;
    // Expected activeConnection().any: true as soon as one dial-up connection is active or
    // activating, whatever connections of other kinds come before it.
    bool any;
    const char* name; // the last dial-up one
};

// Short aliases for the mock's two activation states, so the case table stays readable.
constexpr uint kActivating = NetworkManagerMock::Activating;
constexpr uint kActivated = NetworkManagerMock::Activated;

class NmProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(NmProbe, AnswersFromTheFirstDialupActiveConnection) {
    const ProbeCase& c = GetParam();
    NetworkManagerMock mock;
    // Stops the case if the private bus or the mock could not be started, and prints the mock's
    // reason.
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    for (const ActiveSpec& a : c.active) {
        const QString profile = mock.addProfile(QString::fromUtf8(a.type), QString::fromUtf8(a.id));
        ASSERT_FALSE(profile.isEmpty());
        // The active connection is added after its profile and in table order, so the service sees
        // them in the order the case lists.
        ASSERT_FALSE(mock.addActive(profile, a.state).isEmpty());
    }
    // The service is built only once the mock holds every active connection, so its first probe
    // already sees them all.
    NetworkManagerDialup service(mock.bus());
    EXPECT_EQ(service.isConnected(), c.connected);
    const auto active = service.activeConnection();
    EXPECT_EQ(active.error, 0);
    EXPECT_EQ(active.any, c.any);
    EXPECT_EQ(active.name, QString::fromUtf8(c.name));
}

// Trace of first_activating_second_activated: Orange (gsm) is activating and Wanadoo (cdma) is
// activated. The case expects connected to be false, because the first dial-up connection is not
// activated yet, and the name to be Wanadoo, the later dial-up one. In ethernet_before_dialup, the
// activated ethernet connection is skipped. The lambda names each instance by its label, so labels
// must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, NmProbe,
    ::testing::Values(
        ProbeCase{"none", {}, false, false, ""},
        ProbeCase{"gsm_activated", {{"gsm", "Orange", kActivated}}, true, true, "Orange"},
        ProbeCase{"gsm_activating", {{"gsm", "Orange", kActivating}}, false, true, "Orange"},
        ProbeCase{"first_activating_second_activated",
                  {{"gsm", "Orange", kActivating}, {"cdma", "Wanadoo", kActivated}},
                  false,
                  true,
                  "Wanadoo"},
        ProbeCase{"first_activated_second_activating",
                  {{"pppoe", "Free", kActivated}, {"gsm", "Orange", kActivating}},
                  true,
                  true,
                  "Orange"},
        ProbeCase{"ethernet_before_dialup",
                  {{"802-3-ethernet", "Filaire", kActivated}, {"bluetooth", "Tél", kActivating}},
                  false,
                  true,
                  "Tél"},
        ProbeCase{"wifi_before_dialup",
                  {{"802-11-wireless", "Maison", kActivated}, {"gsm", "Orange", kActivated}},
                  true,
                  true,
                  "Orange"},
        ProbeCase{"only_ethernet", {{"802-3-ethernet", "Filaire", kActivated}}, false, false, ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.label); });

TEST(NmBackend, SeesAStateChangeAtTheNextProbe) {
    NetworkManagerMock mock;
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    const QString active = mock.addActive(
        mock.addProfile(QStringLiteral("gsm"), QStringLiteral("Orange")), kActivating);
    NetworkManagerDialup service(mock.bus());
    EXPECT_FALSE(service.isConnected());
    // The mock moves the one active connection from activating to activated after the service was
    // built, so the second answer has to come from the change and not from the state seen at
    // construction.
    mock.setActiveState(active, kActivated);
    QCoreApplication::processEvents(); // the change's signal, as between two ticks
    EXPECT_TRUE(service.isConnected());
}

// entries() lists only dial-up kinds (gsm, pppoe, cdma, bluetooth) and leaves ethernet and
// wireless profiles out.
TEST(NmBackend, EntriesAreTheDialupProfilesNamedWhole) {
    NetworkManagerMock mock;
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    NetworkManagerDialup service(mock.bus());
    // A running NetworkManager without dial-up profiles lists an empty phonebook.
    const auto empty = service.entries();
    // listed() is true here even though there are no names. This tells an empty phonebook apart
    // from one that could not be asked.
    EXPECT_TRUE(empty.listed());
    EXPECT_TRUE(empty.names.isEmpty());

    // A 256-character id (6 + 250) mixing accented Latin, an en dash and CJK, to check that names
    // come back whole.
    const QString longName = QStringLiteral("Été – ") + QString(250, QChar(0x4E2D));
    for (const auto& [type, id] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("gsm"), QStringLiteral("Zeta")},
             {QStringLiteral("802-3-ethernet"), QStringLiteral("Filaire")},
             {QStringLiteral("pppoe"), QStringLiteral("Alpha")},
             {QStringLiteral("802-11-wireless"), QStringLiteral("Maison")},
             {QStringLiteral("cdma"), QStringLiteral("Beta")},
             {QStringLiteral("bluetooth"), longName},
         }) {
        ASSERT_FALSE(mock.addProfile(type, id).isEmpty());
    }
    const auto entries = service.entries();
    EXPECT_TRUE(entries.listed());
    // The names go through sortedEntryNames before comparing, so the test does not depend on the
    // order the backend returns.
    EXPECT_EQ(sortedEntryNames(entries.names),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), longName,
                           QStringLiteral("Zeta")}));
}

// Connections of other kinds: followed when their profile is saved metered,
// when the user chose them, or while their device is reported metered; the
// home line never. The probe looks at the first followed one only.
struct MeteredCase {
    const char* label;
    int profileMetered; // connection.metered: 0 left out, 1 yes, 2 no
    uint deviceMetered; // 0 unknown, 1 yes, 2 no, 3 guess-yes, 4 guess-no
    bool chosen;
    const char* reason; // empty: not followed
};

class NmMetered : public ::testing::TestWithParam<MeteredCase> {};

TEST_P(NmMetered, FollowsWhatIsMeteredOrChosen) {
    const MeteredCase& c = GetParam();
    NetworkManagerMock mock;
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    // A fixed uuid, so that setChosen below can name this exact profile.
    const QString uuid = QStringLiteral("0b8e3a52-6d1f-4c38-9a0e-3f1f1f4b2c11");
    const QString profile = mock.addProfile(QStringLiteral("802-3-ethernet"),
                                            QStringLiteral("Partage"), c.profileMetered, uuid);
    const QString device =
        mock.addDevice(QStringLiteral("usb0dev"), QStringLiteral("usb0"), c.deviceMetered);
    ASSERT_FALSE(device.isEmpty());
    ASSERT_FALSE(mock.addActive(profile, kActivated, device).isEmpty());
    NetworkManagerDialup service(mock.bus());
    if (c.chosen) {
        // The choice is set before any probe, so every answer below already takes it into account.
        service.setChosen({uuid});
    }
    // The case is followed exactly when its expected reason text is non-empty.
    const bool followed = *c.reason != '\0';
    EXPECT_EQ(service.isConnected(), followed);
    const auto entries = service.entries();
    ASSERT_TRUE(entries.listed());
    // profiles holds the saved profile in every case, even when it is not followed; names holds
    // only followed profiles.
    ASSERT_EQ(entries.profiles.size(), 1);
    EXPECT_EQ(entries.profiles.first().kind, QStringLiteral("802-3-ethernet"));
    // The profile's own flag is true only for connection.metered = 1, whatever the device reports.
    EXPECT_EQ(entries.profiles.first().metered, c.profileMetered == 1);
    EXPECT_EQ(entries.names, followed ? QStringList{QStringLiteral("Partage")} : QStringList());
    if (followed) {
        EXPECT_EQ(DialupService::reasonText(entries.reason(0)), QString::fromUtf8(c.reason));
    }
    const auto active = service.activeConnection();
    EXPECT_EQ(active.any, followed);
    if (followed) {
        EXPECT_EQ(active.name, QStringLiteral("Partage"));
        EXPECT_EQ(active.kind, QStringLiteral("802-3-ethernet"));
        // active.metered is the device's metered value rendered by meteredText, not the profile's
        // setting.
        EXPECT_EQ(active.metered, NetworkManagerDialup::meteredText(c.deviceMetered));
        EXPECT_EQ(active.interfaceName, QStringLiteral("usb0"));
    }
}

// Trace of chosen_and_metered_now: device 3 (guess-yes) would give "metered now" on its own, but
// the profile is also chosen, and the expected reason is "chosen". In home_line_guess_no, profile
// 2 (no) and device 4 (guess-no) leave the connection not followed at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, NmMetered,
    ::testing::Values(MeteredCase{"home_line", 0, 0, false, ""},
                      MeteredCase{"home_line_guess_no", 2, 4, false, ""},
                      MeteredCase{"profile_metered", 1, 1, false, "metered"},
                      MeteredCase{"device_yes", 0, 1, false, "metered now"},
                      MeteredCase{"device_guess_yes", 0, 3, false, "metered now"},
                      MeteredCase{"chosen", 2, 2, true, "chosen"},
                      MeteredCase{"chosen_and_metered_now", 0, 3, true, "chosen"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.label); });

// The home line activated first does not hide a followed connection behind it,
// and a followed one still activating is not connected yet.
TEST(NmBackend, TheFirstFollowedConnectionDecides) {
    NetworkManagerMock mock;
    ASSERT_TRUE(mock.startError().isEmpty()) << qPrintable(mock.startError());
    const QString home =
        mock.addProfile(QStringLiteral("802-11-wireless"), QStringLiteral("Maison"));
    // The fourth argument 1 saves the profile metered (connection.metered yes), which makes this
    // ethernet profile followed.
    const QString tether =
        mock.addProfile(QStringLiteral("802-3-ethernet"), QStringLiteral("Partage"), 1);
    ASSERT_FALSE(mock.addActive(home, kActivated).isEmpty());
    ASSERT_FALSE(mock.addActive(tether, kActivating).isEmpty());
    NetworkManagerDialup service(mock.bus());
    // The home line is activated but not followed, and the first followed connection is still
    // activating, so the service does not report connected.
    EXPECT_FALSE(service.isConnected());
    // Even while it is still activating, the followed connection is the one whose name is
    // reported.
    EXPECT_EQ(service.activeConnection().name, QStringLiteral("Partage"));
}

TEST(NmBackend, AbsentNetworkManagerIsNoConnectionAndAPhonebookNotAsked) {
    // A private bus with no NetworkManager template on it, so nobody owns NetworkManager's name.
    NetworkManagerMock bus(NetworkManagerMock::With::Nothing);
    ASSERT_TRUE(bus.startError().isEmpty()) << qPrintable(bus.startError());
    NetworkManagerDialup service(bus.bus());
    // A connection looked up under a name that was never opened. It is expected to behave like an
    // absent NetworkManager.
    NetworkManagerDialup unconnected(QDBusConnection(QStringLiteral("no-such-connection")));
    // Nobody owns the name: no connection, no entries, no error, and no time-out
    // either. How quickly the answers come is measured by bench_dialup.
    for (NetworkManagerDialup* s : {&service, &unconnected}) {
        EXPECT_FALSE(s->isConnected());
        const auto entries = s->entries();
        // Not an empty phonebook: the service that holds it is not running.
        EXPECT_EQ(entries.error, 0);
        // running false, together with error 0, is what separates "service absent" from an empty
        // phonebook (compare listed() earlier).
        EXPECT_FALSE(entries.running);
        EXPECT_FALSE(entries.listed());
        EXPECT_TRUE(entries.names.isEmpty());
        const auto active = s->activeConnection();
        EXPECT_EQ(active.error, 0);
        EXPECT_FALSE(active.any);
    }
}

TEST(NmBackend, SilentNetworkManagerTimesOut) {
    NetworkManagerMock bus(NetworkManagerMock::With::Nothing);
    ASSERT_TRUE(bus.startError().isEmpty()) << qPrintable(bus.startError());
    // Something now owns the name but never answers, so each call waits until the backend's
    // time-out.
    ASSERT_TRUE(bus.startSilentOwner());
    NetworkManagerDialup service(bus.bus());
    // Each operation gives up with the time-out error; how long that takes is
    // measured by bench_dialup.
    EXPECT_FALSE(service.isConnected());
    const auto entries = service.entries();
    EXPECT_EQ(entries.error, dialup_error::NmTimeout);
    // Unlike the absent case, running stays true: the name is owned, and only the answer is
    // missing.
    EXPECT_TRUE(entries.running);
    EXPECT_FALSE(entries.listed());
    const auto active = service.activeConnection();
    EXPECT_EQ(active.error, dialup_error::NmTimeout);
    EXPECT_FALSE(active.any);
}

} // namespace
