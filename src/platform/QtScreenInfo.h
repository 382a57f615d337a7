#pragma once

#include "platform/ScreenInfo.h"

namespace horodial {

// The primary screen: the height of its work area (the screen less the
// desktop's panels) counted at 15 twips a pixel, so that the screen classes
// follow the height in pixels, and the twips per pixel of its logical
// resolution (15 at 96 dpi).
class QtScreenInfo final : public ScreenInfo {
  public:
    int heightTwips() const override;
    int twipsPerPixel() const override;
};

} // namespace horodial
