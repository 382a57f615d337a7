#pragma once

#include "history/LineUnits.h"

#include <QString>

namespace horodial {

// A cost column of the history: the text of esp3(formatMoney(v)), written
// straight into a line. The history shows two of them on each costed line, so
// the amount is rounded and written here rather than formatted by the locale
// and parsed back for its padding. It is rounded to two decimals as every cost
// is (hundredthsOf), as formatMoney does; anything this
// does not cover (a negative or very large amount, a locale whose digits or
// decimal point differ from the check made at start) goes through formatMoney.
class MoneyColumn {
  public:
    MoneyColumn();

    // The column shared by every build; the locale does not change while the program runs.
    static const MoneyColumn& instance();

    void append(double v, LineUnits& out) const;
    QString text(double v) const;
    // Whether amounts are written here; false when the locale's check failed.
    bool writesDirectly() const { return m_direct; }

  private:
    bool appendDirect(double v, LineUnits& out) const;

    bool m_direct = false;
    char16_t m_point = u',';
};

} // namespace horodial
