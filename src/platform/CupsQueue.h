#pragma once

#include "platform/LinePrinter.h"

#include <QString>

namespace horodial {

// A print queue of the system's print server (CUPS), to which a finished PDF
// document is handed as one job. The server's answer is kept: the job's number
// when it took the job, otherwise why not, so that a refused job is never
// taken for a printed one.
class CupsQueue {
  public:
    // What the server answered to a job.
    enum class Failure { None, Refused, Unreachable };
    struct Submission {
        Failure failure = Failure::None; // the server refused the job, or did not answer
        QString serverText;              // the server's or the system's own words on it
        PrintJob job;                    // the job the server took
    };

    // name: the queue as the toolkit names it ("queue" or "queue/instance").
    explicit CupsQueue(QString name);

    // Sends the PDF file as one job named title, on paper of that size (its
    // PostScript-style key, "A4", "Letter"); the user's own options for the
    // queue go with it.
    Submission submit(const QString& pdfPath, const QString& title, const QString& media) const;

  private:
    QString m_queue;
    QString m_instance;
};

} // namespace horodial
