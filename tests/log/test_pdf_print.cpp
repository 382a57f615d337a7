#include "FakeClock.h"
#include "FakeDialogs.h"
#include "ProgramProcess.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "log/PrintFlow.h"
#include "log/PrintLayout.h"
#include "platform/QtLinePrinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace horodial;

namespace {

// What pdftotext printed; empty when it failed.
QString run(const QStringList& args) {
    const test::ProgramRun pdftotext =
        test::runProgram(QStringLiteral(PDFTOTEXT), args, QProcessEnvironment::systemEnvironment());
    return pdftotext.status == 0 ? pdftotext.out : QString();
}

QString rightTrimmed(QString s) {
    while (s.endsWith(QLatin1Char(' '))) {
        s.chop(1);
    }
    return s;
}

int indent(const QString& s) {
    int n = 0;
    while (n < s.size() && s[n] == QLatin1Char(' ')) {
        ++n;
    }
    return n;
}

// What pdftotext reads in a PDF of one fixed-pitch font: for each page, its
// lines that hold text, and the height of each of them on the page.
struct PdfText {
    QList<QStringList> lines;
    QList<QList<double>> tops;
};

PdfText readPdf(const QString& path) {
    PdfText out;
    // Words with their boxes: the character width and the height of each line.
    const QStringList rows = run({QStringLiteral("-tsv"), path, QStringLiteral("-")})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    double advance = 0;
    int longest = 0;
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char('\t'));
        if (f.size() < 12 || f[0] != QLatin1String("5")) {
            continue;
        }
        const int page = f[1].toInt();
        const double top = f[7].toDouble();
        while (out.tops.size() < page) {
            out.tops.append(QList<double>());
        }
        QList<double>& tops = out.tops[page - 1];
        if (tops.isEmpty() || top > tops.last() + 1) {
            tops.append(top);
        }
        if (f[11].size() > longest) {
            longest = static_cast<int>(f[11].size());
            advance = f[8].toDouble() / longest;
        }
    }
    // The text laid out on a grid of that character width, so that every space
    // of a line is kept.
    QStringList pages = run({QStringLiteral("-layout"), QStringLiteral("-fixed"),
                             QString::number(advance, 'f', 4), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    for (const QString& page : pages) {
        QStringList lines;
        for (const QString& l : page.split(QLatin1Char('\n'))) {
            if (!l.trimmed().isEmpty()) {
                lines << rightTrimmed(l);
            }
        }
        out.lines.append(lines);
    }
    return out;
}

QStringList history(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out << QStringLiteral("%1-03-02  1h%2'30  Orange          1,48€  9,73F   Normal")
                   .arg(i % 28 + 1, 2)
                   .arg(i % 60, 2);
    }
    return out;
}

} // namespace

class TestPdfPrint : public QObject {
    Q_OBJECT

  private slots:
    void pdfHoldsThePaginatedLines();
    void withoutPrinterTheUserIsToldWhere();
    void failuresAreGivenBack();
};

