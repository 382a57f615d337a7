/*
 * Draws lines of text onto QPrinter pages. The result is either a PDF at a chosen path or a
 * temporary PDF that goes to the print server's queue when the document ends. The factories set
 * the destination and any error known in advance. Drawing starts on the first printLine, newPage
 * or endDocument, through ensureStarted. fail keeps the first error, after which nothing more is
 * drawn.
 */
#include "platform/QtLinePrinter.h"

#include "platform/CupsQueue.h"
#include "platform/Fonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinterInfo>

#include <algorithm>

namespace horodial {

namespace {

// Windows layouts name "Courier New" for their fixed-pitch text: it becomes the
// system's fixed-pitch face.
bool isFixedPitchName(const QString& family) {
    // An empty family also takes the fixed-pitch face.
    return family.isEmpty() ||
           family.compare(QLatin1String("courier new"), Qt::CaseInsensitive) == 0;
}

// A complete PDF ends with its end-of-file marker; a file cut short by a full
// disk does not.
bool pdfIsComplete(const QString& path) {
    QFile f(path);
    // A file that cannot be opened, or is under 16 bytes, counts as incomplete.
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16) {
        return false;
    }
    // Only the last 16 bytes are searched, so a line end after the marker still passes.
    f.seek(f.size() - 16);
    return f.read(16).contains("%%EOF");
}

} // namespace

QtLinePrinter::QtLinePrinter() : m_printer(QPrinter::HighResolution), m_font(fixedPitchFont(12)) {
    m_printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QtLinePrinter::~QtLinePrinter() {
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

QString QtLinePrinter::pdfFileName(const QDateTime& now) {
    return QStringLiteral("horodial-impression-") +
           now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".pdf");
}

std::unique_ptr<QtLinePrinter> QtLinePrinter::toPdf(const QString& path) {
    std::unique_ptr<QtLinePrinter> p(new QtLinePrinter());
    p->m_printer.setOutputFormat(QPrinter::PdfFormat);
    p->m_printer.setPageSize(QPageSize(QPageSize::A4));
    p->m_printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    p->m_printer.setOutputFileName(path);
    p->m_printer.setCreator(QStringLiteral("Horodial"));
    p->m_printer.setDocName(QStringLiteral("Horodial"));
    p->m_destination = path;
    p->m_toFile = true;
    return p;
}

std::unique_ptr<QtLinePrinter> QtLinePrinter::forDefaultPrinter(const QString& pdfFolder,
                                                                const QDateTime& now) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        std::unique_ptr<QtLinePrinter> p(new QtLinePrinter());
        p->m_queue = info.printerName();
        // The description is the name the user sees. The queue name is kept apart for the
        // submission.
        p->m_destination = info.description().isEmpty() ? info.printerName() : info.description();
        // The pages on the printer's paper, into the file the server is given.
        const QPageSize paper = info.defaultPageSize();
        p->m_printer.setOutputFormat(QPrinter::PdfFormat);
        p->m_printer.setPageSize(paper.isValid() ? paper : QPageSize(QPageSize::A4));
        p->m_printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        p->m_printer.setCreator(QStringLiteral("Horodial"));
        p->m_printer.setDocName(QStringLiteral("Horodial"));
        // Opening and closing the file only creates it and fixes its name; it goes when m_spool is
        // destroyed.
        p->m_spool = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                      QStringLiteral("/horodial-XXXXXX.pdf"));
        if (p->m_spool->open()) {
            p->m_spool->close();
            p->m_printer.setOutputFileName(p->m_spool->fileName());
        } else {
            // The error is kept, not returned, so the caller still gets a printer, and the first
            // drawing call reports the error.
            p->m_setupError =
                QStringLiteral("Le fichier temporaire de l'impression n'a pas pu être créé (%1).")
                    .arg(p->m_spool->errorString());
        }
        return p;
    }
    // No printer: a PDF in the folder, never over an earlier printout.
    QDir dir(pdfFolder);
    QString folderError;
    // A folder that cannot be made still yields a path; the error surfaces when drawing starts.
    if (!dir.mkpath(QStringLiteral("."))) {
        folderError = QStringLiteral("Le dossier « %1 » n'a pas pu être créé.")
                          .arg(QDir::toNativeSeparators(pdfFolder));
    }
    const QString base = pdfFileName(now);
    QString path = dir.filePath(base);
    // If "name.pdf" exists, "name-2.pdf" is tried next, then "name-3.pdf", and so on. chopped(4)
    // drops ".pdf".
    for (int k = 2; QFileInfo::exists(path); ++k) {
        path = dir.filePath(base.chopped(4) + QStringLiteral("-%1.pdf").arg(k));
    }
    auto p = toPdf(path);
    p->m_setupError = folderError;
    return p;
}

// Later failures leave the first one in place, and endDocument returns it.
void QtLinePrinter::fail(const QString& what) {
    if (m_error.isEmpty()) {
        m_error = what;
    }
}

