#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace horodial {

// The notification-area icon. Clicks arrive as the codes 513 (left button),
// 515 (left double click) and 517 (right button released).
class Tray {
  public:
    static constexpr int LeftButtonDown = 513;
    static constexpr int LeftDoubleClick = 515;
    static constexpr int RightButtonUp = 517;

    virtual ~Tray() = default;
    virtual void add(const QString& tip) = 0;
    virtual void remove() = 0;
    virtual bool isShown() const = 0;
    // False when the desktop has no notification area: the window must then stay reachable.
    virtual bool available() const = 0;
    virtual void setClickHandler(std::function<void(int code)> handler) = 0;
    // Opens the pop-up menu at the mouse position.
    virtual void popUp(QMenu* menu) = 0;
};

} // namespace horodial
