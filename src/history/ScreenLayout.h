#pragma once

#include <QtGlobal>

#include <optional>

namespace horodial {

// The screen class from the height of the work area in twips: 640, 800 or
// 1024; the "Taille écran" submenu is offered on every class but 640.
struct ScreenClass {
    int resol = 1024;
    bool showSizeMenu = true;
};
ScreenClass screenClass(int heightTwips);

enum class WindowState { Maximised, Normal };

// What applying a layout decides from the layout wanted (taille), the stored
// layout (tailecr) and the screen class (resol).
struct LayoutDecision {
    int layout = 1024;
    WindowState etatfen = WindowState::Maximised;
    // When set: put the window in its normal state now, at this size in twips.
    std::optional<int> normalWidth;
    std::optional<int> normalHeight;
    bool normaleChecked = true;
    bool plusPetiteChecked = false;
    std::optional<qint16> writeTailecr; // the value to store, when one must be stored
};
LayoutDecision decideLayout(int taille, qint16 tailecr, int resol);

// The layout "Plus petite" chooses on a screen class; none on a 640 screen.
std::optional<int> smallerLayout(int resol);

// Position, size and font size of one control, in twips and points; an unset
// field keeps what the control already has.
struct Placement {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> fontSize;
};

// The column heading of the history list in force in a layout; the two others are hidden.
enum class ColumnHeading { Label40, Label39, Label70 };

// The controls every layout places the same way.
struct CommonPlacement {
    Placement command1{2940, 1995, {}, {}, {}};  // "Enregistrer"
    Placement command14{2940, 1995, {}, {}, {}}; // "Supprimer"
    Placement frame9{{}, 0, {}, {}, {}};
    Placement frame8{360, {}, {}, {}, {}};
    Placement frame7{400, 400, {}, {}, {}};
    Placement frame6{400, {}, {}, {}, {}};
    Placement list3{420, 840, {}, {}, {}};
};

// The controls a layout moves; the plan lines and the day bar follow Label9(0)
// and Label18 (the window copies them line by line).
struct LayoutPlacement {
    int layout = 1024;
    Placement list2;
    Placement list3;
    ColumnHeading heading = ColumnHeading::Label70;
    Placement headingLabel;
    Placement frame3;
    // Inside the date panel, moved only by the 640 layout.
    Placement option2First;  // "  1 / 31"
    Placement option2Second; // "15  / 14"
    Placement check1;        // "Mois Identique"
    Placement command5;      // "Lancer"
    Placement command6;      // "Fermer"
    Placement label9First;   // Label9(0)
    Placement label69First;  // Label69(0)
    Placement label74;
    Placement label68;
    Placement label75;
    Placement filters; // Combo3 and Combo4
    Placement frame6;
    Placement frame7;
    Placement frame8;
    Placement frame9;
    Placement frame11; // the association panel, within the window
    // The font of the days-left label, which takes the plan label's width.
    int label18FontSize = 8;
};
CommonPlacement commonPlacement();
// The placement of a layout (640, 800 or 1024; any other value gives 1024).
LayoutPlacement layoutPlacement(int layout);

// The top of the last-connection strip and of the panels opened at its place.
inline constexpr int kStripTop = 20;

// Bar widths follow the plan label: the width of Label9(0) less this many twips.
inline constexpr int kBarMargin = 45;

} // namespace horodial
