#pragma once

#include "platform/DialupService.h"
#include "platform/dialup/FileStamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QFileSystemWatcher;

namespace horodial {

// Dial-up service of pppd. Phonebook entries are the peer files of
// etc/ppp/peers; an active connection is a running pppd found through its pid
// files in run/ and var/run/, named by its peer; it is connected when its ppp
// interface is up and running. Every path is taken under one root folder ("/"
// on a real system) so that a fixture tree can stand for the system.
class PppDialup final : public DialupService {
  public:
    // A running pppd link.
    struct Link {
        qint64 pid = 0;
        QString peer;          // the peer it was called with, its link name, else its interface
        QString interfaceName; // empty while pppd is still dialling
    };

    explicit PppDialup(QString root = QStringLiteral("/"));
    ~PppDialup() override;

    bool isConnected() override;
    Entries entries() override;
    Active activeConnection() override;
    QString backendName() const override { return QStringLiteral("ppp"); }

    // The running links, ordered by interface unit (ppp0, ppp1, ... ppp10), links
    // still dialling last in pid order. *error is 0 or a stable number.
    QList<Link> links(int* error) const;
    // True when the interface is up and running.
    bool interfaceUp(const QString& interfaceName) const;
    // True for names pppd or a package manager leaves beside real peer files.
    static bool isIgnoredPeerFile(const QString& fileName);

  private:
    enum class Listing { Ok, Missing, Unreadable };
    // The run folders where pppd leaves its pid files, under the root.
    static constexpr std::array<const char*, 2> kRunFolders = {"run", "var/run"};
    struct FolderListing {
        bool valid = false;
        FileStamp stamp;
        qint64 listedAtNs = 0;
        QStringList names;
        // The folder watched since it was listed (made anew after each change),
        // and whether anything happened to it since.
        std::unique_ptr<QFileSystemWatcher> watcher;
        bool changed = true;
        // Whether the folder was looked at yet, and what that gave.
        bool looked = false;
        Listing outcome = Listing::Ok;
    };

    QString path(const QString& relative) const;
    static Listing listPidFiles(const QString& folder, const FileStamp& now, QStringList* names,
                                FileStamp* stamp);
    Listing listedPidFiles(std::size_t index, const QString& folder, QStringList* names,
                           FileStamp* stamp) const;
    bool watchFolder(FolderListing& listing, const QString& folder) const;
    static Listing lookAtFolder(FolderListing& last, const QString& folder, QStringList* names,
                                FileStamp* stamp);

    QString m_root; // ends with "/"
    mutable std::array<FolderListing, kRunFolders.size()> m_listings;
};

} // namespace horodial