// Every page of the PDF reads as the page the layout made, line for line.
void TestPdfPrint::pdfHoldsThePaginatedLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.pdf"));
    PrintInput in;
    in.history = history(60);
    in.totals = QStringList{QStringLiteral("Coût :  88,80€ 582,48F "), QString(),
                            QStringLiteral("Orange          123h45'06 - 20h  Actif "), QString(),
                            QStringLiteral("       TOTAL :  123h45'06")};
    in.dateText = QStringLiteral("05/03/2002");
    in.address = QStringLiteral("www.horodial.example");
    const QList<PrintPage> pages = paginateLog(in);
    QCOMPARE(pages.size(), 2);

    auto printer = QtLinePrinter::toPdf(path);
    printPages(*printer, pages);
    QCOMPARE(printer->endDocument(), QString());
    QVERIFY(printer->toFile());
    QCOMPARE(printer->destination(), path);

    const PdfText pdf = readPdf(path);
    QCOMPARE(pdf.lines.size(), pages.size());
    QCOMPARE(pdf.tops.size(), pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        // The lines of the page that hold text, and their rows on the page.
        QStringList want;
        QList<int> rows;
        for (int i = 0; i < pages[p].lines.size(); ++i) {
            const QString& t = pages[p].lines[i].text;
            if (!t.trimmed().isEmpty()) {
                want << rightTrimmed(t);
                rows << i;
            }
        }
        // The page's left margin adds the same columns to every line.
        QStringList got = pdf.lines[p];
        QCOMPARE(got.size(), want.size());
        const int margin = indent(got[0]) - indent(want[0]);
        QVERIFY(margin >= 0);
        for (QString& l : got) {
            QVERIFY(indent(l) >= margin);
            l.remove(0, margin);
        }
        QCOMPARE(got, want);

        // Each line at its row: the heights step evenly from the first line to the last.
        const QList<double>& tops = pdf.tops[p];
        QCOMPARE(tops.size(), rows.size());
        const double step = (tops.last() - tops.first()) / (rows.last() - rows.first());
        QVERIFY(step > 10 && step < 15); // points, for a 12-point font
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY(qAbs(tops[i] - tops.first() - step * (rows[i] - rows.first())) < 0.5);
        }
    }
}

void TestPdfPrint::withoutPrinterTheUserIsToldWhere() {
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        QSKIP("this machine has a default printer");
    }
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Documents"));
    const QDateTime at(QDate(2002, 3, 5), QTime(14, 30, 12));
    test::FakeClock clock(at);
    test::FakeDialogs dialogs;
    PrintRequest r;
    r.history = history(3);
    r.totals = QStringList{QStringLiteral("       TOTAL :    3h 1'30")};
    const PrinterFactory factory = [&] { return QtLinePrinter::forDefaultPrinter(folder, at); };
    dialogs.queue(Dialogs::Answer::Yes);
    QCOMPARE(printLog(dialogs, clock, factory, r), PrintOutcome::Printed);

    const QString path =
        QDir(folder).filePath(QStringLiteral("horodial-impression-2002-03-05_14-30-12.pdf"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(dialogs.asked.size(), 2);
    QCOMPARE(dialogs.asked[1].title, QStringLiteral("Impression"));
    QVERIFY(dialogs.asked[1].text.endsWith(QLatin1Char('\n') + path));

    // A second printout in the same second does not replace the first.
    dialogs.queue(Dialogs::Answer::Yes);
    QCOMPARE(printLog(dialogs, clock, factory, r), PrintOutcome::Printed);
    QVERIFY(dialogs.asked.last().text.endsWith(QStringLiteral("-2.pdf")));
}

void TestPdfPrint::failuresAreGivenBack() {
    QTemporaryDir dir;
    PrintInput in;
    in.history = history(200);
    const QList<PrintPage> pages = paginateLog(in);

    // The documents folder cannot be made: a file stands in its place.
    QFile blocker(dir.filePath(QStringLiteral("Documents")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    if (QPrinterInfo::defaultPrinter().isNull()) {
        auto printer = QtLinePrinter::forDefaultPrinter(
            blocker.fileName(), QDateTime(QDate(2002, 3, 5), QTime(14, 30, 12)));
        printPages(*printer, pages);
        QVERIFY(!printer->endDocument().isEmpty());
    }

    // A PDF that cannot be created.
    {
        auto printer = QtLinePrinter::toPdf(blocker.fileName() + QStringLiteral("/x.pdf"));
        printPages(*printer, pages);
        QVERIFY(!printer->endDocument().isEmpty());
    }

    // A disk that fills up while the document is written.
    {
        const QString path = dir.filePath(QStringLiteral("full.pdf"));
        auto printer = QtLinePrinter::toPdf(path);
        QString error;
        {
            test::FileSizeLimit limit(4096);
            printPages(*printer, pages);
            error = printer->endDocument();
        }
        QVERIFY2(!error.isEmpty(), qPrintable(QString::number(QFileInfo(path).size())));
    }
}

HORODIAL_QTEST_MAIN(TestPdfPrint)

#include "test_pdf_print.moc"
