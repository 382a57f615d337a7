#pragma once

#include <QString>

namespace horodial {

// What the print server said of a document it took, once the document ended.
struct PrintJob {
    int number = 0;       // the server's number for the job; 0 when it went to no server
    bool waiting = false; // the printer is stopped: the job waits in its queue
    QString reason;       // what the printer says of its state, when it says something
};

// A line printer: font, lines of text, bold, colour, pages.
class LinePrinter {
  public:
    virtual ~LinePrinter() = default;
    virtual void setFont(const QString& family, double pointSize) = 0;
    virtual void setBold(bool bold) = 0;
    // Windows BGR colour value (blue in the high byte, red in the low byte).
    virtual void setColor(unsigned int bgr) = 0;
    virtual void printLine(const QString& text) = 0;
    virtual void newPage() = 0;
    // Finishes the document. Returns an empty text on success, otherwise what went wrong.
    virtual QString endDocument() = 0;
    // Where the document went (a printer's name or a PDF file), for telling the user.
    virtual QString destination() const = 0;
    // True when the document goes to a file instead of a printer, so that the
    // user is told where to find it.
    virtual bool toFile() const = 0;
    // After an endDocument that succeeded on a printer: the job in its queue.
    virtual PrintJob job() const = 0;
};

} // namespace horodial
