/*
 * Tests the print flow by driving printLog with fakes: a FakeDialogs queue answers the
 * confirmation, a fixed FakeClock supplies the date, a factory hands out printers writing into a
 * FakePrintout, and a callback records every busy change in a list. Each test builds a Printing,
 * queues an answer, calls print, then checks the outcome, the boxes asked in order, how many
 * printers were made and ended, and what the printout received. The expected printed text is
 * rebuilt with paginateLog from the same request. That only matches if the flow passes the layout
 * the request's history and totals, the clock's day and the product address unchanged.
 */
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeLinePrinter.h"
#include "log/PrintFlow.h"
#include "log/PrintLayout.h"
#include "shared/Product.h"

#include <gtest/gtest.h>

using namespace horodial;
using test::FakeDialogs;

namespace {

// One history line and three totals lines. The filter texts carry spaces on both sides, and the
// confirmation box must show them trimmed ("Tous", "Mois actuel").
PrintRequest request() {
    PrintRequest r;
    r.history =
        QStringList{QStringLiteral(" 5-03-02  1h05'30  Orange          1,48€  9,73F   Normal")};
    r.totals = QStringList{QStringLiteral("Orange            1h 5'30"), QString(),
                           QStringLiteral("       TOTAL :     1h 5'30")};
    r.planFilterText = QStringLiteral("  Tous  ");
    r.dateFilterText = QStringLiteral(" Mois actuel ");
    return r;
}

// The fakes of one print run, read by the assertions after printLog returns. A fresh one is built
// per test, and per pass in FailuresAreReported, so every counter starts at zero.
struct Printing {
    FakeDialogs dialogs;
    // The clock's day, 5 March 2002, is what becomes "05/03/2002" in the expected layout of
    // YesPrintsTheLaidOutPagesOnce.
    test::FakeClock clock{QDateTime(QDate(2002, 3, 5), QTime(10, 0))};
    test::FakePrintout out;
    // Every value printLog gives its busy callback, in order; {true, false} means busy was set
    // once and cleared once.
    QList<bool> busy;
    // When set, the factory returns nullptr, as when no printer is available.
    bool noPrinter = false;

    PrintOutcome print(const PrintRequest& r) {
        const PrinterFactory factory = [this]() -> std::unique_ptr<LinePrinter> {
            if (noPrinter) {
                // The attempt is still counted in out.made, as for a printer that was really made.
                ++out.made;
                return nullptr;
            }
            // out.factory() returns a factory; calling it makes one printer that writes into out.
            return out.factory()();
        };
        // The fifth argument is the busy callback, which appends each change to busy.
        return printLog(dialogs, clock, factory, r, [this](bool b) { busy << b; });
    }
};

} // namespace

