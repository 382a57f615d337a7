#pragma once

#include <QDateTime>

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

    QDate today() const { return now().date(); }
    QTime timeOfDay() const { return now().time(); }
};

class SystemClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

} // namespace horodial
