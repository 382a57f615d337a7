/*
 * Turns the log's history and totals lines into fixed-size pages and replays them on a
 * LinePrinter. paginateLog first builds one flat list of body lines, each tagged with its section.
 * It then fills pages of kPrintBodyLines lines, and each page keeps the section of the line that
 * opened it. Once the page count is known, that section picks the page's header. printPages walks
 * the pages in order, sends bold and colour changes only when they change, and leaves the document
 * open.
 */
#include "log/PrintLayout.h"

#include "platform/LinePrinter.h"

#include <vector>

namespace horodial {

namespace {

// Left margin given to every history, totals and column-heading line.
const QString kIndent = QStringLiteral("          ");

// End tags the filler and the footer; headerLines tests only for History, so End pages get the
// same header as Totals pages.
enum class Section { History, Totals, End };

// A body line with the section that decides the header of a page it opens.
struct BodyLine {
    Section section;
    PrintLine line;
};

QString headingText() {
    return kIndent + QStringLiteral("  N°   Date      Durée    F.A.I.         Tarification");
}

// page is 1-based and pages is the total, so the second of three pages shows "2/3". Both branches
// return four lines, so every page's body starts at the same height.
QList<PrintLine> headerLines(Section section, const QString& date, int page, int pages) {
    const QString count = QString::number(page) + QLatin1Char('/') + QString::number(pages);
    const QString head = QStringLiteral("     Impression du : ") + date;
    if (section == Section::History) {
        return {PrintLine{}, PrintLine{head + QStringLiteral("   Page : ") + count}, PrintLine{},
                PrintLine{headingText(), true, false}};
    }
    return {PrintLine{}, PrintLine{head + QStringLiteral(" page ") + count}, PrintLine{},
            PrintLine{}};
}

// Only the first 30 characters are kept. The note is added when characters 7 to 11 read TOTAL; a
// line shorter than 12 characters gives a shorter mid and never matches.
QString totalsLine(const QString& line, const QString& note) {
    QString text = kIndent + line.left(30);
    if (line.mid(7, 5) == QLatin1String("TOTAL")) {
        text += QStringLiteral("  (") + note + QLatin1Char(')');
    }
    return text;
}

} // namespace

QList<PrintPage> paginateLog(const PrintInput& in) {
    std::vector<BodyLine> body;
    // The three extra slots are the empty lines pushed below.
    body.reserve(static_cast<std::size_t>(in.history.size() + in.totals.size()) + 3);
    for (const QString& h : in.history) {
        body.push_back({Section::History, PrintLine{kIndent + h}});
    }
    // The empty line after the history and the separator before the totals.
    body.push_back({Section::History, PrintLine{}});
    // Both blank lines count as History, so a page opened by either still carries the column
    // heading.
    body.push_back({Section::History, PrintLine{}});
    for (const QString& t : in.totals) {
        body.push_back({Section::Totals, PrintLine{totalsLine(t, in.totalNote)}});
    }
    // The closing blank line counts as Totals.
    body.push_back({Section::Totals, PrintLine{}});

    // Pages of body lines; a page is started only when a line needs it, and
    // takes the header of the section that line belongs to.
    std::vector<Section> headers{Section::History};
    // Starts with one empty page under the History header, so the first page has that header even
    // when the history is empty.
    std::vector<QList<PrintLine>> bodies(1);
    auto add = [&](Section section, PrintLine line) {
        // A page opens only when the current one holds exactly kPrintBodyLines lines, so no page
        // is left empty and the new page takes the section of the line that needed it.
        if (bodies.back().size() == kPrintBodyLines) {
            headers.push_back(section);
            bodies.emplace_back();
        }
        bodies.back().append(std::move(line));
    };
    for (BodyLine& b : body) {
        add(b.section, std::move(b.line));
    }
    // Empty lines up to one line short of a full page (on a new page when the
    // last one is full), then the footer.
    while (bodies.back().size() != kPrintBodyLines - 1) {
        add(Section::End, PrintLine{});
    }
    // The footer is pushed 40 spaces right and drawn blue, not bold.
    add(Section::End,
        PrintLine{QString(40, QLatin1Char(' ')) + QStringLiteral("Horodial - ") + in.address, false,
                  true});

    // Counted only after every line is placed, since each header shows the total.
    const int n = static_cast<int>(bodies.size());
    QList<PrintPage> pages;
    pages.reserve(n);
    for (int p = 0; p < n; ++p) {
        const auto i = static_cast<std::size_t>(p);
        PrintPage page;
        page.lines = headerLines(headers[i], in.dateText, p + 1, n);
        // Records where the header ends, which is four lines for both header kinds here.
        page.headerLines = static_cast<int>(page.lines.size());
        page.lines.append(bodies[i]);
        pages.append(std::move(page));
    }
    return pages;
}

// bold and blue start false, so plain lines at the start send nothing. Every page except the first
// is preceded by newPage.
void printPages(LinePrinter& printer, const QList<PrintPage>& pages) {
    constexpr unsigned int kBlack = 0;
    constexpr unsigned int kBlue = 0xFF0000; // Windows BGR: red 0, green 0, blue 255
    printer.setFont(QStringLiteral("courier new"), 12);
    bool bold = false;
    bool blue = false;
    bool first = true;
    for (const PrintPage& page : pages) {
        if (!first) {
            printer.newPage();
        }
        first = false;
        for (const PrintLine& line : page.lines) {
            if (line.bold != bold) {
                bold = line.bold;
                printer.setBold(bold);
            }
            if (line.blue != blue) {
                blue = line.blue;
                printer.setColor(blue ? kBlue : kBlack);
            }
            printer.printLine(line.text);
        }
    }
    // Leaves the printer plain and black whatever the last line was; with paginateLog's blue
    // footer last, the colour reset always runs.
    if (bold) {
        printer.setBold(false);
    }
    if (blue) {
        printer.setColor(kBlack);
    }
}

} // namespace horodial
