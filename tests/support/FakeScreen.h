/*
 * Fixed screen metrics for tests: by default 11520 twips tall at 15 twips per pixel, which is 768
 * pixels.
 */
#pragma once

#include "platform/ScreenInfo.h"

namespace horodial::test {

class FakeScreen final : public ScreenInfo {
  public:
    explicit FakeScreen(int heightTwips = 11520, int twipsPerPixel = 15)
        : height(heightTwips), tpp(twipsPerPixel) {}
    int heightTwips() const override { return height; }
    int twipsPerPixel() const override { return tpp; }
    int height;
    int tpp;
};

} // namespace horodial::test
