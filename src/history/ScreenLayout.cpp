#include "history/ScreenLayout.h"

namespace horodial {

ScreenClass screenClass(int heightTwips) {
    // The height is that of the work area: a layout is chosen only where its
    // window fits whole, so anything lower than a bare 800 x 600 screen (an
    // 800 x 600 screen with a panel, a 640 x 480 one) takes the smallest.
    if (heightTwips < 9000) {
        return {640, false};
    }
    return {heightTwips > 11500 ? 1024 : 800, true};
}

namespace {
bool validLayout(int v) {
    return v == 640 || v == 800 || v == 1024;
}
} // namespace

LayoutDecision decideLayout(int taille, qint16 tailecr, int resol) {
    LayoutDecision d;
    d.etatfen = WindowState::Maximised;
    if (validLayout(tailecr)) {
        d.layout = tailecr;
        if (tailecr != resol) {
            // A fixed window for a layout smaller than the screen; a stored layout
            // larger than the screen (a screen changed since) gets a window of
            // the 800-class screen's size, which fits every screen but 640.
            if (tailecr == 640) {
                d.normalWidth = 9700;
                d.normalHeight = 7600;
            } else if (tailecr == 800) {
                d.normalWidth = 12000;
                d.normalHeight = 9200;
            } else {
                d.normalWidth = 12000;
                d.normalHeight = 9000;
            }
            d.normaleChecked = false;
            d.plusPetiteChecked = true;
            d.etatfen = WindowState::Normal;
        }
    } else {
        d.layout = validLayout(taille) ? taille : 1024;
        d.normaleChecked = true;
        d.plusPetiteChecked = false;
    }
    if (resol == 640) {
        d.layout = 640;
        d.etatfen = WindowState::Maximised;
        d.normalWidth.reset();
        d.normalHeight.reset();
        d.writeTailecr = 640;
    }
    return d;
}

std::optional<int> smallerLayout(int resol) {
    if (resol == 800) {
        return 640;
    }
    if (resol == 1024) {
        return 800;
    }
    return std::nullopt;
}

CommonPlacement commonPlacement() {
    return CommonPlacement{};
}

namespace {
// The entry panel of the smaller layouts, in two columns: left of the "RAZ"
// heading, whose left is 6180 at the least, and above the history's column
// heading (3750 at the least), which stays in view while the filters it
// covers are hidden.
constexpr Placement kTwoColumnEntry{{}, {}, 5700, 3300, {}};
} // namespace

LayoutPlacement layoutPlacement(int layout) {
    LayoutPlacement p;
    switch (layout) {
    case 640:
        p.layout = 640;
        p.list2 = {{}, {}, 5685, 2580, 10};
        p.list3 = {{}, {}, {}, {}, 10};
        p.heading = ColumnHeading::Label40;
        p.headingLabel = {420, 3780, {}, {}, {}};
        p.frame3 = {6240, 0, 3200, 2875, {}};
        p.option2First = {480, 1560, {}, {}, {}};
        p.option2Second = {2085, 1560, {}, {}, {}};
        p.check1 = {1080, 1920, {}, {}, {}};
        p.command5 = {600, 2280, 975, {}, {}};
        p.command6 = {1680, 2280, 975, {}, {}};
        p.label9First = {6800, {}, 2535, {}, 8};
        p.frame8 = {{}, {}, 9100, {}, {}};
        p.frame9 = {6240, {}, 3300, {}, {}};
        p.frame11 = {{}, {}, 8900, 6500, {}};
        // Ours: everything within a 640 x 480 screen, nothing over anything else.
        p.list2.top = 4040;
        p.list3 = {{}, {}, 5685, 2400, 10};
        p.headingLabel.width = 5685;
        p.headingLabel.height = 250;
        p.filters = {{}, 3330, {}, {}, 8};
        p.label69First = {6300, {}, {}, {}, {}};
        p.label74 = {6240, {}, {}, {}, {}};
        p.label68 = {7900, 4040, 1650, {}, {}}; // right of the list, however wide it is
        // The association panel reaches the bottom of the history list and
        // the right of the count, so that neither shows a sliver beside it.
        p.frame11.width = 9150;
        p.frame11.height = 6600;
        p.label75 = {6300, 150, 3035, {}, 8};
        p.label18FontSize = 7;
        p.frame6 = {{}, {}, 5700, {}, {}};
        p.frame7 = kTwoColumnEntry;
        break;
    case 800:
        p.layout = 800;
        p.list2 = {{}, 3960, 10000, 4260, 12};
        p.list3 = {{}, {}, 5670, 2000, 10};
        p.heading = ColumnHeading::Label39;
        p.headingLabel = {420, 3750, {}, {}, {}};
        p.frame3 = {6240, 0, 5295, {}, {}};
        p.label9First = {6735, {}, 4634, {}, {}};
        p.label69First = {6285, {}, {}, {}, {}};
        p.label74 = {6180, {}, {}, {}, {}};
        p.label68 = {4095, {}, {}, {}, {}};
        p.filters = {{}, 3255, {}, {}, {}};
        p.frame8 = {{}, {}, 11050, {}, {}};
        p.frame9 = {7320, {}, {}, {}, {}};
        p.frame11 = {{}, {}, 11415, 8190, {}};
        // Ours: within an 800 x 600 screen, nothing over anything else. The count
        // goes between the totals and the filters, the list reaching the bottom.
        p.headingLabel.height = 210;
        p.label9First.fontSize = 10;
        p.label68.top = 2880;
        p.label75 = {6735, 150, 4634, {}, {}};
        p.label18FontSize = 8;
        p.frame6 = {{}, {}, 6000, {}, {}};
        p.filters.fontSize = 8;
        p.frame3.left = p.label74.left; // over the whole "RAZ" heading, no sliver beside
        p.frame11.height = 8200;        // down to the history list's bottom
        p.frame7 = kTwoColumnEntry;
        break;
    default:
        p.layout = 1024;
        p.list2 = {{}, 4410, 10500, 6150, 16};
        p.list3 = {{}, {}, 7000, 2700, 14};
        p.heading = ColumnHeading::Label70;
        p.headingLabel = {420, 4100, {}, {}, {}};
        p.frame3 = {8000, 0, 6100, {}, {}};
        p.label9First = {8540, {}, 5535, {}, 12};
        p.label69First = {8000, {}, {}, {}, {}};
        p.label74 = {7900, {}, {}, {}, {}};
        p.label68 = {5320, {}, {}, {}, 10};
        p.label75 = {{}, {}, {}, {}, 10};
        p.filters = {{}, 3600, {}, {}, 12};
        p.frame6 = {1000, {}, {}, {}, {}};
        p.frame7 = {{}, 650, 7100, 2900, {}};
        p.frame8 = {{}, {}, 10830, 2900, {}};
        p.frame9 = {8540, {}, {}, {}, {}};
        p.frame11 = {{}, {}, 14775, 10470, {}};
        // Ours: the count just below the history list.
        p.headingLabel.height = 310;
        p.label68.top = 10600;
        p.label75 = {8540, 150, 5535, {}, 10};
        p.label18FontSize = 8;
        p.frame6 = {1000, {}, 7000, {}, {}};
        // Over the whole "RAZ" heading and the whole bars, no sliver beside.
        p.frame3.left = p.label74.left;
        p.frame3.width = 6200;
        p.frame11.height = 10540; // down to the history list's bottom
        break;
    }
    // The association panel at the strip's left and top; where it would not fit
    // there, at the lists' left.
    const CommonPlacement common;
    const int stripLeft = p.frame6.left.value_or(common.frame6.left.value_or(0));
    const bool fitsAtStrip = stripLeft + p.frame11.width.value_or(0) <= p.layout * 15;
    p.frame11.left = fitsAtStrip ? stripLeft : common.list3.left.value_or(0);
    p.frame11.top = kStripTop;
    return p;
}

} // namespace horodial
