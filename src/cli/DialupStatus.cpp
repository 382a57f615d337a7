/*
 * Prints, as plain text, one dial-up service's back end, its phonebook entries with each one's
 * reason, the active connection and whether it is connected. dialupStatusMain builds the service
 * for the --dialup choice and applies the user's followed connections, then hands it to
 * printDialupStatus. Every name from the system goes through printable first.
 */
#include "cli/DialupStatus.h"

#include "assoc/FollowedChoice.h"
#include "assoc/SortedEntryNames.h"
#include "platform/DialupService.h"
#include "platform/dialup/DialupFactory.h"

namespace horodial {

namespace {

// One line per name: control characters (a line break in a profile name)
// would otherwise forge lines of their own.
QString printable(QString name) {
    // Each UTF-16 unit below 0x20 or equal to 0x7f becomes '?', so "Home\nWork" prints as
    // "Home?Work" on one line.
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = QLatin1Char('?');
        }
    }
    return name;
}

} // namespace

void printDialupStatus(DialupService& service, QTextStream& out) {
    out << "backend: " << service.backendName() << '\n';
    const DialupService::Entries entries = service.entries();
    // A failed listing prints its error number instead of the count and entry lines, and the
    // active connection is still asked for below.
    if (entries.error != 0) {
        out << "error: " << entries.error << '\n';
    } else {
        out << "entries: " << entries.names.size() << '\n';
        // sortedPositions gives indices into the unsorted list, so each name stays paired with its
        // own reason(i).
        for (const qsizetype i : sortedPositions(entries.names)) {
            out << "entry: " << printable(entries.names.at(i)) << " ("
                << DialupService::reasonText(entries.reason(i)) << ")\n";
        }
    }
    const DialupService::Active active = service.activeConnection();
    if (active.error != 0) {
        out << "error: " << active.error << '\n';
    } else if (active.any) {
        out << "active: " << printable(active.name) << '\n';
        // Kind and interface get a line only when known; metered always gets one, reading
        // "unknown" when empty.
        if (!active.kind.isEmpty()) {
            out << "active kind: " << printable(active.kind) << '\n';
        }
        out << "active metered: "
            << (active.metered.isEmpty() ? QStringLiteral("unknown") : printable(active.metered))
            << '\n';
        if (!active.interfaceName.isEmpty()) {
            out << "active interface: " << printable(active.interfaceName) << '\n';
        }
    } else {
        out << "active: none\n";
    }
    out << "connected: " << (service.isConnected() ? "yes" : "no") << '\n';
    out.flush();
}

int dialupStatusMain(const QString& choice, QTextStream& out, QTextStream& err) {
    QString error;
    std::unique_ptr<DialupService> service = createDialupService(choice, &error);
    // On failure, the message left in error goes to err, nothing goes to out, and 2 is returned.
    if (!service) {
        err << error << '\n';
        err.flush();
        return 2;
    }
    // The connections the user chose are followed here as in the program.
    service->setChosen(FollowedChoice(FollowedChoice::userConfigFolder()).read());
    printDialupStatus(*service, out);
    return 0;
}

} // namespace horodial
