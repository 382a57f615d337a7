#pragma once

#include <array>
#include <optional>

namespace horodial {

// The three pictures at the right end of the last-connection strip, laid one on
// another: Image2 the idle picture, Image1 and Image3 the two connected pictures
// shown in turn. Each can be shown, hidden or brought to the front; the one seen
// is the front-most shown one.
class StripPictures {
  public:
    enum Picture { Image1 = 0, Image2 = 1, Image3 = 2 };

    StripPictures();

    void show(Picture p) { m_shown[p] = true; }
    void hide(Picture p) { m_shown[p] = false; }
    void raise(Picture p);

    bool isShown(Picture p) const { return m_shown[p]; }
    // From the back to the front.
    const std::array<Picture, 3>& order() const { return m_order; }
    // The picture seen, none when all are hidden.
    std::optional<Picture> seen() const;

    bool operator==(const StripPictures&) const = default;

  private:
    std::array<bool, 3> m_shown{};
    std::array<Picture, 3> m_order{};
};

} // namespace horodial
