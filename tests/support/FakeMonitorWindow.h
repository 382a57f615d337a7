/*
 * Implements MonitorWindow for the monitor tick's tests. Each action override stores its argument
 * in a public field, appends a text entry to calls, or both. Each query override returns a public
 * field the test has set. Where a hook exists, it runs after the call is recorded, so a test can
 * change state partway through a tick and still see the call in order. take() hands over the list
 * and empties it. defidate() reads the day from the clock given at construction.
 */
#pragma once

#include "monitor/MonitorWindow.h"
#include "platform/Clock.h"

#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace horodial::test {

// A main window for the monitor tick: keeps what the tick showed and the order of
// what it asked. Hooks stand for the real panels (an association that matches, a
// recording that succeeds).
class FakeMonitorWindow final : public MonitorWindow {
  public:
    // The clock is held by reference and must outlive the window.
    explicit FakeMonitorWindow(const Clock& clock) : m_clock(clock) {}

    // What the tick asked, in order (reads of the window's state are not listed).
    QStringList calls;
    // Takes the calls made so far.
    QStringList take() { return std::exchange(calls, {}); }

    // The window's state as the tick left it.
    QDate day;
    bool notice = false;
    bool marker = false;
    QString label21, label22, label23, caption;
    QString volume, rate; // the strip's volume and its tip
    std::optional<TrafficVolume> awaitedVolume;
    std::optional<StripPictures::Picture> picture;
    bool planMenuEnabled = true;
    bool entryPanel = false;
    std::array<QString, 3> text1;
    QDate entryDate;
    int selectedItem = -1;
    int chosenPlan = -1;
    // Each entry is the minutes text, one space, then the hours text, as passed to debifor().
    QStringList debits;             // "minutes hours"
    // Kept in step with debits: the same index belongs to the same call.
    std::vector<qint64> debitBytes; // the running connection's bytes of each debit

    // The window's answers.
    bool associationPanel = false;
    // Read by the tick through the query overrides; the test sets them before a tick.
    bool tariffBar = false;
    int listed = 2;
    int defaultPosition = 0;

    // Empty by default; each runs only when set, after its call has been recorded.
    std::function<void()> onVerifassoc;
    std::function<void()> onLetEventsRun;
    std::function<void()> onShowStart;
    std::function<void()> onPressRecord;
    std::function<void()> onLeaveEntry;
    std::function<void()> onDebifor; // a box of the live debit, open while it runs

    QDate dayShown() const override { return day; }
    void defidate() override {
        day = m_clock.today();
        calls << QStringLiteral("defidate");
    }
    void hideNotice() override {
        notice = false;
        calls << QStringLiteral("hideNotice");
    }
    void letEventsRun() override {
        calls << QStringLiteral("letEventsRun");
        if (onLetEventsRun) {
            onLetEventsRun();
        }
    }
    bool associationPanelShown() const override { return associationPanel; }
    void verifassoc() override {
        calls << QStringLiteral("verifassoc");
        if (onVerifassoc) {
            onVerifassoc();
        }
    }
    bool tariffBarShown() const override { return tariffBar; }
    // Keeps only what seen() returns and adds nothing to calls.
    void showPictures(const StripPictures& pictures) override { picture = pictures.seen(); }
    void setConnectedMarker(bool connected) override {
        marker = connected;
        calls << QStringLiteral("marker %1").arg(connected ? 1 : 0);
    }
    // Adds nothing to calls; the hook sees label21 already updated.
    void showStart(const QString& text) override {
        label21 = text;
        if (onShowStart) {
            onShowStart();
        }
    }
    // showEnd, showDuration, showVolume, awaitVolume and setCaption store their values without
    // adding to calls.
    void showEnd(const QString& text) override { label22 = text; }
    void showDuration(const QString& text) override { label23 = text; }
    void showVolume(const QString& text, const QString& tip) override {
        volume = text;
        rate = tip;
    }
    void awaitVolume(const std::optional<TrafficVolume>& v) override { awaitedVolume = v; }
    void setCaption(const QString& text) override { caption = text; }
    void raiseStrip() override { calls << QStringLiteral("raiseStrip"); }
    // For example, blinkPlan(2, true) records "blink 2 on".
    void blinkPlan(int line, bool on) override {
        calls << QStringLiteral("blink %1 %2")
                     .arg(line)
                     .arg(on ? QStringLiteral("on") : QStringLiteral("off"));
    }
    // All three lists are updated before the hook runs, so the hook sees this debit already
    // counted.
    void debifor(const QString& minutes, const QString& hours, qint64 runningBytes) override {
        debits << minutes + QLatin1Char(' ') + hours;
        debitBytes.push_back(runningBytes);
        calls << QStringLiteral("debifor ") + minutes + QLatin1Char(' ') + hours;
        if (onDebifor) {
            onDebifor();
        }
    }
    void setPlanMenuEnabled(bool enabled) override { planMenuEnabled = enabled; }
    bool entryPanelShown() const override { return entryPanel; }
    void leaveEntry() override {
        calls << QStringLiteral("leaveEntry");
        if (onLeaveEntry) {
            onLeaveEntry();
        }
    }
    int listedPlans() const override { return listed; }
    void openPlanWindow() override { calls << QStringLiteral("openPlanWindow"); }
    void hideFilterHeadings() override { calls << QStringLiteral("hideFilterHeadings"); }
    void showEntryPanel() override {
        entryPanel = true;
        calls << QStringLiteral("showEntryPanel");
    }
    // Recorded in ISO form, for example "setEntryDate 2002-03-05".
    void setEntryDate(const QDate& d) override {
        entryDate = d;
        calls << QStringLiteral("setEntryDate ") + d.toString(Qt::ISODate);
    }
    int defaultPlanPosition() const override { return defaultPosition; }
    void selectPlanItem(int index) override {
        selectedItem = index;
        calls << QStringLiteral("selectPlanItem %1").arg(index);
    }
    void hideFiltersAndTariffBar() override { calls << QStringLiteral("hideFiltersAndTariffBar"); }
    // label21 and label22 overwrite whatever showStart and showEnd left; text1 changes only when
    // the result is marked ended.
    void applyCalcultps(const CalcultpsResult& r) override {
        label21 = r.label21;
        label22 = r.label22;
        if (r.ended) {
            text1 = r.text1;
        }
        calls << QStringLiteral("calcultps");
    }
    void bringWindowUp() override { calls << QStringLiteral("bringWindowUp"); }
    void showTips() override { calls << QStringLiteral("showTips"); }
    void showRecordButton() override { calls << QStringLiteral("showRecordButton"); }
    void choosePlan(int plan) override {
        chosenPlan = plan;
        calls << QStringLiteral("choosePlan %1").arg(plan);
    }
    void pressRecord() override {
        calls << QStringLiteral("pressRecord");
        if (onPressRecord) {
            onPressRecord();
        }
    }
    // The notice field stays true until hideNotice() clears it.
    void showNotice() override {
        notice = true;
        calls << QStringLiteral("showNotice");
    }

  private:
    const Clock& m_clock;
};

} // namespace horodial::test
