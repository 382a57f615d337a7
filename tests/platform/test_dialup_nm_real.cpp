// The real program against a real NetworkManager (started by the test in
// namespaces of its own, on a private system bus, managing only a veth end):
// which saved profiles are followed, and metered or chosen connections brought
// up and down with nmcli timed and recorded against their associated plan,
// while a connection that is neither is never timed. Dial-up kinds cannot be
// activated on a kernel without PPP: their activation is covered by the tests
// against python-dbusmock's NetworkManager.
#include "GoldenTexts.h"
#include "ProgramProcess.h"
#include "QtTestMain.h"
#include "RealNetworkManager.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace horodial;
using namespace horodial::test;

namespace {

const QString kStarted = QStringLiteral("connexion établie à (\\d\\d:\\d\\d:\\d\\d)");
const QString kEnded = QStringLiteral("connexion terminée à (\\d\\d:\\d\\d:\\d\\d)");

// A user's configuration folder whose settings file chose these profiles.
void chooseInSettings(const QString& configFolder, const QString& uuids) {
    QVERIFY(QDir().mkpath(configFolder + QStringLiteral("/horodial")));
    QFile file(configFolder + QStringLiteral("/horodial/notifications.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[followed]\nchosen=" + uuids.toUtf8() + '\n');
}

// The pattern's n-th match (0 the first) in what the program said: its capture.
QString nth(const QString& pattern, int n) {
    const QString skipped = QString(pattern).replace(QLatin1Char('('), QStringLiteral("(?:"));
    return QStringLiteral("(?:%1[\\s\\S]*?){%2}").arg(skipped).arg(n) + pattern;
}

// Seconds from one time of day to a later one, across midnight if need be.
int secondsBetween(const QTime& from, const QTime& to) {
    const int seconds = from.secsTo(to);
    return seconds < 0 ? seconds + 86400 : seconds;
}

} // namespace

class TestDialupNmReal : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void followedProfilesAreListed();
    void meteredAndChosenConnectionsAreRecorded();

  private:
    QProcessEnvironment environment() const;
    void up(const QString& id);
    void down(const QString& id);

    std::unique_ptr<RealNetworkManager> m_nm;
    QTemporaryDir m_config;
    QString m_bureau; // uuid of the profile the user chose
};

void TestDialupNmReal::initTestCase() {
    m_nm = std::make_unique<RealNetworkManager>();
    if (!m_nm->skipReason().isEmpty()) {
        // CTest shows the test as skipped (status 77), with the reason.
        std::fprintf(stderr, "SKIP: no real NetworkManager here: %s\n",
                     qPrintable(m_nm->skipReason()));
        std::fflush(stderr);
        std::_Exit(77);
    }
    QVERIFY2(m_nm->startError().isEmpty(), qPrintable(m_nm->startError()));
    // The dial-up kinds, saved only.
    const QList<QStringList> dialup = {
        {QStringLiteral("type"), QStringLiteral("gsm"), QStringLiteral("con-name"),
         QStringLiteral("t-gsm"), QStringLiteral("ifname"), QStringLiteral("*"),
         QStringLiteral("gsm.apn"), QStringLiteral("internet")},
        {QStringLiteral("type"), QStringLiteral("cdma"), QStringLiteral("con-name"),
         QStringLiteral("t-cdma"), QStringLiteral("ifname"), QStringLiteral("*")},
        {QStringLiteral("type"), QStringLiteral("pppoe"), QStringLiteral("con-name"),
         QStringLiteral("t-pppoe"), QStringLiteral("ifname"), QStringLiteral("ppp0"),
         QStringLiteral("pppoe.parent"), QStringLiteral("veth0"), QStringLiteral("pppoe.username"),
         QStringLiteral("u")},
        {QStringLiteral("type"), QStringLiteral("bluetooth"), QStringLiteral("con-name"),
         QStringLiteral("t-bt"), QStringLiteral("bluetooth.bdaddr"),
         QStringLiteral("00:11:22:33:44:55"), QStringLiteral("bluetooth.type"),
         QStringLiteral("dun"), QStringLiteral("gsm.apn"), QStringLiteral("x")},
    };
    for (const QStringList& profile : dialup) {
        QString failure;
        QVERIFY2(!m_nm->nmcli(QStringList{QStringLiteral("connection"), QStringLiteral("add")} +
                                  profile +
                                  QStringList{QStringLiteral("autoconnect"), QStringLiteral("no")},
                              &failure)
                      .isNull(),
                 qPrintable(failure));
    }
    // A metered ethernet profile (a phone's tethering), the home line, and a
    // line the user chose to follow.
    QVERIFY(!m_nm->addEthernet(QStringLiteral("Partage"), true).isEmpty());
    QVERIFY(!m_nm->addEthernet(QStringLiteral("Filaire"), false).isEmpty());
    m_bureau = m_nm->addEthernet(QStringLiteral("Bureau"), false);
    QVERIFY(!m_bureau.isEmpty());
    chooseInSettings(m_config.path(), m_bureau);
}

QProcessEnvironment TestDialupNmReal::environment() const {
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_nm->address());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    return env;
}

void TestDialupNmReal::up(const QString& id) {
    QString failure;
    QVERIFY2(
        !m_nm->nmcli({QStringLiteral("connection"), QStringLiteral("up"), id}, &failure).isNull(),
        qPrintable(failure + m_nm->log()));
}

