#pragma once

#include <QObject>
#include <QString>

class QMenu;

namespace horodial {

// The notification-area icon. Clicks arrive through clicked() as the codes 513
// (left button), 515 (left double click) and 517 (right button released).
class Tray : public QObject {
    Q_OBJECT

  public:
    static constexpr int LeftButtonDown = 513;
    static constexpr int LeftDoubleClick = 515;
    static constexpr int RightButtonUp = 517;

    using QObject::QObject;
    ~Tray() override = default;

    virtual void add(const QString& tip) = 0;
    virtual void remove() = 0;
    // A new tip for the icon that is there: the icon itself stays.
    virtual void setTip(const QString& tip) = 0;
    virtual bool isShown() const = 0;
    // False when the desktop has no notification area: the window must then stay reachable.
    virtual bool available() const = 0;
    // The icon's menu, opened on the right button by the notification area
    // itself (a host that draws menus of its own asks for it over the bus).
    virtual void setMenu(QMenu* menu) = 0;

  signals:
    void clicked(int code);
    // A notification area came after the program started: available() holds now.
    void areaAppeared();
};

} // namespace horodial