// With nothing to print, the only box is an Ok warning: no confirmation is asked and no printer is
// made.
TEST(PrintFlow, EmptyHistoryIsRefused) {
    Printing run;
    PrintRequest r = request();
    r.history.clear();
    EXPECT_EQ(run.print(r), PrintOutcome::EmptyHistory);
    ASSERT_EQ(run.dialogs.asked.size(), 1);
    EXPECT_EQ(run.dialogs.asked[0].text, QStringLiteral("Aucune connexion à imprimer."));
    EXPECT_EQ(run.dialogs.asked[0].title, QStringLiteral("Pas d'impression possible"));
    EXPECT_EQ(run.dialogs.asked[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(run.dialogs.asked[0].buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(run.out.made, 0);
}

// Answering No leaves busy untouched, so busy is only set after a Yes.
TEST(PrintFlow, NoPrintsNothing) {
    Printing run;
    run.dialogs.queue(Dialogs::Answer::No);
    EXPECT_EQ(run.print(request()), PrintOutcome::Declined);
    ASSERT_EQ(run.dialogs.asked.size(), 1);
    const auto& box = run.dialogs.asked[0];
    // The filter texts appear trimmed: "  Tous  " from request() shows as "Tous".
    EXPECT_EQ(box.text, QStringLiteral("Vous allez imprimer la liste de vos connexions.\n"
                                       "\n"
                                       "          Votre selection : \n"
                                       "             - F.A.I. : Tous\n"
                                       "             - Date : Mois actuel\n"
                                       "\n"
                                       "Confirmer l'impression ?"));
    EXPECT_EQ(box.title, QStringLiteral("Confirmation"));
    EXPECT_EQ(box.icon, Dialogs::Icon::Question);
    EXPECT_EQ(box.buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(run.out.made, 0);
    EXPECT_TRUE(run.busy.isEmpty());
}

// A Yes makes exactly one printer and ends it once, with busy set before and cleared after.
TEST(PrintFlow, YesPrintsTheLaidOutPagesOnce) {
    Printing run;
    run.dialogs.queue(Dialogs::Answer::Yes);
    const PrintRequest r = request();
    EXPECT_EQ(run.print(r), PrintOutcome::Printed);
    EXPECT_EQ(run.out.made, 1);
    EXPECT_EQ(run.out.ended, 1);
    EXPECT_EQ(run.busy, (QList<bool>{true, false}));
    // The print server took the job: the printer and the job's number are told.
    ASSERT_EQ(run.dialogs.asked.size(), 2);
    EXPECT_EQ(run.dialogs.asked[1].text,
              QStringLiteral("La liste de vos connexions a été envoyée à l'imprimante « fake » "
                             "(travail n° 7)."));
    EXPECT_EQ(run.dialogs.asked[1].title, QStringLiteral("Impression"));
    EXPECT_EQ(run.dialogs.asked[1].icon, Dialogs::Icon::Information);

    // The expected text comes from the layout itself, so this test checks what the flow feeds the
    // layout, not the layout's own rules.
    PrintInput in;
    in.history = r.history;
    in.totals = r.totals;
    in.dateText = QStringLiteral("05/03/2002"); // the clock's day, short format
    in.address = product::webAddress();
    QStringList expected;
    for (const PrintPage& page : paginateLog(in)) {
        for (const PrintLine& l : page.lines) {
            expected << l.text;
        }
    }
    // The single history line fits on one page, so no page break shows up among the expected
    // lines.
    EXPECT_EQ(run.out.lines, expected);
}

// When the printer reports that it wrote to a file, the success box ends with a newline and then
// that file's path.
TEST(PrintFlow, ADocumentWrittenToAFileIsNamed) {
    Printing run;
    run.dialogs.queue(Dialogs::Answer::Yes);
    run.out.toFile = true;
    run.out.destination = QStringLiteral("/home/u/Documents/horodial-impression.pdf");
    EXPECT_EQ(run.print(request()), PrintOutcome::Printed);
    ASSERT_EQ(run.dialogs.asked.size(), 2);
    const auto& box = run.dialogs.asked[1];
    EXPECT_EQ(box.title, QStringLiteral("Impression"));
    EXPECT_EQ(box.icon, Dialogs::Icon::Information);
    EXPECT_TRUE(box.text.endsWith(QLatin1Char('\n') + run.out.destination));
}

// A failure of the printer or of the document is told, never taken for a print.
TEST(PrintFlow, FailuresAreReported) {
    // Both failure paths run: the factory gives no printer, or the printer's end returns
    // out.failure. Each must give Failed and a Critical box.
    for (const bool noPrinter : {false, true}) {
        Printing run;
        run.dialogs.queue(Dialogs::Answer::Yes);
        run.noPrinter = noPrinter;
        run.out.failure = QStringLiteral("Le fichier « x.pdf » n'a pas pu être écrit en entier.");
        QList<bool> busyAtBox;
        // onAsk runs at each box, including the confirmation. busyAtBox therefore keeps the last
        // snapshot, taken at the error box, proving busy was already cleared when that box
        // appeared.
        run.dialogs.onAsk = [&] { busyAtBox = run.busy; };
        EXPECT_EQ(run.print(request()), PrintOutcome::Failed);
        ASSERT_EQ(run.dialogs.asked.size(), 2);
        const auto& box = run.dialogs.asked[1];
        EXPECT_EQ(box.title, QStringLiteral("Pas d'impression possible"));
        EXPECT_EQ(box.icon, Dialogs::Icon::Critical);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("L'impression n'a pas pu se faire :\n")));
        EXPECT_TRUE(box.text.endsWith(
            noPrinter ? QStringLiteral("Aucune imprimante n'est disponible.") : run.out.failure));
        EXPECT_EQ(busyAtBox, (QList<bool>{true, false})) << "pointer restored before the box";
    }
}
