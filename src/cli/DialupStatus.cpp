#include "cli/DialupStatus.h"

#include "assoc/SortedEntryNames.h"
#include "platform/DialupService.h"
#include "platform/dialup/DialupFactory.h"

namespace horodial {

namespace {

// One line per name: control characters (a line break in a profile name)
// would otherwise forge lines of their own.
QString printable(QString name) {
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
    if (entries.error != 0) {
        out << "error: " << entries.error << '\n';
    } else {
        out << "entries: " << entries.names.size() << '\n';
        for (const QString& name : sortedEntryNames(entries.names)) {
            out << "entry: " << printable(name) << '\n';
        }
    }
    const DialupService::Active active = service.activeConnection();
    if (active.error != 0) {
        out << "error: " << active.error << '\n';
    } else if (active.any) {
        out << "active: " << printable(active.name) << '\n';
    } else {
        out << "active: none\n";
    }
    out << "connected: " << (service.isConnected() ? "yes" : "no") << '\n';
    out.flush();
}

int dialupStatusMain(const QString& choice, QTextStream& out, QTextStream& err) {
    QString error;
    std::unique_ptr<DialupService> service = createDialupService(choice, &error);
    if (!service) {
        err << error << '\n';
        err.flush();
        return 2;
    }
    printDialupStatus(*service, out);
    return 0;
}

} // namespace horodial
