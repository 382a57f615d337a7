/*
 * Decides which warnings go out through the Notifier, and records in an INI file, through
 * QSettings, which ones already went. The enabled flag is read once at construction and written by
 * setEnabled. The daily warnings (liveDebit, dayShare) go through once. It keys each one
 * "plan-kind" in the group "sent", and the value is the period start followed by today. The volume
 * warnings use the same key in "sentInPeriod", with the period start alone. dayShares runs
 * dayShare and volume for each plan only when the given day is today.
 */
#include "desktop/NotificationRules.h"

#include "history/Pacing.h"
#include "platform/Clock.h"
#include "platform/SettingsFile.h"
#include "shared/VolumeText.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#include <algorithm>

namespace horodial {

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "horodial.notify.rules", QtWarningMsg)

const QString kEnabled = QStringLiteral("enabled");
const QString kSent = QStringLiteral("sent");
// The warnings that go out once a period: the period's first day for each plan and kind.
const QString kSentInPeriod = QStringLiteral("sentInPeriod");

// Gives the second half of each remembered key. The empty return after the switch is reached only
// for a value outside the enum.
QString kindName(NotificationRules::Kind kind) {
    switch (kind) {
    case NotificationRules::Kind::LastMinute:
        return QStringLiteral("lastMinute");
    case NotificationRules::Kind::UsedUp:
        return QStringLiteral("usedUp");
    case NotificationRules::Kind::DayAllowance:
        return QStringLiteral("dayAllowance");
    case NotificationRules::Kind::VolumeLastTenth:
        return QStringLiteral("volumeLastTenth");
    case NotificationRules::Kind::VolumeUsedUp:
        return QStringLiteral("volumeUsedUp");
    }
    return QString();
}

QString isoDay(const QDate& day) {
    return day.toString(Qt::ISODate);
}

} // namespace

NotificationRules::NotificationRules(Notifier& notifier, const Clock& clock,
                                     const QString& configFolder)
    : m_notifier(notifier), m_clock(clock), m_file(settingsFile(configFolder)) {
    const QSettings settings(m_file, QSettings::IniFormat);
    // A file without the key, or a file that does not exist, leaves notifications on.
    m_enabled = settings.value(kEnabled, true).toBool();
}

QString NotificationRules::settingsFile(const QString& configFolder) {
    return horodial::settingsFile(configFolder);
}

bool NotificationRules::setEnabled(bool on) {
    // Set before writing, so the choice holds for this run even when the sync below fails.
    m_enabled = on;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(kEnabled, on);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcNotifications, "réglage des notifications non enregistré : %s",
                  qUtf8Printable(m_file));
        return false;
    }
    return true;
}

int NotificationRules::liveDebit(int plan, int resetDay, const PlanWarnings& display,
                                 bool windowHidden) {
    // Nothing goes out while the window is visible. The enabled check is left to once.
    if (!windowHidden || display.messages.isEmpty()) {
        return 0;
    }
    // The last minute is warned while time is left; the used-up warning comes
    // with the plan used up.
    const Kind kind = display.usedUp ? Kind::UsedUp : Kind::LastMinute;
    int sent = 0;
    for (const QString& message : display.messages) {
        // The period start comes from today's date and the plan's reset day, so every message of
        // this call shares one key and one value.
        if (once(plan, currentPeriod(m_clock.today(), resetDay).start, kind, message, QString(),
                 Notifier::Urgency::Critical)) {
            ++sent;
        }
    }
    return sent;
}

bool NotificationRules::recorded(const QString& duration, const QString& plan, bool windowHidden) {
    // Each recording is its own event: nothing to remember.
    if (!m_enabled || !windowHidden) {
        return false;
    }
    return m_notifier.send(QStringLiteral("Horodial vient d'enregistrer une connexion de : ") +
                               duration,
                           plan, Notifier::Urgency::Normal);
}

bool NotificationRules::dayShare(const PlanPacing& share) {
    // Only a plan with time left, with a positive daily allowance, and whose use today has reached
    // it. With an allowance of 3600 s, 3000 s used returns false and 3600 s goes on.
    if (share.leftSeconds <= 0 || share.dayAllowanceSeconds <= 0 ||
        share.usedTodaySeconds < share.dayAllowanceSeconds) {
        return false;
    }
    const QString summary = share.name + QStringLiteral(" : la part du jour est utilisée.");
    QString body = QStringLiteral("Aujourd'hui %1 sur %2 par jour")
                       .arg(hoursMinutes(std::max<qint64>(share.usedTodaySeconds, 0) / 60),
                            hoursMinutes(std::max<qint64>(share.dayAllowanceSeconds, 0) / 60));
    if (share.periodEnd.isValid()) {
        body += QStringLiteral(" jusqu'au ") + share.periodEnd.toString(QStringLiteral("dd/MM"));
    }
    body += QLatin1Char('.');
    // The value holds the period start and today, so the same warning goes out again on the next
    // day or in a new period.
    return once(share.plan, share.periodStart, Kind::DayAllowance, summary, body,
                Notifier::Urgency::Normal);
}

