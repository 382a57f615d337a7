#pragma once

#include "platform/Notifier.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace horodial {

class Clock;
struct PlanPacing;

// The warnings of a plan line's live debit: the texts of its message boxes,
// and whether the plan is used up (else it is in its last minute).
struct PlanWarnings {
    bool usedUp = false;
    QStringList messages;
};

// What goes out as a desktop notification, and the memory of what went out.
//
// While the main window is hidden in the notification area, the live debit's
// warnings (a plan's last minute, a plan used up) and the notice of an
// automatic recording also go out as notifications; the message boxes stay as
// they are. Once a day a plan's notification tells that the day's share of
// its time is used, whatever the window. Each warning goes out once a day for
// a plan and its period: what went out is kept in a small settings file in the
// user's configuration folder, so that a restart does not repeat it, and only
// today's entries are kept. The same file remembers whether notifications are
// turned on.
class NotificationRules {
  public:
    enum class Kind { LastMinute, UsedUp, DayAllowance, VolumeLastTenth, VolumeUsedUp };

    // A plan's use today against its daily share of the time left.

    // configFolder: the user's configuration folder; the file is
    // configFolder/horodial/notifications.ini.
    NotificationRules(Notifier& notifier, const Clock& clock, const QString& configFolder);

    static QString settingsFile(const QString& configFolder);
    QString settingsFile() const { return m_file; }

    bool enabled() const { return m_enabled; }
    // Turns notifications on or off and remembers it. False when the settings
    // file could not be written: the choice then lasts until the program ends.
    bool setEnabled(bool on);

    // The live debit of a plan line ended with its warnings. They go out while
    // the window is hidden; returns how many went out.
    int liveDebit(int plan, int resetDay, const PlanWarnings& warnings, bool windowHidden);
    // The notice of an automatic recording: duration and plan texts as the
    // notice shows them. windowHidden: the window was hidden when the
    // connection ended. True when it went out.
    bool recorded(const QString& duration, const QString& plan, bool windowHidden);
    // The day's share of a plan that still has time left is used: goes out once a day.
    bool dayShare(const PlanPacing& share);
    // A plan with a data allowance in the last tenth of its volume, or past it:
    // each goes out once a period, the last tenth only while some is left.
    // Returns the kind that went out, if any.
    std::optional<Kind> volume(const PlanPacing& share);
    // Each plan's day share as the plan lines computed it on `day`: pacing of
    // an earlier day (a connection running past midnight before the next
    // history build) says nothing of today's share. The volume warnings too.
    void dayShares(const std::vector<PlanPacing>& shares, const QDate& day);

  private:
    // Sends once for (plan, period, kind, today) and remembers it.
    bool once(int plan, const QDate& periodStart, Kind kind, const QString& summary,
              const QString& body, Notifier::Urgency urgency);
    // What went out, in the group of the warnings sent once a day or once a period.
    bool alreadySent(const QString& key, const QString& value, const QString& group) const;
    void remember(const QString& key, const QString& value, const QString& group);

    Notifier& m_notifier;
    const Clock& m_clock;
    const QString m_file;
    bool m_enabled = true;
};

} // namespace horodial
