/*
 * Shows and stores the choice to block the association questions. prepare() reads the stored flag
 * through AssocFile and shows either the texts and button for blocking or those for unblocking.
 * Each button writes the opposite state through store(), which hides the panel only once the write
 * succeeded. The caller runs prepare() before showing the panel, and showEvent raises the panel
 * over the rest of the window.
 */
#include "assoc/BlockingFrame.h"

#include "assoc/AssocRules.h"
#include "assoc/PanelParts.h"
#include "platform/Dialogs.h"
#include "shared/FailureText.h"
#include "store/AssocFile.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace horodial {

BlockingFrame::BlockingFrame(Dialogs& dialogs, QString apppath, QWidget* parent)
    : QFrame(parent), m_dialogs(dialogs), m_apppath(std::move(apppath)) {
    setUpPanel(this, "Frame10");

    auto label = [this](const char* name, const char* text) {
        return panelLabel(this, name, text);
    };
    Label19 = label("Label19", "Vous avez choisi de ne pas renseigner Horodial sur les "
                               "associations entre vos connexions réseau et les forfaits "
                               "enregistrés dans Horodial.");
    Label20 = label("Label20", "De ce fait, Horodial ne pourra pas reconnaître automatiquement "
                               "votre connexion et vous devrez l'enregistrer \"manellement\".");
    Label25 = label("Label25", "Vous souhaitez renseigner Horodial sur vos associations.");
    Label12 = label("Label12", "");
    Command21 = named(new QPushButton(QStringLiteral("Bloquer la demande"), this), "Command21");
    Command19 = named(new QPushButton(QStringLiteral("Débloquer la demande"), this), "Command19");
    Command20 = named(new QPushButton(QStringLiteral("Fermer"), this), "Command20");

    auto* box = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label19, Label20, Label25, Label12, Command21,
                                                      Command19, Command20}) {
        box->addWidget(w);
    }
    box->addStretch(1);

    connect(Command21, &QPushButton::clicked, this, &BlockingFrame::Command21_Click);
    connect(Command19, &QPushButton::clicked, this, &BlockingFrame::Command19_Click);
    connect(Command20, &QPushButton::clicked, this, &BlockingFrame::Command20_Click);
    // Hidden from the start: the caller shows it once prepare() has set the texts.
    hide();
}

void BlockingFrame::prepare() {
    auto blocked = AssocFile(m_apppath).readBlocked();
    if (!blocked.ok()) {
        m_dialogs.inform(errorNumberSlashText(blocked.error().code, blocked.error().text));
    }
    // A flag that cannot be read is told to the user, then taken as not blocked, so the panel
    // offers to block.
    const bool b = blocked.valueOr(false);
    Label19->setVisible(!b);
    Label20->setVisible(!b);
    Label25->setVisible(b);
    // Label12 is created empty and only gets its text here, so it stays blank until the first
    // prepare().
    Label12->setText(b ? QStringLiteral("Pour confirmer ce choix, débloquer la demande.")
                       : QStringLiteral("Pour confirmer ce choix, bloquer la demande."));
    Command21->setVisible(!b);
    Command19->setVisible(b);
}

void BlockingFrame::store(bool blocked) {
    if (auto e = AssocFile(m_apppath).writeBlocked(blocked)) {
        // The panel stays open: the choice was not kept.
        m_dialogs.inform(errorNumberSlashText(e.code, e.text));
        return;
    }
    // Hidden only after a successful write, so the user can try again while the choice is not
    // kept.
    hide();
}

void BlockingFrame::Command21_Click() {
    store(true);
}

void BlockingFrame::Command19_Click() {
    store(false);
}

// Closes without writing anything: the stored state stays as it was.
void BlockingFrame::Command20_Click() {
    hide();
}

void BlockingFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    raise();
}

} // namespace horodial
