// The pppd back end over fixture trees, the simulated modem file, the entry
// order, the back-end factory and the --dialup-status command.
#include "assoc/SortedEntryNames.h"
#include "cli/DialupStatus.h"
#include "platform/dialup/DialupErrors.h"
#include "platform/dialup/DialupFactory.h"
#include "platform/dialup/FileStamp.h"
#include "platform/dialup/PppDialup.h"
#include "platform/dialup/SimulatedDialup.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <vector>

using namespace horodial;

namespace {

// One fixture entry. Bytes are the file's contents and are ignored for folder entries.
struct FixtureFile {
    const char* path; // relative to the root; ending in "/" makes a folder
    QByteArray bytes;
};

// A folder tree standing for the system's root.
class Tree {
  public:
    // Creates the entries in list order inside a fresh temporary folder, which QTemporaryDir
    // removes along with the Tree.
    explicit Tree(const std::vector<FixtureFile>& files) {
        for (const FixtureFile& f : files) {
            add(QString::fromUtf8(f.path), f.bytes);
        }
    }
    // Const because it changes only the folder's contents, not m_dir; tests call it between probes
    // to change the tree. A folder entry is made with all its parents. For a file, the parent
    // folder is made first and the file is truncated, so re-adding a path replaces its contents in
    // place. A failing ASSERT leaves only this helper, not the calling test.
    void add(const QString& relative, const QByteArray& bytes) const {
        const QString full = m_dir.filePath(relative);
        if (relative.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(full);
            return;
        }
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QString root() const { return m_dir.path(); }

  private:
    QTemporaryDir m_dir;
};

// Builds the QByteArray from the literal's size so embedded NUL bytes are kept. Conversion from a
// plain C string would stop at the first NUL, and the cmdline fixtures separate their arguments
// with NULs.
QByteArray operator""_b(const char* text, std::size_t size) {
    return QByteArray(text, static_cast<qsizetype>(size));
}

// --- pppd --------------------------------------------------------------------

TEST(PppEntries, PeerFilesWithoutHiddenOrBackupFiles) {
    // Hidden files, backup and package-manager leftovers and the chat subfolder sit beside the
    // three real peers; only those three may be listed.
    Tree tree({{"etc/ppp/peers/provider", "user x\n"},
               {"etc/ppp/peers/orange", ""},
               {"etc/ppp/peers/Free Télécom", ""},
               {"etc/ppp/peers/.hidden", ""},
               {"etc/ppp/peers/provider~", ""},
               {"etc/ppp/peers/provider.bak", ""},
               {"etc/ppp/peers/provider.orig", ""},
               {"etc/ppp/peers/provider.dpkg-old", ""},
               {"etc/ppp/peers/provider.dpkg-dist", ""},
               {"etc/ppp/peers/provider.ucf-dist", ""},
               {"etc/ppp/peers/chat/", ""}});
    // Every system path is looked up under the given root, so the fixture stands in for the whole
    // file system.
    PppDialup service(tree.root());
    const auto entries = service.entries();
    EXPECT_EQ(entries.error, 0);
    // The names are sorted before comparing, so the result does not depend on directory listing
    // order. The French order puts "Free Télécom" before "orange".
    EXPECT_EQ(sortedEntryNames(entries.names),
              (QStringList{QStringLiteral("Free Télécom"), QStringLiteral("orange"),
                           QStringLiteral("provider")}));
    // Each peer is a dial-up profile, followed as such.
    ASSERT_EQ(entries.profiles.size(), 3);
    for (const auto& profile : entries.profiles) {
        EXPECT_EQ(profile.kind, QStringLiteral("ppp"));
        EXPECT_EQ(profile.reason, horodial::DialupService::Reason::Dialup);
    }
}

// Covers three states of etc/ppp/peers. A missing folder is not an error but means not running. An
// empty folder counts as listed with no names. A regular file in its place is PppPeersUnreadable
// and not listed.
TEST(PppEntries, MissingFolderIsNotRunningEmptyOneIsListedUnreadableOneIsAnError) {
    // Without a peers folder pppd is not set up: nothing is listed.
    Tree none(std::vector<FixtureFile>{{"etc/ppp/", ""}});
    const auto notSetUp = PppDialup(none.root()).entries();
    EXPECT_EQ(notSetUp.error, 0);
    EXPECT_FALSE(notSetUp.running);
    EXPECT_TRUE(notSetUp.names.isEmpty());

    Tree emptyFolder(std::vector<FixtureFile>{{"etc/ppp/peers/", ""}});
    const auto empty = PppDialup(emptyFolder.root()).entries();
    EXPECT_TRUE(empty.listed());
    EXPECT_TRUE(empty.names.isEmpty());

    Tree notFolder(std::vector<FixtureFile>{{"etc/ppp/peers", "not a folder"}});
    const auto failed = PppDialup(notFolder.root()).entries();
    EXPECT_EQ(failed.error, dialup_error::PppPeersUnreadable);
    EXPECT_FALSE(failed.listed());
    EXPECT_TRUE(failed.names.isEmpty());
}

// One probe scenario. connected is what isConnected must answer; any, name and error are what
// activeConnection must report.
struct LinkCase {
    const char* label;
    std::vector<FixtureFile> files;
    bool connected;
    bool any;
    const char* name;
    int error;
};

// The argument vector as /proc/PID/cmdline stores it, NUL-separated; the word after "call" names
// the peer.
const QByteArray kPppdCall = "/usr/sbin/pppd\0call\0orange\0"_b;
const QByteArray kUpFlags = "0x10d1\n";   // UP, POINTOPOINT, RUNNING, NOARP, MULTICAST
const QByteArray kDownFlags = "0x1090\n"; // POINTOPOINT, NOARP, MULTICAST

class PppLinks : public ::testing::TestWithParam<LinkCase> {};

// Both answers come from one service over the same tree.
TEST_P(PppLinks, ProbeAndActiveConnection) {
    const LinkCase& c = GetParam();
    Tree tree(c.files);
    PppDialup service(tree.root());
    EXPECT_EQ(service.isConnected(), c.connected);
    const auto active = service.activeConnection();
    EXPECT_EQ(active.error, c.error);
    EXPECT_EQ(active.any, c.any);
    EXPECT_EQ(active.name, QString::fromUtf8(c.name));
}

// A run/ppp-NAME.pid file holds the pid and, once the link exists, the interface. The pid counts
// only when its cmdline starts with pppd; a full path is fine, but pppd as a later argument is
// not. A peer named by "call" wins over the file's name, and a unit file without "call" falls back
// to the interface name. An "up" operstate is enough, "down" overrides up flags, and "unknown"
// defers to the UP and RUNNING flag bits. Interface names leaving the tree, stale pids and
// non-numeric pids are ignored. The label names each instantiation, so it must stay a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, PppLinks,
    ::testing::Values(
        LinkCase{"nothing_running", {{"run/", ""}}, false, false, "", 0},
        LinkCase{"link_up_by_flags",
                 {{"run/ppp-orange.pid", "1234\nppp0\n"},
                  {"proc/1234/cmdline", kPppdCall},
                  {"sys/class/net/ppp0/operstate", "unknown\n"},
                  {"sys/class/net/ppp0/flags", kUpFlags}},
                 true,
                 true,
                 "orange",
                 0},
        LinkCase{"link_up_by_operstate",
                 {{"run/ppp-orange.pid", "1234\nppp0\n"},
                  {"proc/1234/cmdline", kPppdCall},
                  {"sys/class/net/ppp0/operstate", "up\n"}},
                 true,
                 true,
                 "orange",
                 0},
        LinkCase{"link_flags_down",
                 {{"run/ppp-orange.pid", "1234\nppp0\n"},
                  {"proc/1234/cmdline", kPppdCall},
                  {"sys/class/net/ppp0/operstate", "unknown\n"},
                  {"sys/class/net/ppp0/flags", kDownFlags}},
                 false,
                 true,
                 "orange",
                 0},
        LinkCase{"link_operstate_down",
                 {{"run/ppp-orange.pid", "1234\nppp0\n"},
                  {"proc/1234/cmdline", kPppdCall},
                  {"sys/class/net/ppp0/operstate", "down\n"},
                  {"sys/class/net/ppp0/flags", kUpFlags}},
                 false,
                 true,
                 "orange",
                 0},
        LinkCase{"interface_gone",
                 {{"run/ppp-orange.pid", "1234\nppp0\n"}, {"proc/1234/cmdline", kPppdCall}},
                 false,
                 true,
                 "orange",
                 0},
        LinkCase{"still_dialling_no_interface",
                 {{"run/ppp-orange.pid", "1234\n"}, {"proc/1234/cmdline", "pppd\0"_b}},
                 false,
                 true,
                 "orange",
                 0},
        LinkCase{"stale_pid_file",
                 {{"run/ppp-orange.pid", "1234\nppp0\n"}, {"sys/class/net/ppp0/operstate", "up\n"}},
                 false,
                 false,
                 "",
                 0},
        LinkCase{"pid_of_another_program",
                 {{"run/ppp-orange.pid", "1234\nppp0\n"},
                  {"proc/1234/cmdline", "/bin/bash\0pppd\0"_b},
                  {"sys/class/net/ppp0/operstate", "up\n"}},
                 false,
                 false,
                 "",
                 0},
        LinkCase{"unit_pid_file_named_by_call",
                 {{"var/run/ppp0.pid", "77\n"},
                  {"proc/77/cmdline", "pppd\0call\0wanadoo\0nodetach\0"_b},
                  {"sys/class/net/ppp0/operstate", "up\n"}},
                 true,
                 true,
                 "wanadoo",
                 0},
        LinkCase{"unit_pid_file_without_call",
                 {{"run/ppp0.pid", "77\n"},
                  {"proc/77/cmdline", "pppd\0/dev/ttyS0\0"_b},
                  {"sys/class/net/ppp0/operstate", "up\n"}},
                 true,
                 true,
                 "ppp0",
                 0},
        LinkCase{"link_and_unit_files_of_one_pppd",
                 {{"run/ppp-isp.pid", "1234\nppp0\n"},
                  {"run/ppp0.pid", "1234\n"},
                  {"proc/1234/cmdline", kPppdCall},
                  {"sys/class/net/ppp0/operstate", "up\n"}},
                 true,
                 true,
                 "orange",
                 0},
        LinkCase{"first_link_down_second_up",
                 {{"run/ppp-b.pid", "20\nppp1\n"},
                  {"run/ppp-a.pid", "10\nppp0\n"},
                  {"proc/10/cmdline", "pppd\0"_b},
                  {"proc/20/cmdline", "pppd\0"_b},
                  {"sys/class/net/ppp0/operstate", "down\n"},
                  {"sys/class/net/ppp1/operstate", "up\n"}},
                 false,
                 true,
                 "b",
                 0},
        LinkCase{"units_in_numeric_order",
                 {{"run/ppp-ten.pid", "10\nppp10\n"},
                  {"run/ppp-two.pid", "20\nppp2\n"},
                  {"proc/10/cmdline", "pppd\0"_b},
                  {"proc/20/cmdline", "pppd\0"_b},
                  {"sys/class/net/ppp2/operstate", "up\n"},
                  {"sys/class/net/ppp10/operstate", "down\n"}},
                 true,
                 true,
                 "ten",
                 0},
        LinkCase{"interface_name_leaving_the_tree",
                 {{"run/ppp-evil.pid", "1234\n../../../x\n"},
                  {"proc/1234/cmdline", "pppd\0"_b},
                  {"x/operstate", "up\n"}},
                 false,
                 false,
                 "",
                 0},
        LinkCase{"garbage_pid",
                 {{"run/ppp-orange.pid", "12a4\nppp0\n"},
                  {"proc/12a4/cmdline", "pppd\0"_b},
                  {"sys/class/net/ppp0/operstate", "up\n"}},
                 false,
                 false,
                 "",
                 0},
        LinkCase{"run_folder_unreadable",
                 {{"run", "a file"}},
                 false,
                 false,
                 "",
                 dialup_error::PppRunUnreadable}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.label); });

