#pragma once

#include "platform/LinePrinter.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <memory>

namespace horodial {

// A line printer over QPrinter: the system's default printer, or a PDF file.
// For a printer the pages are made as a PDF in a temporary file, which the
// print server takes as one job once the document ends: its answer (the job's
// number, or why it refused the job) is what the user is told.
// Lines go down the page at the font's line spacing, packed closer where
// needed so that at least kLinesPerPage lines fit on a page; a line that finds
// no room left starts a new page. Any failure is kept and given back by
// endDocument; nothing is drawn after one.
class QtLinePrinter final : public LinePrinter {
  public:
    static constexpr int kLinesPerPage = 60;

    // The default printer; where the system has none, a PDF in pdfFolder
    // named after the date and time of printing.
    static std::unique_ptr<QtLinePrinter> forDefaultPrinter(const QString& pdfFolder,
                                                            const QDateTime& now);
    // A PDF file at that path (A4).
    static std::unique_ptr<QtLinePrinter> toPdf(const QString& path);
    // The file name of a printout made at that moment.
    static QString pdfFileName(const QDateTime& now);

    ~QtLinePrinter() override;

    void setFont(const QString& family, double pointSize) override;
    void setBold(bool bold) override;
    void setColor(unsigned int bgr) override;
    void printLine(const QString& text) override;
    void newPage() override;
    QString endDocument() override;
    QString destination() const override { return m_destination; }
    bool toFile() const override { return m_toFile; }
    PrintJob job() const override { return m_job; }

  private:
    QtLinePrinter();
    bool ensureStarted();
    void applyFont();
    void fail(const QString& what);

    QPrinter m_printer;
    QPainter m_painter;
    QFont m_font;
    QColor m_color = Qt::black;
    QString m_destination;
    QString m_queue; // the print server's queue; empty for a PDF file
    std::unique_ptr<QTemporaryFile> m_spool;
    PrintJob m_job;
    QString m_error;
    QString m_setupError; // a failure known before the document starts
    bool m_toFile = false;
    bool m_started = false;
    bool m_ended = false;
    double m_y = 0;
    double m_lineStep = 0;
    double m_ascent = 0;
    double m_pageHeight = 0;
};

} // namespace horodial
