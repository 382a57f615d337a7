#pragma once

#include "platform/Autostart.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace horodial {

// Start at log-on through the desktop's autostart folder: an entry
// CONFIG/autostart/horodial.desktop, CONFIG being the user's configuration
// folder ($XDG_CONFIG_HOME, ~/.config). The marker is the file
// CONFIG/horodial/chemin.don holding "marche" at byte 500.
class XdgAutostart final : public Autostart {
  public:
    explicit XdgAutostart(QString configFolder);

    // The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    static QString userConfigFolder();

    QString entryPath() const;
    QString markerPath() const;

    bool markerSet() const override;
    // Writes the entry whole or not at all: a temporary file in the same folder,
    // synced, then renamed over the entry.
    std::optional<SystemError> enable(const QStringList& command) override;
    std::optional<SystemError> writeMarker() override;

    // The Exec value that runs the command: each argument quoted when it holds a
    // space or another character the desktop's launchers read specially, with
    // the escapes of a desktop entry value. None when an argument holds a
    // control character that an entry cannot carry.
    static std::optional<QString> execValue(const QStringList& command);
    // The whole entry for an Exec value.
    static QByteArray entryText(const QString& exec);

    static constexpr qint64 kMarkerPosition = 500; // 1-based
    static QByteArray markerWord() { return QByteArrayLiteral("marche"); }

  private:
    QString m_config;
};

} // namespace horodial
