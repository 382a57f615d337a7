#pragma once

#include <QString>

namespace horodial {

// Desktop notifications: short messages the desktop shows outside the program's
// windows, also while the program sits in the notification area.
class Notifier {
  public:
    enum class Urgency { Normal, Critical };

    virtual ~Notifier() = default;

    // True when a notification service is known to be there (running, or ready
    // to be started by the bus). Never waits.
    virtual bool available() const = 0;
    // Hands the notification to the service without waiting for it. Returns false,
    // and sends nothing, when no service is there. The body is plain text.
    virtual bool send(const QString& summary, const QString& body,
                      Urgency urgency = Urgency::Normal) = 0;
};

} // namespace horodial
