#include "monitor/StripPictures.h"

#include <algorithm>

namespace horodial {

StripPictures::StripPictures() {
    // As the window is designed: the idle picture in front of the second connected
    // one; the first connected one hidden.
    m_order = {Image1, Image3, Image2};
    m_shown = {false, true, true};
}

void StripPictures::raise(Picture p) {
    auto it = std::find(m_order.begin(), m_order.end(), p);
    std::rotate(it, it + 1, m_order.end());
}

std::optional<StripPictures::Picture> StripPictures::seen() const {
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        if (m_shown[*it]) {
            return *it;
        }
    }
    return std::nullopt;
}

} // namespace horodial
