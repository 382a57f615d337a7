#include "platform/CupsQueue.h"

#include <QFile>

#include <cups/cups.h>

namespace horodial {

namespace {

// The queue's destination with the user's options for it; freed when it goes.
class Destination {
  public:
    Destination(const QByteArray& queue, const QByteArray& instance)
        : m_dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                  instance.isEmpty() ? nullptr : instance.constData())) {}
    ~Destination() {
        if (m_dest != nullptr) {
            cupsFreeDests(1, m_dest);
        }
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // A copy of its options, for a job, as the server's own printing command
    // passes them.
    int copyOptions(cups_option_t** options) const {
        int count = 0;
        if (m_dest != nullptr) {
            for (int i = 0; i < m_dest->num_options; ++i) {
                count = cupsAddOption(m_dest->options[i].name, m_dest->options[i].value, count,
                                      options);
            }
        }
        return count;
    }

  private:
    cups_dest_t* m_dest;
};

// Whether the print server takes a connection at all: a job it did not take
// was refused by it, or never reached it.
bool serverAnswers() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (http == nullptr) {
        return false;
    }
    httpClose(http);
    return true;
}

// What the server says of a printer's state.
struct PrinterState {
    bool stopped = false;
    QString message;
};

PrinterState printerState(const QByteArray& queue) {
    PrinterState state;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  wanted);
    // The request is freed by the call.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (response == nullptr) {
        return state;
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
        state.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    }
    ippDelete(response);
    return state;
}

} // namespace

CupsQueue::CupsQueue(QString name) {
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    m_queue = slash < 0 ? name : name.left(slash);
    m_instance = slash < 0 ? QString() : name.mid(slash + 1);
}

CupsQueue::Submission CupsQueue::submit(const QString& pdfPath, const QString& title,
                                        const QString& media) const {
    Submission out;
    const QByteArray queue = m_queue.toUtf8();
    cups_option_t* options = nullptr;
    int count = Destination(queue, m_instance.toUtf8()).copyOptions(&options);
    if (!media.isEmpty()) {
        count = cupsAddOption("media", media.toUtf8().constData(), count, &options);
    }
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(pdfPath).constData(),
                       title.toUtf8().constData(), count, options);
    const QString serverText = QString::fromUtf8(cupsLastErrorString());
    cupsFreeOptions(count, options);
    if (job <= 0) {
        out.failure = serverAnswers() ? Failure::Refused : Failure::Unreachable;
        out.serverText = serverText;
        return out;
    }
    out.job.number = job;
    // The job is in the queue; a stopped printer keeps it there until someone
    // starts the printer again.
    const PrinterState state = printerState(queue);
    out.job.waiting = state.stopped;
    out.job.reason = state.message;
    return out;
}

} // namespace horodial
