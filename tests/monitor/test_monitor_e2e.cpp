// The monitor of the real program, end to end: a simulated modem file switched to
// connected and back, temp.don's bytes after each edge, the entry panel's
// duration, then a start after the program was killed during a connection. The
// program tells what it sees on its error output (--verbose).
#include "GoldenTexts.h"
#include "ProgramProcess.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "store/AssocFile.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <QtTest>

using namespace horodial;
using namespace horodial::test;

namespace {

// The real program's window over the data folder and the simulated modem file.
struct Program : RunningProgram {
    Program(const QString& folder, const QString& simFile)
        : RunningProgram(QStringLiteral(HORODIAL_BINARY), windowArguments(folder, simFile)) {}
};

// Seconds from one time of day to a later one, across midnight if need be.
int secondsBetween(const QString& from, const QString& to) {
    const int seconds = QTime::fromString(from, QStringLiteral("HH:mm:ss"))
                            .secsTo(QTime::fromString(to, QStringLiteral("HH:mm:ss")));
    return seconds < 0 ? seconds + 86400 : seconds;
}

// temp.don's bytes once they hold what the program said a moment before it
// wrote them (it tells of an edge, then stores it), or as they are after ten
// seconds of waiting in vain.
QByteArray stateOnceWritten(const TempDataDir& dir, qsizetype at, const QByteArray& expected) {
    const QDeadlineTimer deadline(10000);
    QByteArray bytes = dir.read(StateFile::fileName());
    while (bytes.mid(at, expected.size()) != expected && !deadline.hasExpired()) {
        QTest::qWait(50);
        bytes = dir.read(StateFile::fileName());
    }
    return bytes;
}

void writeModem(const QString& path, const QByteArray& text) {
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    QVERIFY(f.commit());
}

// A time of day as temp.don stores it, computed here from the text.
QByteArray storedTime(const QString& hhmmss) {
    const QTime t = QTime::fromString(hhmmss, QStringLiteral("HH:mm:ss"));
    const double days = t.msecsSinceStartOfDay() / 1000 / 86400.0;
    QByteArray bytes = hex("0700");
    bytes.resize(10);
    qToLittleEndian(days, bytes.data() + 2);
    return bytes;
}

QByteArray storedText(const QString& text) {
    QByteArray bytes = hex("0800");
    bytes.resize(4);
    qToLittleEndian(static_cast<qint16>(text.size()), bytes.data() + 2);
    return bytes + text.toLatin1();
}

} // namespace

class TestMonitorE2e : public QObject {
    Q_OBJECT

  private slots:
    void connectionThenKilledDuringTheNext();
    void associatedConnectionRecordedWithoutAClick();
    void recordedConnectionCarriesItsVolume();
    void summerTimeChangesUnderAFakeClock_data();
    void summerTimeChangesUnderAFakeClock();
};

