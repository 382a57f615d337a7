#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace horodial {

class Autostart;
class Clock;
class Dialogs;
class DialupService;
class LinePrinter;
class Notifier;
class ScreenInfo;
class Tray;
class UrlOpener;

// The platform services the windows use, handed to each window as one object.
// The program gives the real ones, the tests their fakes. Services that always
// exist are references; the others say how they may be missing.
struct Services {
    Services(Clock& clock_, Dialogs& dialogs_, DialupService& dialup_, Tray& tray_,
             ScreenInfo& screen_, UrlOpener& urlOpener_, Autostart& autostart_, Notifier& notifier_,
             QString configFolder_)
        : clock(clock_), dialogs(dialogs_), dialup(dialup_), tray(tray_), screen(screen_),
          urlOpener(urlOpener_), autostart(autostart_), notifier(notifier_),
          configFolder(std::move(configFolder_)) {}

    Clock& clock;
    Dialogs& dialogs;
    DialupService& dialup;
    Tray& tray;
    ScreenInfo& screen;
    UrlOpener& urlOpener;
    Autostart& autostart; // automatic launch at log-on
    Notifier& notifier;   // desktop notifications; may have no service behind it
    // The user's configuration folder ($XDG_CONFIG_HOME, ~/.config): the
    // program's own settings live in its "horodial" folder.
    const QString configFolder;

    // A new printed document each call; empty until the program provides a printer.
    std::function<std::unique_ptr<LinePrinter>()> makePrinter;
};

} // namespace horodial
