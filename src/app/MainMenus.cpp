#include "app/MainMenus.h"

#include "app/Form1.h"
#include "history/ScreenSizeMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace horodial {

// Each title and item has a letter ('&'): Alt and the letter open a menu, the
// letter alone chooses an item of the open menu. The menus draw no underline
// (ProgramStyle), so the texts look as they did without letters.
MainMenus::MainMenus(QMenuBar& bar, Form1& window, Dialogs& dialogs, const QString& apppath,
                     bool notificationsOn) {
    const auto item = [&window](QMenu* menu, const QString& text, const char* name,
                                void (Form1::*run)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, &window, run);
        return action;
    };
    m_fichier = bar.addMenu(QStringLiteral("&Fichier"));
    m_fichier->setObjectName(QStringLiteral("fichier"));
    nvfai = item(m_fichier, QStringLiteral("F.A.I. (&Forfait)"), "nvfai", &Form1::nvfai_Click);
    nvfai->setShortcut(Qt::Key_F2);
    QAction* saisie =
        item(m_fichier, QStringLiteral("&Saisie Connexion"), "saisie", &Form1::saisie_Click);
    saisie->setShortcut(Qt::Key_F3);
    item(m_fichier, QStringLiteral("&Exporter…"), "exporter", &Form1::exporter_Click);
    item(m_fichier, QStringLiteral("&Lancement Auto"), "lancoto", &Form1::lancoto_Click);
    QAction* qui = item(m_fichier, QStringLiteral("&Quitter"), "qui", &Form1::qui_Click);
    qui->setShortcut(Qt::Key_F4);

    m_options = bar.addMenu(QStringLiteral("&Options"));
    m_options->setObjectName(QStringLiteral("options"));
    m_screenSize = new ScreenSizeMenu(dialogs, apppath, *m_options);
    item(m_options, QStringLiteral("&Barre horaire"), "barhor", &Form1::barhor_Click);
    QAction* graphique =
        item(m_options, QStringLiteral("&Graphique"), "graphique", &Form1::graphique_Click);
    graphique->setShortcut(Qt::Key_F6);
    // "Associer", "Connexions suivies…" and "Affichage inversé" belong to
    // panels; the window connects them once the panels are made.
    m_assoc = m_options->addAction(QStringLiteral("&Associer"));
    m_assoc->setObjectName(QStringLiteral("assoc"));
    m_suivies = m_options->addAction(QStringLiteral("&Connexions suivies…"));
    m_suivies->setObjectName(QStringLiteral("suivies"));
    blocdemande = item(m_options, QStringLiteral("Bloquer la &demande"), "blocdemande",
                       &Form1::blocdemande_Click);
    QAction* imprim = item(m_options, QStringLiteral("&Imprimer"), "imprim", &Form1::imprim_Click);
    imprim->setShortcut(Qt::Key_F8);
    m_affiinv = m_options->addAction(QStringLiteral("Affichage in&versé"));
    m_affiinv->setObjectName(QStringLiteral("affiinv"));
    m_affiinv->setCheckable(true);
    notif = item(m_options, QStringLiteral("&Notifications"), "notif", &Form1::notif_Click);
    notif->setCheckable(true);
    notif->setChecked(notificationsOn);
    item(m_options, QStringLiteral("A &propos de Horodial"), "conec", &Form1::conec_Click);
}

void MainMenus::setMenusEnabled(bool enabled) {
    m_fichier->menuAction()->setEnabled(enabled);
    m_options->menuAction()->setEnabled(enabled);
}

void MainMenus::setPlanEntryEnabled(bool enabled) {
    nvfai->setEnabled(enabled);
}

void MainMenus::setBlockingEntry(const QString& caption, bool visible) {
    // "D" opens it, whichever of the two captions it shows.
    blocdemande->setText(
        QString(caption).replace(QStringLiteral(" demande"), QStringLiteral(" &demande")));
    blocdemande->setVisible(visible);
}

bool MainMenus::notificationsChecked() const {
    return notif->isChecked();
}

} // namespace horodial
