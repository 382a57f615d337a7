/*
 * Works out how one plan line looks while a connection runs. The minutes the plan still had, less
 * the elapsed time, decide whether it is left, used up or exceeded, and give the caption,
 * warnings, colours and bar widths.
 */
#include "monitor/LiveDebit.h"

#include "history/ScreenLayout.h"
#include "shared/Align.h"

namespace horodial {

DebitDisplay debifor(const DebitInput& in) {
    DebitDisplay d;
    const QString name = in.name.trimmed();
    // 200 minutes before and 1h15 elapsed give used = 75 and r = 125, split below into h = 2 and r
    // = 5.
    const int used = in.elapsedMinutes + 60 * in.elapsedHours;
    int r = in.minutesBefore - used;
    int h = 0;
    if (r > 59) {
        h = r / 60;
        r -= 60 * h;
    }
    // The warning needs exactly one minute with no hours left; a remainder going from 2 straight
    // to 0 gives no warning.
    if (h == 0 && r == 1) {
        d.bringToFront = true;
        d.messages << QStringLiteral("Attention : ") + name +
                          QStringLiteral(" dernière minute du forfait.");
    }
    if (h == 0 && r == 0) {
        d.state = DebitDisplay::State::UsedUp;
        d.caption = name + QStringLiteral(" Epuisé.");
        d.whiteText = true;
        d.label9Back = colour::kDarkRed;
        d.barColour = colour::kDarkRed;
        d.barWidth = in.label9Width;
        d.bringToFront = true;
        d.messages << QStringLiteral("Attention Forfait ") + name + QStringLiteral(" épuisé.");
        return d;
    }
    // A negative remainder is split from its absolute value, so r = -75 shows 1h15 over.
    if (r < 0) {
        d.state = DebitDisplay::State::Exceeded;
        const int over = -r;
        h = over / 60;
        r = over % 60;
        d.caption = name + QStringLiteral(" Hors Forfait : ") + QString::number(h) +
                    QStringLiteral("h") + zerodec(r) + QStringLiteral("'");
        d.whiteText = true;
        d.barColour = colour::kDarkRed;
        d.barWidth = in.label9Width;
        d.segmentVisible = false;
        return d;
    }
    d.caption = name + QStringLiteral(" reste ") + QString::number(h) + QStringLiteral("h") +
                zerodec(r) + QStringLiteral("'");
    d.resetDayText = QString::number(in.resetDay);
    const double full = in.label9Width - kBarMargin;
    // A plan without hours (a damaged plan file) has nothing to share out.
    const double planMinutes = 60.0 * in.planHours;
    // left is the remaining share in percent: 125 of 600 plan minutes gives about 20.8, and the
    // bar gets that share of the width less kBarMargin. The colour comes from the used share, 100
    // - left.
    const double left = planMinutes > 0 ? (h * 60 + r) / planMinutes * 100 : 0;
    d.barWidth = left * full / 100;
    const double running = planMinutes > 0 ? 100.0 * used / planMinutes : 100;
    d.segmentWidth = running * in.label9Width / 100 + 15;
    d.barColour = coul(100 - left);
    d.showDayBar = true;
    return d;
}

} // namespace horodial
