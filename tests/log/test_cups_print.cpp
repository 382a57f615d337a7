// Printing through a real print server (cupsd of the test's own): the default
// queue gets the job and its PDF holds the printed lines; a queue that refuses
// jobs, a stopped printer and a server that went away are told to the user,
// and a print that reached its queue says so with the job's number.
#include "CupsServer.h"
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "ProgramProcess.h"
#include "QtTestMain.h"
#include "log/PrintFlow.h"
#include "platform/QtLinePrinter.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace horodial;
using horodial::test::CupsServer;
using horodial::test::FakeDialogs;

namespace {

const QString kQueue = QStringLiteral("Bureau");
const QString kDescription = QStringLiteral("Imprimante du bureau");

PrintRequest request() {
    PrintRequest r;
    r.history = QStringList{
        QStringLiteral(" 5-03-02  1h05'30  Orange          1,48€  9,73F   Normal"),
        QStringLiteral(" 7-03-02  0h12'04  Orange          0,27€  1,79F   Normal"),
    };
    r.totals = QStringList{QStringLiteral("Orange            1h17'34"), QString(),
                           QStringLiteral("       TOTAL :     1h17'34")};
    r.planFilterText = QStringLiteral("Tous");
    r.dateFilterText = QStringLiteral("Mois actuel");
    r.totalNote = QStringLiteral("Mois actuel");
    return r;
}

// The numbers of the queue's jobs the server knows, done or not.
QStringList jobsOf(const CupsServer& server, const QString& which) {
    QStringList jobs;
    const QString out = server
                            .tool(QStringLiteral("lpstat"),
                                  {QStringLiteral("-W"), which, QStringLiteral("-o"), kQueue})
                            .out;
    static const QRegularExpression id(QStringLiteral("^") + kQueue + QStringLiteral("-(\\d+) "),
                                       QRegularExpression::MultilineOption);
    for (auto it = id.globalMatch(out); it.hasNext();) {
        jobs << it.next().captured(1);
    }
    return jobs;
}

} // namespace

class TestCupsPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<CupsServer> m_server;
    QTemporaryDir m_dir;
    test::FakeClock m_clock{QDateTime(QDate(2002, 3, 5), QTime(14, 30, 12))};
    FakeDialogs m_dialogs;

    // Where a printout would go without a printer: it must stay empty.
    QString documents() const { return m_dir.filePath(QStringLiteral("Documents")); }

    PrintOutcome print(const PrinterFactory& factory) {
        m_dialogs.queue(Dialogs::Answer::Yes);
        return printLog(m_dialogs, m_clock, factory, request());
    }
    PrintOutcome print() {
        return print(
            [this] { return QtLinePrinter::forDefaultPrinter(documents(), m_clock.now()); });
    }
    // The text and icon of the box that followed the confirmation.
    FakeDialogs::Asked told() const { return m_dialogs.asked.value(1); }

  private slots:
    void initTestCase() {
        m_server = std::make_unique<CupsServer>();
        if (!m_server->startError().isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("no print server of the test's own: ") +
                             m_server->startError()));
        }
        QVERIFY(m_server->addQueue(QStringLiteral("Autre"), QStringLiteral("Autre"), false));
        QVERIFY(m_server->addQueue(kQueue, kDescription, true));
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), kQueue);
    }

    void init() { m_dialogs.clear(); }

    void cleanup() {
        QVERIFY(QDir(documents()).isEmpty());
        m_server->run(QStringLiteral("cancel"), {QStringLiteral("-a"), kQueue});
        m_server->run(QStringLiteral("cupsaccept"), {kQueue});
        m_server->run(QStringLiteral("cupsenable"), {kQueue});
    }

    // The job goes to the default queue, which prints what the history shows,
    // and the user is told where it went and under which number.
    void printsOnTheDefaultQueue() {
        QCOMPARE(print(), PrintOutcome::Printed);
        QCOMPARE(m_dialogs.asked.size(), 2);
        const QStringList done = jobsOf(*m_server, QStringLiteral("all"));
        QCOMPARE(done.size(), 1);
        QCOMPARE(told().text,
                 QStringLiteral("La liste de vos connexions a été envoyée à l'imprimante « %1 » "
                                "(travail n° %2).")
                     .arg(kDescription, done[0]));
        QCOMPARE(told().title, QStringLiteral("Impression"));
        QCOMPARE(told().icon, Dialogs::Icon::Information);

        QVERIFY(m_server->waitUntilIdle(kQueue));
        const test::ProgramRun text = test::runProgram(
            QStringLiteral(PDFTOTEXT),
            {QStringLiteral("-layout"), m_server->outputFile(kQueue), QStringLiteral("-")},
            QProcessEnvironment::systemEnvironment());
        QCOMPARE(text.status, 0);
        // The lines, each as one line of the page (the spacing within a line is
        // the PDF printout's own test).
        QStringList lines;
        for (const QString& line : text.out.split(QLatin1Char('\n'))) {
            lines << line.simplified();
        }
        for (const QString& line :
             request().history +
                 QStringList{QStringLiteral("Impression du : 05/03/2002 Page : 1/1"),
                             QStringLiteral("TOTAL : 1h17'34 (Mois actuel)")}) {
            QVERIFY2(lines.contains(line.simplified()), qPrintable(text.out));
        }
        QVERIFY(!QFile::exists(m_server->outputFile(QStringLiteral("Autre"))));
    }

    // A queue that refuses jobs: nothing printed, and the user is told why,
    // never that it printed.
    void aRefusedJobIsReported() {
        QVERIFY(m_server->run(QStringLiteral("cupsreject"),
                              {QStringLiteral("-r"), QStringLiteral("maintenance"), kQueue}));
        const QStringList before = jobsOf(*m_server, QStringLiteral("all"));
        QCOMPARE(print(), PrintOutcome::Failed);
        QCOMPARE(m_dialogs.asked.size(), 2);
        QCOMPARE(told().title, QStringLiteral("Pas d'impression possible"));
        QCOMPARE(told().icon, Dialogs::Icon::Critical);
        QVERIFY2(told().text.startsWith(QStringLiteral("L'impression n'a pas pu se faire :\n"
                                                       "L'imprimante « %1 » a refusé le travail (")
                                            .arg(kDescription)),
                 qPrintable(told().text));
        QCOMPARE(jobsOf(*m_server, QStringLiteral("all")), before);
    }

    // A stopped printer takes the job into its queue and keeps it there: the
    // user is warned, with the job's number and the printer's reason.
    void aStoppedPrinterIsReported() {
        QVERIFY(m_server->run(QStringLiteral("cupsdisable"),
                              {QStringLiteral("-r"), QStringLiteral("Bourrage papier"), kQueue}));
        QCOMPARE(print(), PrintOutcome::Printed);
        const QStringList waiting = jobsOf(*m_server, QStringLiteral("not-completed"));
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(told().title, QStringLiteral("Impression"));
        QCOMPARE(told().icon, Dialogs::Icon::Warning);
        QCOMPARE(told().text,
                 QStringLiteral("La liste de vos connexions attend dans la file d'impression de "
                                "« %1 » (travail n° %2) : cette imprimante est arrêtée.\n"
                                "Bourrage papier")
                     .arg(kDescription, waiting[0]));
    }

    // The server goes away between the choice of the printer and the end of
    // the document.
    void aServerGoneIsReported() {
        QCOMPARE(print([this] {
                     auto printer = QtLinePrinter::forDefaultPrinter(documents(), m_clock.now());
                     m_server->stop();
                     return printer;
                 }),
                 PrintOutcome::Failed);
        QCOMPARE(told().icon, Dialogs::Icon::Critical);
        QVERIFY2(told().text.startsWith(QStringLiteral("L'impression n'a pas pu se faire :\n"
                                                       "Le serveur d'impression ne répond pas (")),
                 qPrintable(told().text));
    }
};

HORODIAL_QTEST_MAIN(TestCupsPrint)
#include "test_cups_print.moc"