void TestMonitorE2e::connectionThenKilledDuringTheNext() {
    TempDataDir dir;
    const int plan = PlanFiles(dir.path()).create(planInput(QStringLiteral("Wanadoo"))).value();
    // Only the entry Autre is associated, and the questions about associations are
    // blocked: nothing asks at start, and a connection dialled from Orange is not
    // recognised.
    QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Autre"), plan));
    QVERIFY(!AssocFile(dir.path()).writeBlocked(true));
    const QString modem = dir.file(QStringLiteral("modem.txt"));
    writeModem(modem, "entry Orange\nentry Autre\n");
    const QString temp = dir.file(StateFile::fileName());

    QString start;
    QString end;
    {
        Program first(dir.path(), modem);
        QCOMPARE(first.waitFor(QStringLiteral("dernière connexion : de  à ([^,\\s]+)")),
                 QStringLiteral("Problème"));

        writeModem(modem, "entry Orange\nentry Autre\nactive Orange connected\n");
        start = first.waitFor(QStringLiteral("connexion établie à (\\d\\d:\\d\\d:\\d\\d)"));
        QVERIFY2(!start.isNull(), qPrintable(first.err()));
        QByteArray bytes = stateOnceWritten(dir, 4, storedTime(start));
        QCOMPARE(bytes.mid(4, 10), storedTime(start));
        QCOMPARE(bytes.mid(24, 4), hex("0200 0000"));
        QCOMPARE(bytes.mid(44, 4), hex("0200 0000"));

        QTest::qWait(2500);
        writeModem(modem, "entry Orange\nentry Autre\n");
        end = first.waitFor(QStringLiteral("connexion terminée à (\\d\\d:\\d\\d:\\d\\d)"));
        const QString fields =
            first.waitFor(QStringLiteral("panneau de saisie : (\\d\\d h \\d\\d mn \\d\\d sec)"));
        const int seconds = secondsBetween(start, end);
        QVERIFY2(seconds >= 2 && seconds < 30, qPrintable(start + QLatin1Char(' ') + end));
        const QTime duration = QTime(0, 0).addSecs(seconds);
        QCOMPARE(fields, duration.toString(QStringLiteral("HH 'h' mm 'mn' ss 'sec'")));
        bytes = stateOnceWritten(dir, 24, storedTime(end));
        QCOMPARE(bytes.mid(4, 10), storedTime(start));
        QCOMPARE(bytes.mid(24, 10), storedTime(end));
        QCOMPARE(bytes.mid(44, 12), storedText(duration.toString(QStringLiteral("HH:mm:ss"))));
        // The recording then asks for a plan (no association): the program waits.
    }

    {
        Program second(dir.path(), modem);
        QCOMPARE(second.waitFor(QStringLiteral("dernière connexion : de \\S+ à ([^,\\s]+)")), end);
        // It was killed while the connection waited for its plan: offered now.
        QCOMPARE(second.waitFor(QStringLiteral("question : ([^\\n]*)")),
                 golden::unrecordedConnection(QStringLiteral("00"), QStringLiteral("00")));
        // The question waits; the monitor does not.
        writeModem(modem, "entry Orange\nentry Autre\nactive Orange connected\n");
        const QString again =
            second.waitFor(QStringLiteral("connexion établie à (\\d\\d:\\d\\d:\\d\\d)"));
        QCOMPARE(stateOnceWritten(dir, 4, storedTime(again)).mid(4, 10), storedTime(again));
        second.kill(); // SIGKILL during the connection
    }

    writeModem(modem, "entry Orange\nentry Autre\n");
    Program third(dir.path(), modem);
    QCOMPARE(third.waitFor(QStringLiteral("dernière connexion : de \\S+ à ([^,\\s]+)")),
             QStringLiteral("Problème"));
}

