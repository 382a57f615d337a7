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
class ScreenInfo;
class Tray;
class UrlOpener;

// What the windows share: the data folder, the platform services, the flags that
// live across the main window's reloads, and the switching between windows.
struct AppContext {
    QString apppath; // the data folder, always ending with "/"

    Clock* clock = nullptr;
    Dialogs* dialogs = nullptr;
    DialupService* dialup = nullptr;
    Tray* tray = nullptr;
    ScreenInfo* screen = nullptr;
    Autostart* autostart = nullptr;
    UrlOpener* urlOpener = nullptr;
    std::function<std::unique_ptr<LinePrinter>()> makePrinter;

    int retourfai = 0; // the main window is loaded again after the plan window closed
    int versfai = 0;   // the main window closes to make room for the plan window
    int resol = 1024;  // screen class found by the main window's last load step

    // Provided by the application; tests give their own.
    // Opens the plan window (closing the main window); fromStartup keeps "Fermer"
    // disabled until a plan exists.
    std::function<void(bool fromStartup)> openPlanWindow;
    // Loads the main window again (the plan window sets retourfai first).
    std::function<void()> openMainWindow;
    // Ends the program at once.
    std::function<void()> quit;
};

} // namespace horodial
