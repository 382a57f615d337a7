/*
 * Keeps the About window's animation as plain counters. tick() advances them, and versionInks and
 * nameInks turn them into one ink per character. aboutPlace picks where the window opens.
 */
#include "desktop/AboutAnimation.h"

#include "shared/Product.h"

namespace horodial {

// 640, 800 and 1024 each have their own place; any other value, for instance 1280, gets {4245,
// 2730}.
TwipsPlace aboutPlace(int resol) {
    switch (resol) {
    case 640:
        return {2445, 1560};
    case 800:
        return {3525, 2070};
    case 1024:
        return {5310, 3000};
    default:
        return {4245, 2730};
    }
}

AboutAnimation::AboutAnimation(QString creditName) : m_name(std::move(creditName)) {}

AboutAnimation& AboutAnimation::programState() {
    // A function-local static: it is made on the first call, and every later call returns the same
    // object.
    static AboutAnimation state(product::creditName());
    return state;
}

QString AboutAnimation::versionText() {
    return QStringLiteral("Version Bêta 3.0 - Merci pour votre participation aux tests.");
}

bool AboutAnimation::tick() {
    // The sweep, every tick: past the end it starts again with the colours exchanged.
    ++m_p;
    // Once m_p passes the text's length, the colours flip and the sweep restarts at 1, so m_f
    // alternates with each full pass.
    if (m_p > versionText().size()) {
        m_f = 1 - m_f;
        m_p = 1;
    }

    // The credit name, every second tick.
    m_t = 1 - m_t;
    // From the all-zero start, the first tick sets m_t to 1 and returns false; the second moves
    // m_q to 1.
    if (m_t == 1) {
        return false;
    }
    const int step = m_d == 0 ? 1 : -1;
    m_q += step;
    const int length = static_cast<int>(m_name.size());
    if (m_q == length) {
        m_d = 1;
    }
    // Going back, m_q reaches 0 after 1 and restarts at 2 going forward, so position 1 is lit only
    // on the first pass.
    if (m_q == 0) {
        m_d = 0;
        m_q = 2;
    }
    // A letter right after one like the name's last is passed over.
    if (m_q > 1 && m_q - 1 <= length && !m_name.isEmpty() && m_name.at(m_q - 2) == m_name.back()) {
        m_q += m_d == 0 ? 1 : -1;
    }
    return true;
}

std::vector<AboutAnimation::Ink> AboutAnimation::versionInks() const {
    const Ink swept = m_f == 1 ? Ink::Black : Ink::White;
    const Ink rest = m_f == 1 ? Ink::White : Ink::Black;
    std::vector<Ink> inks;
    for (int i = 1; i <= versionText().size(); ++i) {
        inks.push_back(i <= m_p ? swept : rest);
    }
    return inks;
}

std::vector<AboutAnimation::Ink> AboutAnimation::nameInks() const {
    std::vector<Ink> inks;
    for (int i = 1; i <= m_name.size(); ++i) {
        inks.push_back(i == m_q ? Ink::Green : Ink::Black);
    }
    return inks;
}

} // namespace horodial