// A var/run symlink to run would otherwise list the same pid file twice; exactly one link must
// come back.
TEST(PppRunFolders, RunAndVarRunAsOneFolderCountOnce) {
    Tree tree({{"run/ppp-orange.pid", "1234\nppp0\n"},
               {"proc/1234/cmdline", kPppdCall},
               {"sys/class/net/ppp0/operstate", "up\n"}});
    QDir(tree.root()).mkdir(QStringLiteral("var"));
    ASSERT_TRUE(QFile::link(tree.root() + QStringLiteral("/run"),
                            tree.root() + QStringLiteral("/var/run")));
    // Preset to -1 so the check proves that links wrote 0.
    int error = -1;
    const auto links = PppDialup(tree.root()).links(&error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().peer, QStringLiteral("orange"));
    EXPECT_EQ(links.first().interfaceName, QStringLiteral("ppp0"));
}

// One service kept across probes, as the tick keeps it: a link coming up and going
// away is seen at the next probe after the event loop has delivered the run
// folder's change notifications, whatever was listed before.
TEST(PppRunFolders, EachProbeSeesTheFoldersAsTheyStand) {
    // Starts with an empty run folder and a pppd process already in proc, so only the pid file
    // decides the outcome.
    Tree tree({{"run/", {}}, {"proc/1234/cmdline", kPppdCall}});
    // Delivers pending file-watcher notifications, as the program's one-second tick does.
    auto tick = [] { QCoreApplication::processEvents(); };
    PppDialup service(tree.root());
    // This probe reads the empty run folder; the service keeps that listing until it is notified
    // of a change.
    EXPECT_FALSE(service.isConnected());
    tree.add(QStringLiteral("run/ppp-orange.pid"), "1234\n");
    // Until the notification is delivered the folder is not asked again.
    EXPECT_FALSE(service.activeConnection().any);
    tick();
    // The pid file has no interface line yet, so the link is dialling: not connected, but already
    // named from the cmdline's "call".
    EXPECT_FALSE(service.isConnected()); // dialling: no interface yet
    EXPECT_EQ(service.activeConnection().name, QStringLiteral("orange"));
    // Neither change needs a tick. Only the run folder's listing waits for a notification; the pid
    // file's new interface line and the operstate are read at each probe.
    tree.add(QStringLiteral("run/ppp-orange.pid"), "1234\nppp0\n");
    tree.add(QStringLiteral("sys/class/net/ppp0/operstate"), "up\n");
    EXPECT_TRUE(service.isConnected());
    ASSERT_TRUE(QFile::remove(tree.root() + QStringLiteral("/run/ppp-orange.pid")));
    tick();
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(service.activeConnection().any);
    // With the run folder itself removed, links returns nothing and reports no error after the
    // tick, because a missing run folder is a normal state.
    ASSERT_TRUE(QDir(tree.root()).rmdir(QStringLiteral("run")));
    tick();
    int error = -1;
    EXPECT_TRUE(service.links(&error).isEmpty());
    EXPECT_EQ(error, 0);
    // A run folder that comes back is looked at again, and watched again.
    tree.add(QStringLiteral("run/ppp-orange.pid"), "1234\nppp0\n");
    EXPECT_TRUE(service.isConnected());
    ASSERT_TRUE(QFile::remove(tree.root() + QStringLiteral("/run/ppp-orange.pid")));
    // The removal is seen only after this tick, which shows the folder that came back is being
    // watched again.
    tick();
    EXPECT_FALSE(service.isConnected());
}

