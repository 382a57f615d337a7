#pragma once

#include "platform/Tray.h"

#include <QIcon>

class QSystemTrayIcon;

namespace horodial {

// The notification-area icon through QSystemTrayIcon. Its clicks become the codes
// 513 (left button), 515 (left double click) and 517 (right button).
class QtTray final : public Tray {
    Q_OBJECT

  public:
    explicit QtTray(const QIcon& icon, QObject* parent = nullptr);
    ~QtTray() override;

    void add(const QString& tip) override;
    void remove() override;
    bool isShown() const override;
    void setTip(const QString& tip) override;
    bool available() const override;
    void setMenu(QMenu* menu) override;

  private:
    QSystemTrayIcon* m_icon;
};

} // namespace horodial
