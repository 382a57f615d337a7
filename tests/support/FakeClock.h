#pragma once

#include "platform/Clock.h"

namespace horodial::test {

// A clock that stands still until the test moves it.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2002, 3, 5), QTime(10, 0, 0)))
        : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }

    void set(const QDateTime& t) { m_now = t; }
    void set(const QDate& d, const QTime& t) { m_now = QDateTime(d, t); }
    void advanceSeconds(int s) { m_now = m_now.addSecs(s); }
    void advanceDays(int d) { m_now = m_now.addDays(d); }

  private:
    QDateTime m_now;
};

} // namespace horodial::test