// The chain the user lives with: the entry Orange associated with an active 20 h
// plan that rounds up to the minute; a connection from Orange is recorded against
// that plan when it ends, and the notice says so. Then a kill during a connection
// after its minute debit, and the start that follows asks to recover it.
void TestMonitorE2e::associatedConnectionRecordedWithoutAClick() {
    TempDataDir dir;
    const int plan = PlanFiles(dir.path()).create(planInput(QStringLiteral("Wanadoo"))).value();
    QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Orange"), plan));
    const QByteArray assoc = dir.read(AssocFile::fileName());
    const QString modem = dir.file(QStringLiteral("modem.txt"));
    writeModem(modem, "entry Orange\n");

    QString end;
    {
        Program first(dir.path(), modem);
        QCOMPARE(first.waitFor(QStringLiteral("dernière connexion : de  à ([^,\\s]+)")),
                 QStringLiteral("Problème"));
        writeModem(modem, "entry Orange\nactive Orange connected\n");
        // The record's date is that of the day the connection is up: the day read
        // before it or, should the day turn meanwhile, the one after.
        const QDate dayBefore = QDate::currentDate();
        const QString start =
            first.waitFor(QStringLiteral("connexion établie à (\\d\\d:\\d\\d:\\d\\d)"));
        QVERIFY2(!start.isNull(), qPrintable(first.err()));
        QTest::qWait(2500);
        writeModem(modem, "entry Orange\n");
        end = first.waitFor(QStringLiteral("connexion terminée à (\\d\\d:\\d\\d:\\d\\d)"));
        QCOMPARE(first.waitFor(QStringLiteral("avis : ([^\\n]*)")),
                 golden::recordedWith(QStringLiteral("Wanadoo")));
        QVERIFY2(!first.err().contains(QStringLiteral("question")), qPrintable(first.err()));

        // One record, the plan's number and class, a few seconds rounded up to 1 min.
        const auto log = LogFile(dir.path()).readAll();
        QVERIFY(log.ok());
        QCOMPARE(log.value().count, 1);
        const TarcomRec& rec = log.value().records[0];
        QCOMPARE(int(rec.fai), plan);
        QCOMPARE(int(rec.tarif), 1);
        QCOMPARE(QList<int>({rec.heure, rec.minute, rec.seconde}), QList<int>({0, 1, 0}));
        const QDate dayAfter = QDate::currentDate();
        const QDate recorded(rec.annee, rec.mois, rec.jour);
        QVERIFY2(recorded == dayBefore || recorded == dayAfter,
                 qPrintable(recorded.toString(Qt::ISODate)));
        QCOMPARE(stateOnceWritten(dir, 24, storedTime(end)).mid(24, 10), storedTime(end));
    }
    QCOMPARE(dir.read(AssocFile::fileName()), assoc); // kept across runs

    StateFile::State state;
    {
        Program second(dir.path(), modem);
        QCOMPARE(second.waitFor(QStringLiteral("dernière connexion : de \\S+ à ([^,\\s]+)")), end);
        writeModem(modem, "entry Orange\nactive Orange connected\n");
        second.waitFor(QStringLiteral("connexion établie à (\\d\\d:\\d\\d:\\d\\d)"));
        // The rising edge debits the plan into temp.don; then the kill.
        const QDeadlineTimer deadline(75000);
        do {
            QTest::qWait(250);
            state = StateFile(dir.path()).read().value();
        } while (state.mark != 1 && !deadline.hasExpired());
        second.kill();
    }
    QCOMPARE(state.mark, 1);
    QCOMPARE(int(state.plan), plan);
    QCOMPARE(state.hours.toText(), QStringLiteral("00"));
    QCOMPARE(LogFile(dir.path()).readCount().value(), 1);

    writeModem(modem, "entry Orange\n");
    Program third(dir.path(), modem);
    QCOMPARE(third.waitFor(QStringLiteral("dernière connexion : de \\S+ à ([^,\\s]+)")),
             QStringLiteral("Problème"));
    QCOMPARE(third.waitFor(QStringLiteral("question : ([^\\n]*)")),
             golden::unrecordedConnection(QStringLiteral("00"), state.minutes.toText()));
}

// The real program with its clock faked from outside (libfaketime) a few
// seconds before a change of summer time in Paris: a connection across the
// change lasts the seconds it lasted, not an hour more or less.
void TestMonitorE2e::summerTimeChangesUnderAFakeClock_data() {
    QTest::addColumn<qint64>("startUtc"); // seconds since the epoch
    QTest::addColumn<QString>("before");  // the clock face before the change
    QTest::addColumn<QString>("after");   // and after it
    // 29 March 2026, 01:59:35 CET; 25 October 2026, 02:59:35 CEST.
    QTest::newRow("spring") << qint64(1774745975) << QStringLiteral("01:59")
                            << QStringLiteral("03:00");
    QTest::newRow("autumn") << qint64(1792889975) << QStringLiteral("02:59")
                            << QStringLiteral("02:00");
}

