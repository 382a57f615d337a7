/*
 * Builds the "Taille écran" submenu and turns the layout stored in the log file into a
 * LayoutDecision through decideLayout, checking the two entries as that decision says. Each click
 * handler writes its layout to the log file first and emits sizeChosen only after the write
 * succeeds; a failed write shows the error and unchecks the entry clicked. Until setScreenClass
 * runs, m_resol stays 1024, so TailleEcran and both clicks act as on a 1024 screen.
 */
#include "history/ScreenSizeMenu.h"

#include "platform/Dialogs.h"
#include "shared/FailureText.h"
#include "store/LogFile.h"

#include <QAction>
#include <QMenu>

namespace horodial {

ScreenSizeMenu::ScreenSizeMenu(Dialogs& dialogs, QString apppath, QMenu& options)
    : QObject(&options), m_dialogs(dialogs), m_apppath(std::move(apppath)) {
    setObjectName(QStringLiteral("screenSizeMenu"));
    tailcran = options.addMenu(QStringLiteral("&Taille écran"));
    tailcran->setObjectName(QStringLiteral("tailcran"));
    grandi = tailcran->addAction(QStringLiteral("&Normale"));
    grandi->setObjectName(QStringLiteral("grandi"));
    grandi->setCheckable(true);
    grandi->setChecked(true);
    connect(grandi, &QAction::triggered, this, &ScreenSizeMenu::grandi_Click);
    ptit = tailcran->addAction(QStringLiteral("&Plus petite"));
    ptit->setObjectName(QStringLiteral("ptit"));
    ptit->setCheckable(true);
    connect(ptit, &QAction::triggered, this, &ScreenSizeMenu::ptit_Click);
    rgt = options.addSeparator();
    rgt->setObjectName(QStringLiteral("rgt"));
}

void ScreenSizeMenu::setScreenClass(const ScreenClass& screen) {
    m_resol = screen.resol;
    tailcran->menuAction()->setVisible(screen.showSizeMenu);
    rgt->setVisible(screen.showSizeMenu);
}

LayoutDecision ScreenSizeMenu::TailleEcran(int taille) {
    LogFile log(m_apppath);
    // A value that cannot be read counts as 0, which is no valid layout, so decideLayout falls
    // back on taille (or 1024).
    const qint16 stored = log.readTailecr().valueOr(0);
    const LayoutDecision d = decideLayout(taille, stored, m_resol);
    grandi->setChecked(d.normaleChecked);
    ptit->setChecked(d.plusPetiteChecked);
    // Only a 640 screen class sets writeTailecr, forcing 640 into the log file.
    if (d.writeTailecr) {
        if (auto e = log.writeTailecr(*d.writeTailecr)) {
            m_dialogs.inform(errorNumber(e.code));
        }
    }
    return d;
}

void ScreenSizeMenu::grandi_Click() {
    // A click has already toggled the entry's check; with "Plus petite" unchecked, "Normale" was
    // in force, so its check is put back.
    if (!ptit->isChecked()) {
        grandi->setChecked(true); // already in force: nothing changes
        return;
    }
    // The screen class itself is stored as the normal layout, e.g. 1024 on a 1024 screen.
    if (auto e = LogFile(m_apppath).writeTailecr(static_cast<qint16>(m_resol))) {
        m_dialogs.inform(errorNumberColonText(e.code, e.text));
        grandi->setChecked(false);
        return;
    }
    emit sizeChosen(m_resol, true);
    ptit->setEnabled(true);
    grandi->setChecked(true);
    ptit->setChecked(false);
}

void ScreenSizeMenu::ptit_Click() {
    if (!grandi->isChecked()) {
        ptit->setChecked(true);
        return;
    }
    // 1024 gives 800, 800 gives 640; a 640 screen has none, so the click is undone.
    const std::optional<int> smaller = smallerLayout(m_resol);
    if (!smaller) {
        ptit->setChecked(false);
        return;
    }
    if (auto e = LogFile(m_apppath).writeTailecr(static_cast<qint16>(*smaller))) {
        m_dialogs.inform(errorNumberColonText(e.code, e.text));
        ptit->setChecked(false);
        return;
    }
    emit sizeChosen(*smaller, false);
}

} // namespace horodial
