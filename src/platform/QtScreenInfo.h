#pragma once

#include "platform/ScreenInfo.h"

namespace horodial {

// The primary screen: its height counted at 15 twips a pixel, so that the
// screen classes follow the height in pixels, and the twips per pixel of its
// logical resolution (15 at 96 dpi).
class QtScreenInfo final : public ScreenInfo {
  public:
    int heightTwips() const override;
    int twipsPerPixel() const override;
};

} // namespace horodial
