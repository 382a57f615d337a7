// The printer of the real program, from its printing module: the window's
// libraries hold no print support until the user prints, a printout still
// reaches its PDF, and a missing module is told to the user as a failed print.
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "QtTestMain.h"
#include "app/ModulePrinter.h"
#include "log/PrintFlow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace horodial;

namespace {

// Whether this process has the toolkit's print support loaded.
bool printSupportLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return false;
    }
    return maps.readAll().contains("libQt6PrintSupport.so");
}

PrintRequest request() {
    PrintRequest r;
    r.history = QStringList{QStringLiteral("05/03/02 14h30 à 15h01   31' 0''  Club")};
    r.totals = QStringList{QStringLiteral("       TOTAL :    0h31' 0")};
    return r;
}

} // namespace

class TestModulePrinter : public QObject {
    Q_OBJECT

  private slots:
    void printsThroughTheModuleLoadedOnFirstUse();
    void withoutTheModuleThePrintFailsAndSaysWhy();
};

void TestModulePrinter::printsThroughTheModuleLoadedOnFirstUse() {
    // No print server: the printout goes to a PDF, never to a printer of this machine.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    QVERIFY(!printSupportLoaded());
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Documents"));
    const QDateTime at(QDate(2002, 3, 5), QTime(14, 30, 12));
    test::FakeClock clock(at);
    test::FakeDialogs dialogs;
    const PrinterFactory factory = [&] {
        return defaultPrinterFromModule(folder, at, {HORODIAL_MODULE_FOLDER});
    };
    dialogs.queue(Dialogs::Answer::Yes);
    const PrintOutcome outcome = printLog(dialogs, clock, factory, request());
    QVERIFY(printSupportLoaded());
    QCOMPARE(outcome, PrintOutcome::Printed);
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked[1].title, QStringLiteral("Impression"));
    const QString path =
        QDir(folder).filePath(QStringLiteral("horodial-impression-2002-03-05_14-30-12.pdf"));
    QVERIFY(dialogs.asked[1].text.endsWith(QLatin1Char('\n') + path));
    QProcess text;
    text.start(QStringLiteral(PDFTOTEXT), {path, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    QCOMPARE(text.exitCode(), 0);
    QVERIFY(
        QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("14h30 à 15h01")));
}

void TestModulePrinter::withoutTheModuleThePrintFailsAndSaysWhy() {
    QTemporaryDir empty;
    const QDateTime at(QDate(2002, 3, 5), QTime(14, 30, 12));
    test::FakeClock clock(at);
    test::FakeDialogs dialogs;
    const PrinterFactory factory = [&] {
        return defaultPrinterFromModule(empty.path(), at, {empty.path().toStdString()});
    };
    dialogs.queue(Dialogs::Answer::Yes);
    QCOMPARE(printLog(dialogs, clock, factory, request()), PrintOutcome::Failed);
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked[1].text,
             QStringLiteral("L'impression n'a pas pu se faire :\nLe module libhorodial-print.so "
                            "du programme ne peut pas être chargé :\n  introuvable dans ") +
                 empty.path());
    QVERIFY(QDir(empty.path()).isEmpty());
}

HORODIAL_QTEST_MAIN(TestModulePrinter)

#include "test_module_printer.moc"