bool NotificationRules::once(int plan, const QDate& periodStart, Kind kind, const QString& summary,
                             const QString& body, Notifier::Urgency urgency) {
    if (!m_enabled) {
        return false;
    }
    const QDate today = m_clock.today();
    // For plan 2 and DayAllowance, the key is "2-dayAllowance". The value is the ISO period start,
    // a space, and ISO today.
    const QString key = QString::number(plan) + QLatin1Char('-') + kindName(kind);
    const QString value = isoDay(periodStart) + QLatin1Char(' ') + isoDay(today);
    if (alreadySent(key, value, kSent)) {
        return false;
    }
    // A failed send is not remembered, so a later call tries again.
    if (!m_notifier.send(summary, body, urgency)) {
        return false;
    }
    remember(key, value, kSent);
    return true;
}

bool NotificationRules::alreadySent(const QString& key, const QString& value,
                                    const QString& group) const {
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(group);
    // Counts as sent only when the stored text equals value exactly; an entry from another day or
    // period does not stop it.
    return settings.value(key).toString() == value;
}

void NotificationRules::remember(const QString& key, const QString& value, const QString& group) {
    QSettings settings(m_file, QSettings::IniFormat);
    settings.beginGroup(group);
    // Only today's entries can stop a notification sent once a day: the others
    // are forgotten, which keeps the file to a line for each plan and kind.
    // Those sent once a period hold one line a plan and kind already.
    const QString today = isoDay(m_clock.today());
    // Only the daily group is pruned. Before the new key is written, every entry whose value does
    // not end in " " plus today's date is removed.
    for (const QString& old : group == kSent ? settings.childKeys() : QStringList()) {
        if (!settings.value(old).toString().endsWith(QLatin1Char(' ') + today)) {
            settings.remove(old);
        }
    }
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // The notification went out; after a restart it may go out again today.
        qCWarning(lcNotifications, "notification envoyée non retenue : %s", qUtf8Printable(m_file));
    }
}

std::optional<NotificationRules::Kind> NotificationRules::volume(const PlanPacing& share) {
    // Skipped when notifications are off, when there is no positive data allowance, or while more
    // than a tenth is left. With an allowance of 1000, 100 left goes on (1000 ≤ 1000), but 101
    // left stops (1010 > 1000).
    if (!m_enabled || !share.allowanceBytes || *share.allowanceBytes <= 0 ||
        share.leftBytes * 10 > *share.allowanceBytes) {
        return std::nullopt;
    }
    // Zero or negative bytes left count as used up.
    const bool usedUp = share.leftBytes <= 0;
    const Kind kind = usedUp ? Kind::VolumeUsedUp : Kind::VolumeLastTenth;
    const QString key = QString::number(share.plan) + QLatin1Char('-') + kindName(kind);
    const QString period = isoDay(share.periodStart);
    // The value is the period start alone, so each kind goes out once a period. The last tenth and
    // used-up kinds have different keys, so both can go out in one period.
    if (alreadySent(key, period, kSentInPeriod)) {
        return std::nullopt;
    }
    const QString reset = share.nextReset().toString(QStringLiteral("dd/MM"));
    const QString summary = usedUp ? QStringLiteral("Attention Forfait ") + share.name +
                                         QStringLiteral(" : volume épuisé.")
                                   : QStringLiteral("Attention : ") + share.name +
                                         QStringLiteral(", dernier dixième du volume du forfait.");
    const QString body =
        QStringLiteral("%1 utilisés sur %2 ; remise à zéro le %3.")
            .arg(volumeText(share.usedBytes), volumeText(*share.allowanceBytes), reset);
    // Used up is sent as critical and the last tenth as normal. A failed send is not remembered.
    if (!m_notifier.send(summary, body,
                         usedUp ? Notifier::Urgency::Critical : Notifier::Urgency::Normal)) {
        return std::nullopt;
    }
    remember(key, period, kSentInPeriod);
    return kind;
}

void NotificationRules::dayShares(const std::vector<PlanPacing>& shares, const QDate& day) {
    // Pacing built on another day is ignored, so neither the day's share nor the volume warnings
    // are checked.
    if (day != m_clock.today()) {
        return;
    }
    for (const PlanPacing& share : shares) {
        dayShare(share);
        volume(share);
    }
}

} // namespace horodial
