#pragma once

#include "platform/DialupService.h"

#include <QList>
#include <QString>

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
    QString path(const QString& relative) const;

    QString m_root; // ends with "/"
};

} // namespace horodial
