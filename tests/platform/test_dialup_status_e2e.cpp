// The --dialup-status command of the real program, end to end.
#include "NetworkManagerMock.h"
#include "ProgramProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using horodial::test::NetworkManagerMock;
using horodial::test::ProgramRun;

// Runs the program with a home of its own and the given system bus.
ProgramRun runProgram(const QStringList& arguments, const QString& home,
                      const QString& systemBus = QString()) {
    // The home, data, config and runtime folders all point inside the test's temporary home, so
    // anything the program writes lands there, where expectHomeUntouched can see it.
    QProcessEnvironment environment = horodial::test::programEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // Without a reachable system bus unless the test gives one.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       systemBus.isEmpty()
                           ? QStringLiteral("unix:path=") + home + QStringLiteral("/no-bus")
                           : systemBus);
    // The program under test is the HORODIAL_BINARY macro, run with exactly this environment.
    return horodial::test::runProgram(QStringLiteral(HORODIAL_BINARY), arguments, environment);
}

// Each test gets two temporary folders: m_home serves as the program's home, and m_files holds the
// modem descriptions, so that the test's own files never count as writes in the home.
class DialupStatusCommand : public ::testing::Test {
  protected:
    // A home that could not be created stops the test before any run.
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }
    // Always writes to the same modem.txt, truncating it, so a second call replaces the first
    // description; the returned path is what follows "sim:" on the command line.
    QString writeModem(const QByteArray& text) {
        const QString name = m_files.filePath(QStringLiteral("modem.txt"));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return name;
    }
    // Nothing was written in the program's home: no lock, no data folder.
    void expectHomeUntouched() const {
        // Hidden is included so that a dot-file such as a lock counts as a write, and
        // NoDotAndDotDot keeps the folder's own entries out of the list.
        EXPECT_TRUE(QDir(m_home.path())
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }

    QTemporaryDir m_home;
    QTemporaryDir m_files;
};

// The entries are written in the order Zeta, Free Télécom, alpha, and the expected output lists
// them as alpha, Free Télécom, Zeta, ignoring case.
TEST_F(DialupStatusCommand, PrintsTheSimulatedModem) {
    const QString modem = writeModem("entry Zeta\nentry Free Télécom\nentry alpha\n"
                                     "active Free Télécom dialling\nactive Zeta connected\n");
    const ProgramRun run = runProgram({QStringLiteral("--dialup-status"),
                                       QStringLiteral("--dialup"), QStringLiteral("sim:") + modem},
                                      m_home.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QStringLiteral("backend: sim\nentries: 3\nentry: alpha (dial-up)\n"
                                      "entry: Free Télécom (dial-up)\nentry: Zeta (dial-up)\n"
                                      "active: Zeta\nactive kind: gsm\n"
                                      "active metered: unknown\nconnected: no\n"));
    EXPECT_EQ(run.err, QString());
    expectHomeUntouched();
}

// A profile the user chose in the program's settings file is followed: listed,
// and its connection is the one the probe looks at.
TEST_F(DialupStatusCommand, FollowsTheChosenProfiles) {
    // Each profile line gives a kind, a metered flag and a name. Without settings, neither profile
    // is listed (entries: 0, active: none), even though Maison is connected.
    const QString modem = writeModem("profile 802-11-wireless no Maison\n"
                                     "profile 802-3-ethernet no Bureau\n"
                                     "active Maison connected\n");
    const QStringList arguments = {QStringLiteral("--dialup-status"),
                                   QStringLiteral("--dialup=sim:") + modem};
    EXPECT_EQ(runProgram(arguments, m_home.path()).out,
              QStringLiteral("backend: sim\nentries: 0\nactive: none\nconnected: no\n"));
    // This folder lies under XDG_CONFIG_HOME as set by runProgram, so the second run reads the
    // settings file written here. Once Maison is chosen it is listed, becomes the active
    // connection and reads as connected; Bureau stays unlisted.
    ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("config/horodial"))));
    QFile settings(m_home.filePath(QStringLiteral("config/horodial/notifications.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nenabled=true\n\n[followed]\nchosen=Maison\n");
    settings.close();
    EXPECT_EQ(runProgram(arguments, m_home.path()).out,
              QStringLiteral("backend: sim\nentries: 1\nentry: Maison (chosen)\n"
                             "active: Maison\nactive kind: 802-11-wireless\n"
                             "active metered: unknown\nconnected: yes\n"));
}

TEST_F(DialupStatusCommand, FailuresAndBadValues) {
    // "modem on" is a line the simulated modem does not accept. The command still exits with 0 and
    // prints the error in its output rather than failing.
    const QString broken = writeModem("entry A\nmodem on\n");
    const ProgramRun failed =
        runProgram({QStringLiteral("--dialup=sim:") + broken, QStringLiteral("--dialup-status")},
                   m_home.path());
    EXPECT_EQ(failed.status, 0);
    EXPECT_EQ(failed.out, QStringLiteral("backend: sim\nerror: 924\nerror: 924\nconnected: no\n"));

    // An unknown back end name exits with 2, prints nothing on standard output and names the bad
    // value on standard error. The home is checked only after both runs, so it covers both of
    // them.
    const ProgramRun bad = runProgram(
        {QStringLiteral("--dialup-status"), QStringLiteral("--dialup"), QStringLiteral("isdn")},
        m_home.path());
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, QString());
    EXPECT_TRUE(bad.err.contains(QStringLiteral("isdn"))) << qPrintable(bad.err);
    expectHomeUntouched();
}

// With NetworkManager on the system bus given, nm is picked. Only the gsm profile is listed; the
// Ethernet one is left out.
TEST_F(DialupStatusCommand, ChoosesNetworkManagerWhenItIsOnTheSystemBus) {
    NetworkManagerMock withNm;
    ASSERT_TRUE(withNm.startError().isEmpty()) << qPrintable(withNm.startError());
    const QString profile = withNm.addProfile(QStringLiteral("gsm"), QStringLiteral("Orange"));
    withNm.addProfile(QStringLiteral("802-3-ethernet"), QStringLiteral("Filaire"));
    withNm.addActive(profile, NetworkManagerMock::Activated);
    const ProgramRun nm =
        runProgram({QStringLiteral("--dialup-status")}, m_home.path(), withNm.address());
    EXPECT_EQ(nm.status, 0);
    EXPECT_EQ(nm.out, QStringLiteral("backend: nm\nentries: 1\nentry: Orange (dial-up)\n"
                                     "active: Orange\nactive kind: gsm\n"
                                     "active metered: unknown\nconnected: yes\n"));

    // With::Nothing gives a bus without NetworkManager on it, so the automatic choice falls back
    // to ppp.
    NetworkManagerMock withoutNm(NetworkManagerMock::With::Nothing);
    ASSERT_TRUE(withoutNm.startError().isEmpty()) << qPrintable(withoutNm.startError());
    const ProgramRun ppp =
        runProgram({QStringLiteral("--dialup-status")}, m_home.path(), withoutNm.address());
    EXPECT_EQ(ppp.status, 0);
    EXPECT_TRUE(ppp.out.startsWith(QStringLiteral("backend: ppp\n"))) << qPrintable(ppp.out);

    // Forced, NetworkManager missing: nothing to show and no error.
    const ProgramRun forced = runProgram(
        {QStringLiteral("--dialup-status"), QStringLiteral("--dialup"), QStringLiteral("nm")},
        m_home.path(), withoutNm.address());
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out, QStringLiteral("backend: nm\nentries: 0\nactive: none\nconnected: no\n"));
    expectHomeUntouched();
}

} // namespace
