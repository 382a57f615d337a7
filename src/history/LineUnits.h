#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <vector>

namespace horodial {

// The characters of one history line while it is put together: a buffer that
// keeps its room from one line to the next, so that each line costs one copy
// into its text.
class LineUnits {
  public:
    void clear() { m_size = 0; }
    void append(char16_t c) {
        reserve(1);
        m_units[static_cast<std::size_t>(m_size++)] = c;
    }
    void append(const char16_t* units, qsizetype count) {
        reserve(count);
        std::copy_n(units, count, m_units.begin() + m_size);
        m_size += count;
    }
    void append(QStringView s) { append(s.utf16(), s.size()); }
    // The first count of N units, copied as a block of N: short pieces of a
    // known size go without a call to memcpy.
    template <std::size_t N>
    void appendShort(const std::array<char16_t, N>& units, qsizetype count) {
        reserve(N);
        std::copy_n(units.begin(), N, m_units.begin() + m_size);
        m_size += count;
    }

    QStringView view() const { return QStringView(m_units.data(), m_size); }
    QString toString() const { return view().toString(); }

  private:
    void reserve(qsizetype more) {
        if (m_size + more > m_capacity) [[unlikely]] {
            m_capacity = std::max(m_size + more, 2 * m_capacity);
            m_units.resize(static_cast<std::size_t>(m_capacity));
        }
    }

    qsizetype m_capacity = 128;
    std::vector<char16_t> m_units = std::vector<char16_t>(static_cast<std::size_t>(m_capacity));
    qsizetype m_size = 0;
};

} // namespace horodial
