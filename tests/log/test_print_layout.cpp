/*
 * Tests paginateLog and printPages against pages built by hand. Each page is a header of
 * headerLines lines followed by a body of exactly kPrintBodyLines lines: indented history, two
 * empty lines, indented totals, one empty line, then empty filler and a blue footer on the last
 * page. Helpers build the two header kinds, indent plain lines, and split a page into header and
 * body. A PrintTo overload lets gtest show PrintLine values readably when a comparison fails.
 */
#include "FakeLinePrinter.h"
#include "log/PrintLayout.h"

#include <gtest/gtest.h>

using namespace horodial;

namespace horodial {
// Readable failures: the text in quotes, then "bold" or "blue" when drawn so.
void PrintTo(const PrintLine& l, std::ostream* os) {
    *os << '"' << l.text.toStdString() << '"' << (l.bold ? " bold" : "") << (l.blue ? " blue" : "");
}
} // namespace horodial

namespace {

// Ten spaces put in front of every history and totals line, including the empty ones in the
// totals.
const QString kIndent = QStringLiteral("          ");
// Drawn bold, and repeated on every page whose header is a history header.
const QString kHeading =
    kIndent + QStringLiteral("  N°   Date      Durée    F.A.I.         Tarification");
// The address part must equal the address input() sets, since the footer is built from
// PrintInput::address.
const QString kFooter = QString(40, QLatin1Char(' ')) + QStringLiteral("Horodial - www.example.fr");

// Gives prefix1 to prefixN, for example h1, h2, h3 for ("h", 3). Because every line differs, a
// line on the wrong page or row fails the comparison.
QStringList numbered(const char* prefix, int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i) {
        out << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i);
    }
    return out;
}

// A fixed date and address so that the headers and footer match the constants above.
PrintInput input(const QStringList& history, const QStringList& totals) {
    PrintInput in;
    in.history = history;
    in.totals = totals;
    in.dateText = QStringLiteral("05/03/2002");
    in.address = QStringLiteral("www.example.fr");
    return in;
}

// Four lines, with "Page :" capitalised and the bold column heading last.
QList<PrintLine> historyHeader(int page, int pages) {
    return {
        PrintLine{},
        PrintLine{
            QStringLiteral("     Impression du : 05/03/2002   Page : %1/%2").arg(page).arg(pages)},
        PrintLine{}, PrintLine{kHeading, true, false}};
}

// Also four lines, but with a lower-case " page " and no colon, and an empty line where the
// heading would be.
QList<PrintLine> totalsHeader(int page, int pages) {
    return {PrintLine{},
            PrintLine{
                QStringLiteral("     Impression du : 05/03/2002 page %1/%2").arg(page).arg(pages)},
            PrintLine{}, PrintLine{}};
}

QList<PrintLine> plain(const QStringList& texts) {
    QList<PrintLine> out;
    for (const QString& t : texts) {
        out << PrintLine{t};
    }
    return out;
}

QStringList indented(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) {
        out << kIndent + l;
    }
    return out;
}

// Everything after the layout's own headerLines count.
QList<PrintLine> body(const QList<PrintPage>& pages, int p) {
    const PrintPage& page = pages[p];
    return page.lines.mid(page.headerLines);
}

QList<PrintLine> header(const QList<PrintPage>& pages, int p) {
    return pages[p].lines.first(pages[p].headerLines);
}

// Empty lines up to 54 body lines, then the blue footer.
QList<PrintLine> fillAndFooter(int used) {
    // Returns kPrintBodyLines - 1 - used empty lines plus the footer, so that used + filler + 1
    // fills the body; in OnePage, used is 21, which gives 33 empty lines and then the footer.
    QList<PrintLine> out(kPrintBodyLines - 1 - used);
    out << PrintLine{kFooter, false, true};
    return out;
}

} // namespace

// The body holds 10 history lines, 2 separator lines, 8 totals and 1 empty line, which makes the
// 21 lines passed to fillAndFooter.
TEST(PrintLayout, OnePage) {
    const QStringList history = numbered(" 1-03-02  0h12'00  Orange ", 10);
    const QStringList totals = numbered("Orange           1h", 8);
    const QList<PrintPage> pages = paginateLog(input(history, totals));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(header(pages, 0), historyHeader(1, 1));

    QList<PrintLine> expected = plain(indented(history));
    expected << PrintLine{} << PrintLine{};
    expected << plain(indented(totals)) << PrintLine{};
    expected << fillAndFooter(10 + 2 + 8 + 1);
    EXPECT_EQ(body(pages, 0), expected);
    EXPECT_EQ(body(pages, 0).size(), kPrintBodyLines);
}

// The first page takes 55 history lines and has no filler or footer; only the last page gets them.
// The second page starts with the 5 remaining lines, again under a history header.
TEST(PrintLayout, HistoryGoesOnWithHeaderAndHeading) {
    const QStringList history = numbered("h", 60);
    const QStringList totals = numbered("t", 3);
    const QList<PrintPage> pages = paginateLog(input(history, totals));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(header(pages, 0), historyHeader(1, 2));
    EXPECT_EQ(body(pages, 0), plain(indented(history.first(55))));
    EXPECT_EQ(header(pages, 1), historyHeader(2, 2));
    QList<PrintLine> expected = plain(indented(history.mid(55)));
    expected << PrintLine{} << PrintLine{} << plain(indented(totals)) << PrintLine{};
    expected << fillAndFooter(5 + 2 + 3 + 1);
    EXPECT_EQ(body(pages, 1), expected);
}

