#pragma once

#include <QString>
#include <QStringList>

namespace horodial {

// The connections the user chose to follow besides the dial-up and metered
// ones, by the dial-up service's profile key (NetworkManager's uuid). They are
// kept in the program's settings file, group "followed", key "chosen"; the
// system's own settings are never changed.
class FollowedChoice {
  public:
    // configFolder: the user's configuration folder (see settingsFile).
    explicit FollowedChoice(const QString& configFolder);

    // The user's configuration folder of this session.
    static QString userConfigFolder();

    QString file() const { return m_file; }
    // The chosen keys; none when the file or the key is missing.
    QStringList read() const;
    // Keeps the chosen keys. False when the file could not be written.
    bool write(const QStringList& keys) const;

  private:
    QString m_file;
};

} // namespace horodial
