#pragma once

#include <QDateTime>

namespace horodial {

// The current date and time. The program asks it instead of the system so that
// tests can stand at midnight, at a month's end or on 29 February.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    QDate today() const { return now().date(); }
    QTime timeOfDay() const { return now().time(); }
};

class SystemClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace horodial
