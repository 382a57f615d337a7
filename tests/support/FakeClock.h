#pragma once

#include "platform/Clock.h"

namespace horodial::test {

// A clock that stands still until the test moves it. Setting it later, or
// advancing it, lets that much real time pass (the monotonic reading moves with
// it); setting it earlier only changes the clock face. stepTo() changes the face
// alone (a clock set by hand) and suspend() lets the face move while the
// monotonic reading stands still (a computer asleep).
class FakeClock final : public Clock {
  public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2002, 3, 5), QTime(10, 0, 0)))
        : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    qint64 monotonicMsecs() const override { return m_monotonic; }

    void set(const QDateTime& t) {
        const qint64 passed = m_now.msecsTo(t);
        if (passed > 0) {
            m_monotonic += passed;
        }
        m_now = t;
    }
    void set(const QDate& d, const QTime& t) { set(QDateTime(d, t)); }
    void advanceSeconds(int s) { set(m_now.addSecs(s)); }
    void advanceDays(int d) { set(m_now.addDays(d)); }
    void stepTo(const QDateTime& t) { m_now = t; }
    void stepSeconds(qint64 s) { m_now = m_now.addSecs(s); }
    void suspend(int s) { m_now = m_now.addSecs(s); }

  private:
    QDateTime m_now;
    qint64 m_monotonic = 1'000'000; // an arbitrary boot-time reading
};

} // namespace horodial::test