bool QtLinePrinter::ensureStarted() {
    // After a failure or the end, a failed begin is not retried on each line.
    if (!m_error.isEmpty() || m_ended) {
        return false;
    }
    if (m_started) {
        return true;
    }
    if (!m_setupError.isEmpty()) {
        fail(m_setupError);
        return false;
    }
    if (!m_painter.begin(&m_printer)) {
        fail(m_toFile ? QStringLiteral("Le fichier « %1 » n'a pas pu être créé.")
                            .arg(QDir::toNativeSeparators(m_destination))
                      : QStringLiteral("L'imprimante « %1 » n'a pas pu être ouverte.")
                            .arg(m_destination));
        return false;
    }
    m_started = true;
    m_y = 0;
    // Device pixels at the printer's resolution, the unit of m_y and m_lineStep.
    m_pageHeight = m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height();
    applyFont();
    m_painter.setPen(m_color);
    return true;
}

// Before the painter starts the font is only stored, and ensureStarted applies it.
void QtLinePrinter::applyFont() {
    if (!m_started) {
        return;
    }
    m_painter.setFont(m_font);
    const QFontMetricsF fm(m_painter.font(), &m_printer);
    m_ascent = fm.ascent();
    // For a page 12000 pixels high the step is at most 200, so a line spacing of 250 is packed to
    // 200 and 60 lines fit.
    m_lineStep = std::min(fm.lineSpacing(), m_pageHeight / kLinesPerPage);
}

void QtLinePrinter::setFont(const QString& family, double pointSize) {
    // Bold is kept across a change of family or size.
    const bool bold = m_font.bold();
    if (isFixedPitchName(family)) {
        m_font = fixedPitchFont(pointSize);
    } else {
        m_font = QFont(family);
        m_font.setPointSizeF(pointSize);
    }
    m_font.setBold(bold);
    applyFont();
}

void QtLinePrinter::setBold(bool bold) {
    m_font.setBold(bold);
    applyFont();
}

void QtLinePrinter::setColor(unsigned int bgr) {
    // 0x0000FF gives red 255; 0xFF0000 gives blue 255.
    m_color = QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                     static_cast<int>((bgr >> 16) & 0xFF));
    if (m_started) {
        m_painter.setPen(m_color);
    }
}

void QtLinePrinter::printLine(const QString& text) {
    if (!ensureStarted()) {
        return;
    }
    // The half-pixel slack keeps on the page the line that fills it up to rounding, such as the
    // 60th line at the packed step.
    if (m_y + m_lineStep > m_pageHeight + 0.5) {
        newPage();
        if (!m_error.isEmpty()) {
            return;
        }
    }
    // Text is drawn at its baseline, one ascent below m_y. An empty line draws nothing but still
    // takes its step.
    if (!text.isEmpty()) {
        m_painter.drawText(QPointF(0, m_y + m_ascent), text);
    }
    m_y += m_lineStep;
}

void QtLinePrinter::newPage() {
    if (!ensureStarted()) {
        return;
    }
    if (!m_printer.newPage()) {
        fail(QStringLiteral("La page suivante n'a pas pu être commencée."));
        return;
    }
    m_y = 0;
}

QString QtLinePrinter::endDocument() {
    // A document with no line still starts, so that setup and opening failures are reported.
    if (ensureStarted()) {
        if (!m_painter.end()) {
            fail(QStringLiteral("Le document n'a pas pu être terminé."));
        } else if (m_printer.printerState() == QPrinter::Error) {
            fail(QStringLiteral("L'imprimante « %1 » a signalé une erreur.").arg(m_destination));
        } else if (m_toFile && !pdfIsComplete(m_destination)) {
            fail(QStringLiteral("Le fichier « %1 » n'a pas pu être écrit en entier.")
                     .arg(QDir::toNativeSeparators(m_destination)));
        } else if (!m_toFile && !pdfIsComplete(m_spool->fileName())) {
            fail(QStringLiteral("Le document pour l'imprimante « %1 » n'a pas pu être écrit en "
                                "entier dans le dossier temporaire.")
                     .arg(m_destination));
        } else if (!m_toFile) {
            // The page size's key names the paper for the server.
            const CupsQueue::Submission sent =
                CupsQueue(m_queue).submit(m_spool->fileName(), QStringLiteral("Horodial"),
                                          m_printer.pageLayout().pageSize().key());
            switch (sent.failure) {
            case CupsQueue::Failure::None:
                m_job = sent.job;
                break;
            case CupsQueue::Failure::Refused:
                fail(QStringLiteral("L'imprimante « %1 » a refusé le travail (%2).")
                         .arg(m_destination, sent.serverText));
                break;
            case CupsQueue::Failure::Unreachable:
                fail(QStringLiteral("Le serveur d'impression ne répond pas (%1).")
                         .arg(sent.serverText));
                break;
            }
        }
    }
    // Setting m_ended first stops any later drawing. The painter is also closed on the failure
    // paths that left it active.
    m_ended = true;
    if (m_painter.isActive()) {
        m_painter.end();
    }
    // Empty on success. A second call sends nothing and returns the same text.
    return m_error;
}

} // namespace horodial
