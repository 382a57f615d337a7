#pragma once

#include <Qt>

class QWidget;

namespace horodial {

class AssociationFrame;
class BlockingFrame;
class DateRangeFrame;
class EntryFrame;
class HistoryFrame;
class MainWindowMonitor;
class PlanLinesFrame;
class ScreenSizeMenu;
class TariffBarFrame;
class TipsFrame;
class Twips;

// The main window's panels placed as a screen-size layout says, and the
// window's size and state with them.
class MainLayout {
  public:
    // The panels a layout moves.
    struct Panels {
        PlanLinesFrame& planLines;
        HistoryFrame& history;
        MainWindowMonitor& monitor;
        EntryFrame& entry;         // Frame7
        TariffBarFrame& tariffBar; // Frame8
        DateRangeFrame& dateRange; // Frame3
        AssociationFrame& assoc;   // Frame11
        BlockingFrame& blocking;   // Frame10
        TipsFrame& tips;           // Frame5
    };

    MainLayout(QWidget& window, const Twips& twips, ScreenSizeMenu& screenSize, Panels panels);

    // Takes the layout for `taille`: a layout of a normal window sizes it.
    // Returns the state the window is shown in.
    Qt::WindowStates TailleEcran(int taille);
    void apply(int layout);

    // A Wayland compositor does not tell the program its work area (the screen
    // less its panels): the first size it gives the window shown maximised (or
    // tiled) does. Called at each resize; true once, when that size is too
    // small for the current screen class and the smaller class has been set.
    bool classNarrowedByCompositor(Qt::WindowStates etatfen);

  private:
    QWidget& m_window;
    const Twips& m_twips;
    ScreenSizeMenu& m_screenSize;
    Panels m_panels;
    // On Wayland: the screen class was checked against the first size the
    // compositor gave the maximised window.
    bool m_classFromWindow = false;
};

} // namespace horodial