// var/run is usually a link to run: pointed at another folder, the pid files
// there are seen, though nothing happened in the folder it pointed at before.
TEST(PppRunFolders, ALinkedRunFolderPointedElsewhereIsSeen) {
    // other holds a live pid file, but var/run first points at the empty run folder.
    Tree tree({{"run/", {}},
               {"other/ppp-orange.pid", "1234\nppp0\n"},
               {"proc/1234/cmdline", kPppdCall},
               {"sys/class/net/ppp0/operstate", "up\n"}});
    QDir(tree.root()).mkdir(QStringLiteral("var"));
    const QString link = tree.root() + QStringLiteral("/var/run");
    ASSERT_TRUE(QFile::link(tree.root() + QStringLiteral("/run"), link));
    PppDialup service(tree.root());
    // Probed through the first target, which has no pid file.
    EXPECT_FALSE(service.isConnected());
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(tree.root() + QStringLiteral("/other"), link));
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.isConnected());
}

// --- simulated modem ---------------------------------------------------------

struct SimCase {
    // One simulated modem file and what both the enumeration and the probe must report. Entries
    // are expected in file order, unsorted, and error is checked on both calls.
    const char* label;
    QByteArray text;
    int error;
    std::vector<const char*> entries;
    bool connected;
    bool any;
    const char* active;
};

