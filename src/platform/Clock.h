#pragma once

#include <QDateTime>

#include <ctime>

namespace horodial {

// The current date and time. The program asks it instead of the system so that
// tests can stand at midnight, at a month's end or on 29 February.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The same instant as milliseconds since the epoch. The system clock answers
    // it without the conversion to local time (and the time zone check) that
    // now() makes.
    virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
    // A reading in milliseconds that only moves forward, at the pace of real
    // time, whatever is done to the clock face (time zone, summer time, the
    // clock set by hand or by the network). Durations are measured with it.
    // It stands still while the computer is suspended: the dial-up link drops
    // when the computer goes to sleep, so the time asleep is not connection time.
    virtual qint64 monotonicMsecs() const = 0;

    QDate today() const { return now().date(); }
    QTime timeOfDay() const { return now().time(); }
};

class SystemClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 monotonicMsecs() const override {
        timespec ts{};
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
        return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }
};

} // namespace horodial
