#pragma once

#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "FakeScreen.h"
#include "FakeTray.h"
#include "app/AppContext.h"

#include <QString>

namespace horodial::test {

// The fake platform services and a context over a data folder that uses them.
struct FakeServices {
    FakeClock clock;
    FakeDialogs dialogs;
    FakeDialup dialup;
    FakeTray tray;
    FakeScreen screen{11520};
    AppContext ctx;

    explicit FakeServices(const QString& folder) {
        ctx.apppath = folder;
        ctx.clock = &clock;
        ctx.dialogs = &dialogs;
        ctx.dialup = &dialup;
        ctx.tray = &tray;
        ctx.screen = &screen;
    }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
};

} // namespace horodial::test
