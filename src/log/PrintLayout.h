#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace horodial {

class LinePrinter;

// One printed line: its text and how it is drawn.
struct PrintLine {
    QString text;
    bool bold = false;
    bool blue = false;

    bool operator==(const PrintLine&) const = default;
};

// A printed page: its header lines, then its body lines.
struct PrintPage {
    QList<PrintLine> lines;
    int headerLines = 0;
};

// What the printout of the log is made of.
struct PrintInput {
    QStringList history; // the history list as displayed
    QStringList totals;  // the totals list as displayed
    QString dateText;    // the date of printing, short format
    QString totalNote;   // the text between the parentheses of the TOTAL lines
    QString address;     // the web address of the footer
};

// Body lines on a page; the last page ends with empty lines up to one less,
// then the footer.
inline constexpr int kPrintBodyLines = 55;

// Lays the log out in pages: the history lines, two empty lines, the totals
// (cut to 30 characters), one empty line, the filler and the blue footer. The
// first page and every page that goes on with the history carry the header
// "Page : p/N" and the bold column heading; a page that goes on with the totals
// or the footer carries " page p/N" and two empty lines instead.
QList<PrintPage> paginateLog(const PrintInput& in);

// Draws the pages on a printer in its fixed-pitch font at 12 points; the
// document is left open for the caller to end.
void printPages(LinePrinter& printer, const QList<PrintPage>& pages);

} // namespace horodial