void TestMonitorE2e::summerTimeChangesUnderAFakeClock() {
    QFETCH(qint64, startUtc);
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QString library = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    if (!QFile::exists(library)) {
        QSKIP("libfaketime is not installed");
    }
    TempDataDir dir;
    const int plan = PlanFiles(dir.path()).create(planInput(QStringLiteral("Wanadoo"))).value();
    QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Orange"), plan));
    const QString modem = dir.file(QStringLiteral("modem.txt"));
    writeModem(modem, "entry Orange\nactive Orange connected\n");

    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Paris"));
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    env.insert(QStringLiteral("FAKETIME_FMT"), QStringLiteral("%s"));
    env.insert(QStringLiteral("FAKETIME"), QLatin1Char('@') + QString::number(startUtc));
    // The program's own pace is left to the real clock.
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // The sanitizer's runtime is then not the first library loaded.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":verify_asan_link_order=0"));
    RunningProgram program(QStringLiteral(HORODIAL_BINARY), windowArguments(dir.path(), modem),
                           env);
    const QString start =
        program.waitFor(QStringLiteral("connexion établie à (\\d\\d:\\d\\d:\\d\\d)"));
    QVERIFY2(start.startsWith(before), qPrintable(program.err()));
    // Past the change on the clock face (a few seconds after it), then the link drops.
    const int waited = 60 - start.mid(6, 2).toInt() + 3;
    QTest::qWait(waited * 1000);
    writeModem(modem, "entry Orange\n");
    const QString end =
        program.waitFor(QStringLiteral("connexion terminée à (\\d\\d:\\d\\d:\\d\\d)"));
    QVERIFY2(end.startsWith(after), qPrintable(start + QLatin1Char(' ') + end));
    const QString fields =
        program.waitFor(QStringLiteral("panneau de saisie : (\\d\\d h \\d\\d mn \\d\\d sec)"));
    // The seconds waited and the two ticks of the end, read from the panel: no
    // hour gained or lost.
    const QRegularExpression shape(QStringLiteral("^00 h 00 mn (\\d\\d) sec$"));
    const auto match = shape.match(fields);
    QVERIFY2(match.hasMatch(), qPrintable(fields));
    const int seconds = match.captured(1).toInt();
    QVERIFY2(seconds >= waited && seconds <= waited + 8, qPrintable(fields));
    // temp.don holds the same duration.
    QCOMPARE(stateOnceWritten(dir, 44, storedText(QStringLiteral("00:00:") + match.captured(1)))
                 .mid(44, 12),
             storedText(QStringLiteral("00:00:") + match.captured(1)));
    // Recorded with its plan, the seconds rounded up to one minute.
    const QDeadlineTimer recorded(10000);
    while (LogFile(dir.path()).readCount().valueOr(0) < 1 && !recorded.hasExpired()) {
        QTest::qWait(100);
    }
    const auto log = LogFile(dir.path()).readAll();
    QVERIFY(log.ok());
    QCOMPARE(log.value().count, 1);
    const TarcomRec& rec = log.value().records[0];
    QCOMPARE(QList<int>({rec.heure, rec.minute, rec.seconde}), QList<int>({0, 1, 0}));
}

// A connection whose interface counters grow while it runs: recorded at its end
// with what they grew by, which the export then gives for it.
void TestMonitorE2e::recordedConnectionCarriesItsVolume() {
    TempDataDir dir;
    const int plan = PlanFiles(dir.path()).create(planInput(QStringLiteral("Wanadoo"))).value();
    QVERIFY(!AssocFile(dir.path()).append(QStringLiteral("Orange"), plan));
    // A connection typed by hand before: it has no volume.
    QVERIFY(LogFile(dir.path()).append(connection(0, 10, 0, 1, 1, 2002, plan, 1)).ok());
    const QString modem = dir.file(QStringLiteral("modem.txt"));
    writeModem(modem, "entry Orange\n");
    {
        Program program(dir.path(), modem);
        QVERIFY(!program.waitFor(QStringLiteral("dernière connexion : de  à ([^,\\s]+)")).isNull());
        // What the interface carried before the connection is not counted.
        writeModem(modem, "entry Orange\nactive Orange connected\ninterface ppp0\n"
                          "counters 7000000 90000\n");
        QVERIFY2(
            !program.waitFor(QStringLiteral("connexion établie à (\\d\\d:\\d\\d:\\d\\d)")).isNull(),
            qPrintable(program.err()));
        QTest::qWait(1500);
        writeModem(modem, "entry Orange\nactive Orange connected\ninterface ppp0\n"
                          "counters 8500000 190000\n");
        QTest::qWait(1500);
        writeModem(modem, "entry Orange\nactive Orange connected\ninterface ppp0\n"
                          "counters 12000000 390000\n");
        QTest::qWait(1500);
        writeModem(modem, "entry Orange\n");
        QCOMPARE(program.waitFor(QStringLiteral("avis : ([^\\n]*)")),
                 golden::recordedWith(QStringLiteral("Wanadoo")));
    }

    const ProgramRun run =
        runProgram(QStringLiteral(HORODIAL_BINARY),
                   {QStringLiteral("--export"), QStringLiteral("csv"), QStringLiteral("--all"),
                    QStringLiteral("--data-dir"), dir.path()});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    const QStringList lines = run.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].startsWith(QStringLiteral("1,")) && lines[1].endsWith(QStringLiteral(",,")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("2,")) &&
                 lines[2].endsWith(QStringLiteral(",5000000,300000")),
             qPrintable(lines[2]));
}

HORODIAL_QTEST_MAIN(TestMonitorE2e)
#include "test_monitor_e2e.moc"
