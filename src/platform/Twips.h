#pragma once

class QWidget;

namespace horodial {

class ScreenInfo;

// Geometry in twips, the unit the windows' positions and sizes are given in,
// turned into pixels with the screen's twips per pixel (15 at 96 dpi).
class Twips {
  public:
    explicit Twips(const ScreenInfo& screen) : m_screen(screen) {}

    int perPixel() const;
    // Pixels for a length in twips, to the nearest pixel.
    int px(int twips) const;
    // The width of a widget in twips.
    int width(const QWidget* w) const;

    void place(QWidget* w, int left, int top, int width, int height) const;
    void setLeft(QWidget* w, int left) const;
    void setTop(QWidget* w, int top) const;
    void setWidth(QWidget* w, int width) const;
    void setHeight(QWidget* w, int height) const;

  private:
    const ScreenInfo& m_screen;
};

} // namespace horodial