class SimFile : public ::testing::TestWithParam<SimCase> {};

// The file is written before the service exists, so the first probe already sees its contents.
TEST_P(SimFile, ReadsEntriesAndConnections) {
    const SimCase& c = GetParam();
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("modem.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.text);
    file.close();
    SimulatedDialup service(name);
    const auto entries = service.entries();
    EXPECT_EQ(entries.error, c.error);
    QStringList expected;
    for (const char* e : c.entries) {
        expected.append(QString::fromUtf8(e));
    }
    EXPECT_EQ(entries.names, expected);
    EXPECT_EQ(service.isConnected(), c.connected);
    const auto active = service.activeConnection();
    EXPECT_EQ(active.error, c.error);
    EXPECT_EQ(active.any, c.any);
    EXPECT_EQ(active.name, QString::fromUtf8(c.active));
}

// Lines take three forms: "entry NAME", "active NAME STATE [METERED]" and "profile KIND METERED
// NAME". Comments, blank lines, extra spaces and CRLF endings are allowed, and names keep their
// inner spaces; "dialling" and "dialing" both work. With two active lines, isConnected follows the
// first and the name comes from the last. Any malformed line voids the whole file, giving
// SimMalformed. A profile saved "no" is skipped everywhere; "yes", or "unknown" reported
// "guess-yes" while active, is followed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimFile,
    ::testing::Values(
        SimCase{"empty", "", 0, {}, false, false, ""},
        SimCase{"entries_only",
                "# phonebook\nentry Zeta\n\nentry Free Télécom\r\n  entry   Alpha  \n",
                0,
                {"Zeta", "Free Télécom", "Alpha"},
                false,
                false,
                ""},
        SimCase{"connected",
                "entry Orange\nactive Orange connected\n",
                0,
                {"Orange"},
                true,
                true,
                "Orange"},
        SimCase{"dialling", "active Mon FAI dialling\n", 0, {}, false, true, "Mon FAI"},
        SimCase{"dialing_spelling", "active Mon FAI dialing\n", 0, {}, false, true, "Mon FAI"},
        SimCase{"first_dialling_second_connected",
                "active A dialling\nactive B connected\n",
                0,
                {},
                false,
                true,
                "B"},
        SimCase{"first_connected_second_dialling",
                "active A connected\nactive B dialling\n",
                0,
                {},
                true,
                true,
                "B"},
        SimCase{"unknown_keyword",
                "entry A\nentree B\n",
                dialup_error::SimMalformed,
                {},
                false,
                false,
                ""},
        SimCase{"unknown_state", "active A up\n", dialup_error::SimMalformed, {}, false, false, ""},
        SimCase{"active_without_name",
                "active connected\n",
                dialup_error::SimMalformed,
                {},
                false,
                false,
                ""},
        SimCase{"entry_without_name", "entry\n", dialup_error::SimMalformed, {}, false, false, ""},
        // Profiles of other kinds: the home line is neither listed nor probed;
        // a metered one is; an active connection reported metered is too.
        SimCase{"home_line_before_metered",
                "profile 802-11-wireless no Maison\nprofile 802-3-ethernet yes Partage\n"
                "active Maison connected\nactive Partage dialling\n",
                0,
                {"Partage"},
                false,
                true,
                "Partage"},
        SimCase{"reported_metered",
                "profile 802-11-wireless unknown Café wifi\nactive Café wifi connected guess-yes\n",
                0,
                {"Café wifi"},
                true,
                true,
                "Café wifi"},
        SimCase{"home_line_only",
                "profile 802-3-ethernet no Filaire\nactive Filaire connected no\n",
                0,
                {},
                false,
                false,
                ""},
        SimCase{"profile_bad_metered",
                "profile 802-3-ethernet guess-yes X\n",
                dialup_error::SimMalformed,
                {},
                false,
                false,
                ""},
        SimCase{"profile_without_name",
                "profile 802-3-ethernet yes\n",
                dialup_error::SimMalformed,
                {},
                false,
                false,
                ""},
        SimCase{"metered_without_state",
                "active A guess-yes\n",
                dialup_error::SimMalformed,
                {},
                false,
                false,
                ""},
        SimCase{"interface_of_two_words",
                "interface ppp 0\n",
                dialup_error::SimMalformed,
                {},
                false,
                false,
                ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.label); });

