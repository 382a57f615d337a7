#pragma once

#include "platform/Autostart.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace horodial {

// The command that starts the program as it runs now: its absolute path, then
// --data-dir with the data folder when that is not the per-user default.
QStringList autostartCommand(const QString& program, const QString& dataFolder,
                             const QString& defaultDataFolder);

// The rules of the window "Lancement Automatique" without its widgets: the
// question it asks, and what "Oui" does and says.
class AutoLaunch {
  public:
    AutoLaunch(Autostart& autostart, QStringList command);

    // Opening the window: the marker is read and decides the question.
    QString question() const;

    // "Oui": registers the command at log-on, shows the confirmation, then writes
    // the marker. `show` puts up each box as it comes (OK button, no icon, the
    // program's title). When the registration fails, its failure is all that is
    // shown: no confirmation follows and the marker is not written.
    void yes(const std::function<void(const QString&)>& show);

    static QString firstQuestion();
    static QString againQuestion();
    static QString confirmation();
    // A failure of the registration or of the marker.
    static QString failureText(const SystemError& error);

  private:
    Autostart& m_autostart;
    QStringList m_command;
};

} // namespace horodial
