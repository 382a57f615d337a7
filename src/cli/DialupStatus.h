#pragma once

#include <QString>
#include <QTextStream>

namespace horodial {

class DialupService;

// The --dialup-status command: prints which back end answers, the phonebook
// entries (sorted as the entry list shows them), the active connection and
// whether a connection is up, then returns 0. An enumeration that fails prints
// "error: NUMBER" in place of its lines. A bad --dialup value (`choice`, empty
// to choose by what the system runs) prints a message on `err` and returns 2.
// Takes no lock and writes no file, so it works beside a running copy.
int dialupStatusMain(const QString& choice, QTextStream& out, QTextStream& err);

// The status block of one service.
void printDialupStatus(DialupService& service, QTextStream& out);

} // namespace horodial