// The simulated modem's file, written anew.
void writeModem(const QString& name, const QByteArray& text) {
    // Rewrites the file in place with Truncate, so it keeps its inode; replacement by rename is
    // tested separately.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The counters line stands for the interface's counters; without it the
// system's are read; a line that is not two whole numbers is malformed.
TEST(SimModem, CountersLine) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("modem.txt"));
    auto write = [&name](const QByteArray& text) { writeModem(name, text); };
    using Reading = InterfaceCounters::Reading;
    write("active A connected\ninterface ppp7\ncounters 1250000 86000\n");
    EXPECT_EQ(SimulatedDialup(name).counters(QStringLiteral("ppp7")), (Reading{1250000, 86000}));
    // Counters from the file belong only to the interface named on its interface line; any other
    // name gets nullopt.
    EXPECT_EQ(SimulatedDialup(name).counters(QStringLiteral("ppp8")), std::nullopt);
    write("active A connected\ninterface lo\n");
    // With no counters line, the host's own counters for lo are read, so this check needs a system
    // that has lo.
    EXPECT_TRUE(SimulatedDialup(name).counters(QStringLiteral("lo")).has_value());
    // One number, a non-number and a negative number each make the whole file malformed, which
    // also drops the counters.
    for (const char* bad : {"counters 12\n", "counters 12 x\n", "counters -1 2\n"}) {
        write(QByteArray("interface ppp7\n") + bad);
        SimulatedDialup service(name);
        EXPECT_EQ(service.entries().error, dialup_error::SimMalformed) << bad;
        EXPECT_EQ(service.counters(QStringLiteral("ppp7")), std::nullopt) << bad;
    }
}

