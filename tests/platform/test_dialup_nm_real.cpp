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
#include "store/VolumeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>
#include <QtTest>

#include <cmath>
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
    void trafficOfAMeteredConnectionIsRecorded();

  private:
    QProcessEnvironment environment() const;
    void up(const QString& id);
    void down(const QString& id);
    // veth0's counters as the kernel gives them inside NetworkManager's namespace.
    std::pair<quint64, quint64> vethCounters() const;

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

std::pair<quint64, quint64> TestDialupNmReal::vethCounters() const {
    const ProgramRun run = runProgram(QStringLiteral("ip"),
                                      {QStringLiteral("netns"), QStringLiteral("exec"),
                                       m_nm->namespaceName(), QStringLiteral("cat"),
                                       QStringLiteral("/sys/class/net/veth0/statistics/rx_bytes"),
                                       QStringLiteral("/sys/class/net/veth0/statistics/tx_bytes")});
    const QStringList values = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (run.status != 0 || values.size() != 2) {
        qWarning("veth0's counters cannot be read: %s", qPrintable(run.err));
        return {0, 0};
    }
    return {values[0].toULongLong(), values[1].toULongLong()};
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

// The program runs where veth0 is (its network namespace, whose /sys shows
// veth0's counters): the metered profile brought up, a few megabytes sent and
// received across the veth pair, the profile brought down. The volume recorded
// for the connection is what the kernel counted on veth0 meanwhile, within a
// few percent.
void TestDialupNmReal::trafficOfAMeteredConnectionIsRecorded() {
    TempDataDir dir;
    const int mobile = PlanFiles(dir.path()).create(planInput(QStringLiteral("Mobile"))).value();
    QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Partage"), mobile));
    RunningProgram program(QStringLiteral("ip"),
                           QStringList{QStringLiteral("netns"), QStringLiteral("exec"),
                                       m_nm->namespaceName(), QStringLiteral(HORODIAL_BINARY)} +
                               QStringList{QStringLiteral("--data-dir"), dir.path(),
                                           QStringLiteral("--dialup"), QStringLiteral("nm"),
                                           QStringLiteral("--verbose")},
                           environment());
    QVERIFY2(!program.waitFor(QStringLiteral("dernière connexion : de  à ([^,\\s]+)")).isNull(),
             qPrintable(program.err()));

    up(QStringLiteral("Partage"));
    QVERIFY2(!program.waitFor(kStarted).isNull(), qPrintable(program.err()));
    // The program's first reading of the counters is where its count starts.
    QTest::qWait(2500);
    const auto before = vethCounters();

    // 4 MiB from veth0 to its peer, 2 MiB back.
    constexpr int kSent = 4 << 20;
    constexpr int kReceived = 2 << 20;
    const QString server =
        QStringLiteral(
            "import socket\n"
            "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
            "s.bind(('10.99.0.2', 5555)); s.listen(1); print('listening', flush=True)\n"
            "c, _ = s.accept(); got = 0\n"
            "while got < %1:\n"
            "    d = c.recv(65536)\n"
            "    if not d: break\n"
            "    got += len(d)\n"
            "c.sendall(b'r' * %2); c.close(); print(got)\n")
            .arg(kSent)
            .arg(kReceived);
    QProcess peer;
    dieWithTest(peer);
    peer.start(QStringLiteral("ip"),
               {QStringLiteral("netns"), QStringLiteral("exec"), m_nm->peerNamespace(),
                QStringLiteral("python3"), QStringLiteral("-c"), server});
    QVERIFY(peer.waitForReadyRead(kProgramTimeoutMs));
    const QString client =
        QStringLiteral("import socket\n"
                       "c = socket.create_connection(('10.99.0.2', 5555)); c.sendall(b's' * %1)\n"
                       "got = 0\n"
                       "while True:\n"
                       "    d = c.recv(65536)\n"
                       "    if not d: break\n"
                       "    got += len(d)\n"
                       "print(got)\n")
            .arg(kSent);
    const ProgramRun sent =
        runProgram(QStringLiteral("ip"),
                   {QStringLiteral("netns"), QStringLiteral("exec"), m_nm->namespaceName(),
                    QStringLiteral("python3"), QStringLiteral("-c"), client});
    QCOMPARE(sent.status, 0);
    QCOMPARE(sent.out.trimmed().toInt(), kReceived);
    QVERIFY(peer.waitForFinished(kProgramTimeoutMs));

    // A few ticks for the program to read what the kernel counted, then the end.
    QTest::qWait(2500);
    const auto after = vethCounters();
    down(QStringLiteral("Partage"));
    QCOMPARE(program.waitFor(QStringLiteral("avis : ([^\\n]*)")),
             golden::recordedWith(QStringLiteral("Mobile")));

    const auto log = LogFile(dir.path()).readAll();
    QVERIFY(log.ok());
    QCOMPARE(log.value().count, 1);
    const auto volumes = VolumeFile(dir.path()).readAll();
    QVERIFY(volumes.ok());
    const auto volume = volumes.value().volumeOf(1, log.value().records[0]);
    QVERIFY(volume.has_value());
    const double received = after.first - before.first;
    const double sentBytes = after.second - before.second;
    qInfo("veth0 counted %.0f received, %.0f sent; recorded %llu and %llu", received, sentBytes,
          static_cast<unsigned long long>(volume->received),
          static_cast<unsigned long long>(volume->sent));
    QVERIFY(received >= kReceived && sentBytes >= kSent);
    QVERIFY2(std::abs(double(volume->received) - received) <= 0.03 * received,
             qPrintable(QString::number(volume->received)));
    QVERIFY2(std::abs(double(volume->sent) - sentBytes) <= 0.03 * sentBytes,
             qPrintable(QString::number(volume->sent)));
}

HORODIAL_QTEST_MAIN(TestDialupNmReal)
#include "test_dialup_nm_real.moc"
