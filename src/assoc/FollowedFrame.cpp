/*
 * Lists the dial-up service's profiles in a three-column tree with a check box each, and keeps the
 * user's checks. open() rereads the stored choice, hands it to the dial-up service and fills the
 * tree. itemChanged() writes each new check through FollowedChoice, and only then updates m_chosen
 * and the service; when the write fails it restores the box. m_filling keeps the check changes
 * made by the code itself from being taken as the user's. The contents are built once, at the
 * first open().
 */
#include "assoc/FollowedFrame.h"

#include "assoc/AssocRules.h"
#include "assoc/FollowedChoice.h"
#include "assoc/PanelParts.h"
#include "assoc/SortedEntryNames.h"
#include "platform/Dialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace horodial {

namespace {

// Each row keeps its profile key under this role in column 0, so a check can be written without
// looking the profile up again.
constexpr int kKeyRole = Qt::UserRole;

QString notKeptText(const QString& file) {
    return QStringLiteral("Le choix des connexions suivies n'a pas pu être enregistré dans ") +
           file + QLatin1Char('.');
}

} // namespace

FollowedFrame::FollowedFrame(Dialogs& dialogs, DialupService& dialup, QString configFolder,
                             QWidget* parent)
    : QFrame(parent), m_dialogs(dialogs), m_dialup(dialup),
      m_configFolder(std::move(configFolder)) {
    setUpPanel(this, "suivies");
    hide();
}

void FollowedFrame::makeContents() {
    // Already built: a second open() only refills the tree.
    if (profiles != nullptr) {
        return;
    }
    Label1 = panelLabel(this, "Label1",
                        "Horodial chronomètre les connexions suivies : les connexions par modem, "
                        "celles que le système marque comme limitées (facturées au temps ou au "
                        "volume) et celles que vous cochez ici.");
    profiles = named(new QTreeWidget(this), "profiles");
    profiles->setColumnCount(3);
    profiles->setHeaderLabels(
        {QStringLiteral("Connexion"), QStringLiteral("Type"), QStringLiteral("Limitée")});
    profiles->setRootIsDecorated(false);
    profiles->setSelectionMode(QAbstractItemView::NoSelection);
    profiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    profiles->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    profiles->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    profiles->header()->setStretchLastSection(false);
    Label2 = panelLabel(this, "Label2", "");
    Label2->hide();
    fermer = named(new QPushButton(QStringLiteral("Fermer"), this), "fermer");

    auto* box = new QVBoxLayout(this);
    box->addWidget(Label1);
    box->addWidget(profiles, 1);
    box->addWidget(Label2);
    box->addWidget(fermer, 0, Qt::AlignRight);

    connect(profiles, &QTreeWidget::itemChanged, this, &FollowedFrame::itemChanged);
    connect(fermer, &QPushButton::clicked, this, &FollowedFrame::close);
}

QString FollowedFrame::kindText(const QString& kind) {
    static const QList<std::pair<const char*, const char*>> names = {
        {"gsm", "Mobile (GSM)"},
        {"cdma", "Mobile (CDMA)"},
        {"pppoe", "PPPoE"},
        {"bluetooth", "Bluetooth"},
        {"ppp", "Modem"},
        {"802-3-ethernet", "Ethernet"},
        {"802-11-wireless", "Wi-Fi"},
        {"wifi-p2p", "Wi-Fi direct"},
        {"vpn", "VPN"},
        {"wireguard", "WireGuard"},
        {"bond", "Agrégat"},
        {"bridge", "Pont"},
        {"vlan", "VLAN"},
        {"loopback", "Boucle locale"},
    };
    for (const auto& [name, text] : names) {
        if (kind == QLatin1String(name)) {
            return QString::fromUtf8(text);
        }
    }
    // A kind missing from the table is shown as the service names it.
    return kind;
}

void FollowedFrame::applyStoredChoice() {
    m_chosen = FollowedChoice(m_configFolder).read();
    m_dialup.setChosen(m_chosen);
}

void FollowedFrame::open() {
    makeContents();
    // Rereads the file on each open, so the tree and the service start from what is stored now.
    m_chosen = FollowedChoice(m_configFolder).read();
    m_dialup.setChosen(m_chosen);
    const DialupService::Entries entries = m_dialup.entries();
    // itemChanged ignores any change made while the tree is being filled.
    m_filling = true;
    profiles->clear();
    if (entries.error != 0) {
        // A listing error is told, but whatever profiles came back are still listed.
        m_dialogs.inform(assoc_text::entriesFailed(entries.error));
    }
    QStringList names;
    for (const DialupService::Profile& p : entries.profiles) {
        names << p.name;
    }
    // Rows follow the sorted names; i is the profile's position in entries.profiles, so each row
    // keeps its own profile's data.
    for (const qsizetype i : sortedPositions(names)) {
        const DialupService::Profile& p = entries.profiles.at(i);
        auto* item = new QTreeWidgetItem(
            {p.name, kindText(p.kind), p.metered ? QStringLiteral("oui") : QStringLiteral("non")});
        item->setData(0, kKeyRole, p.key);
        const bool always =
            p.reason == DialupService::Reason::Dialup || p.reason == DialupService::Reason::Metered;
        // Dial-up and metered profiles are checked whatever the stored choice; the others are
        // checked only when their key was chosen.
        item->setCheckState(0, always || m_chosen.contains(p.key) ? Qt::Checked : Qt::Unchecked);
        if (always) {
            // Followed whatever the user chooses: the box cannot be unchecked.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setToolTip(0, p.reason == DialupService::Reason::Dialup
                                    ? QStringLiteral("Connexion par modem : toujours suivie.")
                                    : QStringLiteral("Connexion limitée : toujours suivie."));
        }
        profiles->addTopLevelItem(item);
    }
    m_filling = false;
    // An empty list counts as no connection only when the listing itself succeeded; a failed
    // listing leaves Label2 empty unless the service is not running.
    const bool none = entries.listed() && entries.profiles.isEmpty();
    Label2->setText(!entries.running ? QStringLiteral("Le service des connexions ne répond pas.")
                    : none           ? QStringLiteral("Aucune connexion enregistrée.")
                                     : QString());
    Label2->setVisible(!Label2->text().isEmpty());
    show();
    raise();
    // The menus stay disabled until close(), which the "Fermer" button runs.
    emit menusEnabledRequested(false);
}

void FollowedFrame::itemChanged(QTreeWidgetItem* item) {
    // Skips changes made by the code and rows the user cannot check.
    if (m_filling || !(item->flags() & Qt::ItemIsUserCheckable)) {
        return;
    }
    const QString key = item->data(0, kKeyRole).toString();
    // Works on a copy, so m_chosen keeps the stored state until the write succeeds. Unchecking
    // removes the key; checking moves it to the end.
    QStringList chosen = m_chosen;
    chosen.removeAll(key);
    if (item->checkState(0) == Qt::Checked) {
        chosen.append(key);
    }
    if (!FollowedChoice(m_configFolder).write(chosen)) {
        // The box goes back: the choice was not kept.
        m_dialogs.inform(notKeptText(FollowedChoice(m_configFolder).file()));
        // The box is put back to the stored state, with m_filling set so that the reset is not
        // written again.
        m_filling = true;
        item->setCheckState(0, m_chosen.contains(key) ? Qt::Checked : Qt::Unchecked);
        m_filling = false;
        return;
    }
    m_chosen = chosen;
    m_dialup.setChosen(m_chosen);
}

void FollowedFrame::close() {
    hide();
    emit menusEnabledRequested(true);
}

} // namespace horodial
