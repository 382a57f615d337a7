#pragma once

#include "FakeAutostart.h"
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "FakeLinePrinter.h"
#include "FakeNotifier.h"
#include "FakeScreen.h"
#include "FakeTray.h"
#include "FakeUrlOpener.h"
#include "platform/Services.h"

#include <QTemporaryDir>

namespace horodial::test {

// The fake platform services, and the services object the windows take over them.
struct FakeServices {
    FakeClock clock;
    FakeDialogs dialogs;
    FakeDialup dialup;
    FakeTray tray;
    FakeScreen screen{11520};
    FakeUrlOpener urlOpener;
    FakePrintout printout;
    FakeAutostart autostart;
    FakeNotifier notifier;
    QTemporaryDir configFolder; // the user's configuration folder, empty at first
    Services services{
        clock, dialogs, dialup, tray, screen, urlOpener, autostart, notifier, configFolder.path()};

    FakeServices() { services.makePrinter = printout.factory(); }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
};

} // namespace horodial::test
