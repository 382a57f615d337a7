/*
 * Fills the "Astuces" group box with the seven tips from tips(). The first five each take their
 * own word-wrapped row across both grid columns; the sixth and seventh share the last row, left
 * and right aligned. The labels are named tip1 to tip7 in list order.
 */
#include "history/TipsFrame.h"

#include <QGridLayout>
#include <QLabel>

namespace horodial {

// The constructor picks tips by position 0 to 6, so reordering entries moves them between rows,
// and fewer than seven would put at() out of range.
QStringList TipsFrame::tips() {
    return {
        QString::fromUtf8("- La dernière connexion reste affichée (en haut), en attendant une "
                          "suivante. Pensez-y."),
        QString::fromUtf8("- Vous pouvez afiner vos consultations en sélectionnant un F.A.I. et "
                          "un plage de date."),
        QString::fromUtf8("- Pour modifier une saisie, cliquez sur cette dernière."),
        QString::fromUtf8("- N'hesitez pas à faire connaître vos remarques. Et rendez vous "
                          "périodiquement sur le site afin de profiter des mises à jour."),
        QString::fromUtf8("- Si votre FAI vous propose une tarificatrion à la minute cliquez sur "
                          "le \"A\" afin d'arrondir la durée à la minute supérieure. (Temps de "
                          "connexion). Ou choisissez l'option Arrondi (Fichier FAI)"),
        QString::fromUtf8("- La tarification est indicative."),
        QString::fromUtf8("- Enregistez votre dernière connexion dès maintenant."),
    };
}

TipsFrame::TipsFrame(QWidget* parent) : QGroupBox(QStringLiteral("Astuces"), parent) {
    setObjectName(QStringLiteral("Frame5"));
    auto* grid = new QGridLayout(this);
    const QStringList all = tips();
    // Spanning both columns gives each wrapped tip the full width of the box.
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(all.at(i), this);
        l->setObjectName(QStringLiteral("tip%1").arg(i + 1));
        l->setWordWrap(true);
        grid->addWidget(l, i, 0, 1, 2);
    }
    // Row 5 holds two short tips side by side instead of spanning.
    auto* left = new QLabel(all.at(5), this);
    left->setObjectName(QStringLiteral("tip6"));
    auto* right = new QLabel(all.at(6), this);
    right->setObjectName(QStringLiteral("tip7"));
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(left, 5, 0);
    grid->addWidget(right, 5, 1);
}

} // namespace horodial
