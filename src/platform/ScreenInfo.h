#pragma once

namespace horodial {

// Screen height in twips (1/1440 inch) and twips per pixel.
class ScreenInfo {
  public:
    virtual ~ScreenInfo() = default;
    virtual int heightTwips() const = 0;
    virtual int twipsPerPixel() const = 0;
};

} // namespace horodial
