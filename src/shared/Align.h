#pragma once

#include <QString>

namespace horodial {

// The argument of the alignment functions: a number and its text form.
class NumText {
  public:
    NumText(int v);               // NOLINT: implicit, numbers are the usual arguments
    NumText(double v);            // NOLINT
    NumText(const QString& text); // NOLINT: a number written in the French locale

    double value() const { return m_value; }
    const QString& text() const { return m_text; }
    bool isNumber() const { return m_isNumber; }

  private:
    double m_value = 0;
    QString m_text;
    bool m_isNumber = true;
};

// Prefixes that line up small numbers in fixed-pitch columns. Each returns the
// prefix followed by the argument's text, or the text alone when no range applies.
QString zero2(const NumText& x);   // 0..9: "0"
QString zerodec(const NumText& x); // <= 9.99: "0"
QString esp2(const NumText& x);    // <= 9.99: " "
QString esp3(const NumText& x);    // 10..99: " ", < 10: "  "
QString esp4(const NumText& x);    // 100..999: " ", 10..99: "  ", < 10: "   "

// A number in the French locale with exactly two decimals (at least one integer digit).
QString formatMoney(double v);
// The same with at least two integer digits.
QString formatMoney2(double v);

} // namespace horodial