void TestDialupNmReal::down(const QString& id) {
    QString failure;
    QVERIFY2(
        !m_nm->nmcli({QStringLiteral("connection"), QStringLiteral("down"), id}, &failure).isNull(),
        qPrintable(failure));
}

void TestDialupNmReal::followedProfilesAreListed() {
    const QStringList arguments = {QStringLiteral("--dialup-status"), QStringLiteral("--dialup"),
                                   QStringLiteral("nm")};
    const QString listed = QStringLiteral("backend: nm\nentries: 6\nentry: Bureau (chosen)\n"
                                          "entry: Partage (metered)\nentry: t-bt (dial-up)\n"
                                          "entry: t-cdma (dial-up)\nentry: t-gsm (dial-up)\n"
                                          "entry: t-pppoe (dial-up)\n");
    ProgramRun run = runProgram(QStringLiteral(HORODIAL_BINARY), arguments, environment());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, listed + QStringLiteral("active: none\nconnected: no\n"));

    up(QStringLiteral("Partage"));
    run = runProgram(QStringLiteral(HORODIAL_BINARY), arguments, environment());
    QCOMPARE(run.out, listed + QStringLiteral("active: Partage\nactive kind: 802-3-ethernet\n"
                                              "active metered: yes\nactive interface: veth0\n"
                                              "connected: yes\n"));
    // The home line takes veth0 over: it is not followed.
    up(QStringLiteral("Filaire"));
    run = runProgram(QStringLiteral(HORODIAL_BINARY), arguments, environment());
    QCOMPARE(run.out, listed + QStringLiteral("active: none\nconnected: no\n"));
    down(QStringLiteral("Filaire"));
}

// The running program: the home line up and down is never timed; the metered
// profile and the chosen one are noticed within two ticks of being activated,
// timed, and recorded against their associated plans when they go down.
void TestDialupNmReal::meteredAndChosenConnectionsAreRecorded() {
    TempDataDir dir;
    const int mobile = PlanFiles(dir.path()).create(planInput(QStringLiteral("Mobile"))).value();
    const int office = PlanFiles(dir.path()).create(planInput(QStringLiteral("Bureau"))).value();
    QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Partage"), mobile));
    QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Bureau"), office));
    const QByteArray assoc = dir.read(AssocFile::fileName());

    RunningProgram program(QStringLiteral(HORODIAL_BINARY),
                           {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--dialup"),
                            QStringLiteral("nm"), QStringLiteral("--verbose")},
                           environment());
    QCOMPARE(program.waitFor(QStringLiteral("dernière connexion : de  à ([^,\\s]+)")),
             QStringLiteral("Problème"));

    // The home line: three ticks up, then down; nothing is timed.
    up(QStringLiteral("Filaire"));
    QTest::qWait(3000);
    down(QStringLiteral("Filaire"));
    QTest::qWait(1500);
    QVERIFY2(!program.err().contains(QStringLiteral("connexion établie")),
             qPrintable(program.err()));

    struct Case {
        QString profile;
        QString plan;
        int number;
    };
    const QList<Case> cases = {{QStringLiteral("Partage"), QStringLiteral("Mobile"), mobile},
                               {QStringLiteral("Bureau"), QStringLiteral("Bureau"), office}};
    int recorded = 0;
    for (const Case& c : cases) {
        up(c.profile);
        const QTime activated = QTime::currentTime();
        QElapsedTimer noticed;
        noticed.start();
        const QString start = program.waitFor(nth(kStarted, recorded));
        QVERIFY2(!start.isNull(), qPrintable(program.err()));
        const qint64 ms = noticed.elapsed();
        qInfo("%s: noticed %lld ms after nmcli returned", qPrintable(c.profile), ms);
        // Two ticks at most (the times are whole seconds).
        QVERIFY2(secondsBetween(QTime(activated.hour(), activated.minute(), activated.second()),
                                QTime::fromString(start, QStringLiteral("HH:mm:ss"))) <= 2,
                 qPrintable(activated.toString() + QLatin1Char(' ') + start));

        QTest::qWait(2500);
        down(c.profile);
        QVERIFY2(!program.waitFor(nth(kEnded, recorded)).isNull(), qPrintable(program.err()));
        QCOMPARE(program.waitFor(nth(QStringLiteral("avis : ([^\\n]*)"), recorded)),
                 golden::recordedWith(c.plan));
        ++recorded;
        const auto log = LogFile(dir.path()).readAll();
        QVERIFY(log.ok());
        QCOMPARE(log.value().count, recorded);
        const TarcomRec& rec = log.value().records[static_cast<std::size_t>(recorded - 1)];
        QCOMPARE(int(rec.fai), c.number);
        // A few seconds, rounded up to the minute by the plan.
        QCOMPARE(QList<int>({rec.heure, rec.minute, rec.seconde}), QList<int>({0, 1, 0}));
    }
    QVERIFY2(!program.err().contains(QStringLiteral("question")), qPrintable(program.err()));
    // Both associations kept: their profiles exist, active or not.
    QCOMPARE(dir.read(AssocFile::fileName()), assoc);
}

HORODIAL_QTEST_MAIN(TestDialupNmReal)
#include "test_dialup_nm_real.moc"