// A 305-character name (a five-character prefix plus 300 é) must come back unshortened from both
// the entry line and the active line after UTF-8 decoding.
TEST(SimModem, LongUnicodeNamesAreKeptWhole) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("modem.txt"));
    const QString longName = QStringLiteral("Ça – ") + QString(300, QChar(0x00E9));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("entry " + longName.toUtf8() + "\nactive " + longName.toUtf8() + " connected\n");
    file.close();
    SimulatedDialup service(name);
    EXPECT_EQ(service.entries().names, QStringList{longName});
    EXPECT_EQ(service.activeConnection().name, longName);
}

TEST(SimModem, ChangesAreSeenOnceTheEventLoopHasRun) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("modem.txt"));
    auto write = [&name](const QByteArray& text) { writeModem(name, text); };
    // The program probes from its one-second tick, after the event loop has
    // delivered the file's change notifications.
    auto tick = [] { QCoreApplication::processEvents(); };
    SimulatedDialup service(name);
    write("active A dialling\n");
    // This first probe reads "dialling" from the file.
    EXPECT_FALSE(service.isConnected());
    write("active A connected\n");
    // Until the notification is delivered the last answer stands: nothing is
    // asked of the file system while nothing is known to have changed.
    EXPECT_FALSE(service.isConnected());
    // After the notification the file is read again and now reads connected.
    tick();
    EXPECT_TRUE(service.isConnected());
    // Same size, same second: only the contents tell.
    write("active B connected\n");
    // Both texts are 19 bytes and written within the same second, so size and time may match. The
    // new text is still seen because contents stamped close to the read are not trusted; see
    // FileStampTest.
    tick();
    EXPECT_EQ(service.activeConnection().name, QStringLiteral("B"));
    // An empty file is valid and means nothing is active.
    write("");
    tick();
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(service.activeConnection().any);
    // Replaced by another file renamed over it.
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("active D connected\n");
    }
    // rename puts a different inode at the path, so a watch on the old file alone would miss
    // everything after this.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(name).constData()),
              0);
    tick();
    EXPECT_EQ(service.activeConnection().name, QStringLiteral("D"));
    write("active E connected\n"); // the file that came in its place is watched too
    tick();
    EXPECT_EQ(service.activeConnection().name, QStringLiteral("E"));
    // Replaced by a folder, then gone, then back.
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(QDir().mkdir(name));
    tick();
    EXPECT_EQ(service.activeConnection().error, dialup_error::SimUnreadable);
    ASSERT_TRUE(QDir().rmdir(name));
    tick();
    EXPECT_EQ(service.activeConnection().error, dialup_error::SimMissing);
    write("active C connected\n");
    tick();
    EXPECT_TRUE(service.isConnected());
    write("active C dialling\n");
    tick();
    EXPECT_FALSE(service.isConnected());
}