// Where the next line is a totals line (or the end), the new page has the lower
// case " page " header, two empty lines and no column heading.
TEST(PrintLayout, BreaksByTheSectionThatGoesOn) {
    // bodyOfLast counts the lines on page 2 before its filler, including any empty separator
    // lines.
    struct Case {
        const char* name;
        int history;
        int totals;
        int pages;
        bool secondIsHistory;
        int bodyOfLast; // body lines of the last page before the filler
    };
    // Worked counts against 55 body lines. 53 + 2 fills page 1, so page 2 holds 2 totals + 1 empty
    // = 3. 54 + 1 separator leaves the second separator to open page 2. 44 + 2 + 8 + 1 = 55 leaves
    // no room for the footer, so page 2 holds only filler and footer. 43 + 2 + 8 + 1 = 54 puts the
    // footer 55th on one page.
    const Case cases[] = {
        {"totals spill", 50, 8, 2, false, 6}, // 50 + 2 + 3 fill page 1
        {"break after the separator", 53, 2, 2, false, 3},
        {"break between the two empty lines", 54, 2, 2, true, 1 + 2 + 1},
        {"page full before the footer", 44, 8, 2, false, 0},
        {"footer as the 55th line", 43, 8, 1, true, 54},
    };
    for (const Case& c : cases) {
        const QList<PrintPage> pages =
            paginateLog(input(numbered("h", c.history), numbered("t", c.totals)));
        ASSERT_EQ(pages.size(), c.pages) << c.name;
        for (int p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(body(pages, p).size(), kPrintBodyLines) << c.name << " page " << p;
        }
        // A single page has no second header or last-page body to check.
        if (c.pages == 1) {
            continue;
        }
        EXPECT_EQ(header(pages, 1), c.secondIsHistory ? historyHeader(2, 2) : totalsHeader(2, 2))
            << c.name;
        const QList<PrintLine> last = body(pages, 1);
        // The last page must switch to filler and footer right after its bodyOfLast content lines.
        EXPECT_EQ(last.mid(c.bodyOfLast), fillAndFooter(c.bodyOfLast)) << c.name;
    }
}

// Totals lines are cut at 30 characters, as the long name line shows. The TOTAL lines instead get
// "  (note)" appended and appear at their full length.
TEST(PrintLayout, TotalsCutAndTotalLine) {
    const QStringList totals{
        QStringLiteral("Coût :  12,34€  80,94F "),
        QString(),
        QStringLiteral("Un F.A.I. au nom long    123h45'06 - 20h  Actif "),
        QString(),
        QStringLiteral("       TOTAL :  123h45'06"),
        QStringLiteral("       TOTAL : ---"),
    };
    // A single history line, so the totals start at body row 3, after two empty lines.
    PrintInput in = input({QStringLiteral("Pas de connexion")}, totals);
    in.totalNote = QStringLiteral("Mois actuel");
    const QList<PrintLine> b = body(paginateLog(in), 0);
    const QStringList expected{
        kIndent + QStringLiteral("Pas de connexion"),
        QString(),
        QString(),
        kIndent + QStringLiteral("Coût :  12,34€  80,94F "),
        kIndent, // an empty line of the list is indented as any other
        kIndent + QStringLiteral("Un F.A.I. au nom long    123h4"),
        kIndent,
        kIndent + QStringLiteral("       TOTAL :  123h45'06  (Mois actuel)"),
        kIndent + QStringLiteral("       TOTAL : ---  (Mois actuel)"),
        QString(),
    };
    EXPECT_EQ(b.first(expected.size()), plain(expected));

    // An empty note still leaves its parentheses: "()".
    in.totalNote.clear();
    EXPECT_EQ(body(paginateLog(in), 0)[7].text,
              kIndent + QStringLiteral("       TOTAL :  123h45'06  ()"));
}

// The printer gets the pages in order, a new page between two, the fixed-pitch
// font at 12 points, the headings in bold, the footer in blue, and ends in plain
// black.
TEST(PrintLayout, PrintsThePagesInOrder) {
    // 60 history lines give two pages, so one page marker is expected between them.
    const QList<PrintPage> pages = paginateLog(input(numbered("h", 60), numbered("t", 2)));
    test::FakePrintout out;
    test::FakeLinePrinter printer(out);
    printPages(printer, pages);
    QStringList expected;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            expected << QStringLiteral("<page>");
        }
        for (const PrintLine& l : pages[p].lines) {
            expected << l.text;
        }
    }
    EXPECT_EQ(out.lines, expected);
    EXPECT_EQ(out.fontFamily, QStringLiteral("courier new"));
    EXPECT_EQ(out.fontSize, 12);
    // Once per page, since both pages start with a history header.
    EXPECT_EQ(out.bold, (QStringList{kHeading, kHeading}));
    ASSERT_EQ(out.coloured.size(), 1);
    EXPECT_EQ(out.coloured[0].first, 0xFF0000u); // blue as a Windows BGR value
    EXPECT_EQ(out.coloured[0].second, kFooter);
    // After the last line, bold is off and the colour is back to 0.
    EXPECT_FALSE(out.boldNow);
    EXPECT_EQ(out.colorNow, 0u);
    // printPages never ends the document; printLog or the caller does that with endDocument.
    EXPECT_EQ(out.ended, 0);
}