TEST(SimModem, AFileReachedThroughALinkIsLookedAtEachTime) {
    // A link can be pointed at another file without any change to the file it
    // pointed at, so no notification would come.
    QTemporaryDir dir;
    const QString up = dir.filePath(QStringLiteral("up.txt"));
    const QString down = dir.filePath(QStringLiteral("down.txt"));
    const QString link = dir.filePath(QStringLiteral("modem.txt"));
    for (const auto& [path, text] :
         {std::pair{up, QByteArray("active A connected\n")}, {down, QByteArray("entry A\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    ASSERT_TRUE(QFile::link(up, link));
    SimulatedDialup service(link);
    EXPECT_TRUE(service.isConnected());
    ASSERT_TRUE(QFile::remove(link));
    // No tick is needed here: a path reached through a symlink is read on every probe.
    ASSERT_TRUE(QFile::link(down, link));
    EXPECT_FALSE(service.isConnected());
}

// Whether what was read from a file still stands, from its stamps alone.
TEST(FileStampTest, ReadContentsAreKeptOnlyForAnOldUnchangedFile) {
    // Stamps are in nanoseconds. The read happens at one million seconds, and old was last
    // modified and changed ten seconds before it.
    constexpr qint64 kSecond = 1'000'000'000;
    const qint64 readAt = 1'000'000 * kSecond;
    FileStamp old;
    old.device = 1;
    old.inode = 2;
    old.size = 20;
    old.modifiedNs = readAt - 10 * kSecond;
    old.changedNs = readAt - 10 * kSecond;
    // Copies old and applies one edit, so each case differs from old in a single field.
    auto changed = [&old](auto edit) {
        FileStamp s = old;
        edit(s);
        return s;
    };
    struct Case {
        const char* name;
        FileStamp read;
        FileStamp now;
        bool kept;
    };
    // Any field that differs between the stamp taken at the read and the current one drops the
    // contents. Equal stamps keep them only when both times lie well before the read; a write in
    // the read's own timestamp tick would leave the stamps unchanged.
    const std::vector<Case> cases = {
        {"unchanged", old, old, true},
        {"rewritten, same size", old, changed([](FileStamp& s) { s.modifiedNs += 1; }), false},
        {"attributes changed", old, changed([](FileStamp& s) { s.changedNs += 1; }), false},
        {"grown", old, changed([](FileStamp& s) { s.size += 1; }), false},
        {"replaced", old, changed([](FileStamp& s) { s.inode += 1; }), false},
        {"another disk", old, changed([](FileStamp& s) { s.device += 1; }), false},
        // Written in the same timestamp tick as the read, before or after it:
        // the stamp cannot tell, so the contents are read again.
        {"written just before the read",
         changed([&](FileStamp& s) { s.modifiedNs = s.changedNs = readAt - kSecond; }),
         changed([&](FileStamp& s) { s.modifiedNs = s.changedNs = readAt - kSecond; }), false},
        {"changed just now, mtime set back",
         changed([&](FileStamp& s) { s.changedNs = readAt - 1; }),
         changed([&](FileStamp& s) { s.changedNs = readAt - 1; }), false},
    };
    for (const Case& c : cases) {
        // The arguments are the stamp taken at the read, the time of the read and the stamp now.
        EXPECT_EQ(FileStamp::unchangedSince(c.read, readAt, c.now), c.kept) << c.name;
    }
}

// A file one byte over MaxFileSize is too large, while a folder and a named pipe are unreadable.
// Each failure gives the same number from both calls and never reads as connected.
TEST(SimModem, FileFailuresHaveTheirNumbers) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(SimulatedDialup::MaxFileSize + 1, '#'));
    file.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // mkfifo creates a named pipe, readable and writable only by its owner.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::vector<std::pair<QString, int>> cases = {
        {dir.filePath(QStringLiteral("missing.txt")), dialup_error::SimMissing},
        {dir.path(), dialup_error::SimUnreadable},
        {pipe, dialup_error::SimUnreadable}, // would block a reader
        {big, dialup_error::SimTooLarge},
    };
    for (const auto& [path, error] : cases) {
        SimulatedDialup service(path);
        EXPECT_EQ(service.entries().error, error) << qPrintable(path);
        EXPECT_EQ(service.activeConnection().error, error) << qPrintable(path);
        EXPECT_FALSE(service.isConnected());
    }
}

// --- entry order -------------------------------------------------------------

TEST(SortedEntryNames, FrenchOrderIgnoringCaseAndStable) {
    const std::vector<std::pair<QStringList, QStringList>> cases = {
        {{QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Beta")},
         {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Zeta")}},
        {{QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("BETA"),
          QStringLiteral("alpha")},
         {QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta"),
          QStringLiteral("BETA")}},
        {{QStringLiteral("Zèbre"), QStringLiteral("Etoile"), QStringLiteral("Été"),
          QStringLiteral("eau")},
         {QStringLiteral("eau"), QStringLiteral("Été"), QStringLiteral("Etoile"),
          QStringLiteral("Zèbre")}},
        {{}, {}},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(sortedEntryNames(input), expected) << qPrintable(input.join(QLatin1Char(',')));
    }
}

TEST(SortedEntryNames, PlainNamesSortAsTheFrenchCollationDoes) {
    // Plain names (unaccented letters, digits, spaces, brackets) are sorted without the
    // collation library; random lists of them must come out exactly as the
    // collation itself, stable for equal names, orders them.
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString alphabet = QStringLiteral("aAbBzZ019 ()");
    // A fixed seed keeps the 300 random lists the same on every run.
    std::mt19937 random(20261213);
    for (int round = 0; round < 300; ++round) {
        QStringList names;
        // Up to 11 names of 0 to 4 characters from the plain alphabet, so empty names and
        // duplicates both occur.
        const int count = int(random() % 12);
        for (int n = 0; n < count; ++n) {
            QString name;
            for (int length = int(random() % 5); length > 0; --length) {
                name += alphabet.at(qsizetype(random() % std::uint32_t(alphabet.size())));
            }
            names.append(name);
        }
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        ASSERT_EQ(sortedEntryNames(names), expected) << qPrintable(names.join(QLatin1Char(',')));
    }
    // One name outside the plain set sends the whole list through the collation,
    // which puts punctuation before digits (code points would put "B1" first).
    EXPECT_EQ(sortedEntryNames({QStringLiteral("B1"), QStringLiteral("b_x"), QStringLiteral("éa"),
                                QStringLiteral("Ea")}),
              (QStringList{QStringLiteral("b_x"), QStringLiteral("B1"), QStringLiteral("Ea"),
                           QStringLiteral("éa")}));
}

// --- factory and status command ----------------------------------------------

TEST(DialupFactory, ForcedBackEndsAndBadValues) {
    const std::vector<std::pair<QString, QString>> good = {
        {QStringLiteral("nm"), QStringLiteral("nm")},
        {QStringLiteral("ppp"), QStringLiteral("ppp")},
        {QStringLiteral("sim:/tmp/modem.txt"), QStringLiteral("sim")},
    };
    for (const auto& [choice, backend] : good) {
        QString error;
        const auto service = createDialupService(choice, &error);
        ASSERT_NE(service, nullptr) << qPrintable(choice);
        // "sim:" followed by any path selects the simulated back end.
        EXPECT_EQ(service->backendName(), backend);
        EXPECT_TRUE(error.isEmpty());
    }
    for (const QString& choice : {QStringLiteral("sim:"), QStringLiteral("NM"),
                                  QStringLiteral("modem"), QStringLiteral(" ppp")}) {
        QString error;
        EXPECT_EQ(createDialupService(choice, &error), nullptr) << qPrintable(choice);
        EXPECT_TRUE(error.contains(choice)) << qPrintable(error);
    }
}

// The exit code and the text written to each stream.
struct StatusResult {
    int code;
    QString out;
    QString err;
};

// Runs the command with both streams captured into strings instead of the console.
StatusResult runStatus(const QString& choice) {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = dialupStatusMain(choice, outStream, errStream);
    return {code, out, err};
}

// Entries are printed in French order, each tagged dial-up. The simulated active connection
// reports kind gsm and metered unknown.
TEST(DialupStatus, PrintsTheBlockOfTheSimulatedModem) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("modem.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("entry Zeta\nentry alpha\nentry Été\nactive Zeta connected\n");
    file.close();
    const QString expected = QStringLiteral("backend: sim\nentries: 3\nentry: alpha (dial-up)\n"
                                            "entry: Été (dial-up)\nentry: Zeta (dial-up)\n"
                                            "active: Zeta\nactive kind: gsm\n"
                                            "active metered: unknown\nconnected: yes\n");
    const StatusResult r = runStatus(QStringLiteral("sim:") + name);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_TRUE(r.err.isEmpty());

    // After the rewrite there are no entry lines, so only "entries: 0" is printed, and a dialling
    // connection gives "connected: no".
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("active Mon FAI dialling\n");
    file.close();
    EXPECT_EQ(runStatus(QStringLiteral("sim:") + name).out,
              QStringLiteral("backend: sim\nentries: 0\nactive: Mon FAI\nactive kind: gsm\n"
                             "active metered: unknown\nconnected: no\n"));
}

// Profiles of other kinds: followed when saved metered or reported metered
// while active; the home line is neither listed nor looked at by the probe.
TEST(DialupStatus, MeteredProfilesAndConnections) {
    // A plain entry is shown as "dial-up", a profile saved yes as "metered", and one saved unknown
    // but reported guess-yes while active as "metered now". The home line is absent. The active
    // block is Partage's, with its kind and interface. The answer is "connected: no" because the
    // first followed active line, Café's, is dialling.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("modem.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("entry Orange\nprofile 802-3-ethernet yes Partage\n"
               "profile 802-11-wireless no Maison\nprofile 802-11-wireless unknown Café\n"
               "active Maison connected no\nactive Café dialling guess-yes\n"
               "active Partage connected\ninterface usb0\n");
    file.close();
    EXPECT_EQ(runStatus(QStringLiteral("sim:") + name).out,
              QStringLiteral("backend: sim\nentries: 3\nentry: Café (metered now)\n"
                             "entry: Orange (dial-up)\nentry: Partage (metered)\n"
                             "active: Partage\nactive kind: 802-3-ethernet\n"
                             "active metered: unknown\nactive interface: usb0\n"
                             "connected: no\n"));
}

// A missing file still exits 0. The enumeration and the probe each print an error line with its
// number, followed by "connected: no".
TEST(DialupStatus, FailedEnumerationsPrintTheirNumber) {
    QTemporaryDir dir;
    const StatusResult r =
        runStatus(QStringLiteral("sim:") + dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("backend: sim\nerror: 921\nerror: 921\nconnected: no\n"));
}

// A bad back-end value is a usage failure: exit code 2, nothing on standard output, and a message
// that names the value.
TEST(DialupStatus, BadDialupValueExitsWithTwo) {
    const StatusResult r = runStatus(QStringLiteral("modem"));
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QStringLiteral("modem"))) << qPrintable(r.err);
}

} // namespace
