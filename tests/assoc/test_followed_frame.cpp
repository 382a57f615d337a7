// "Connexions suivies…": every saved profile with its kind, its metered mark
// and a check box; the dial-up kinds and the metered profiles checked and
// locked; the user's choice kept in the settings file and given to the dial-up
// service, or told and undone when it cannot be written.
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "QtTestMain.h"
#include "assoc/AssocRules.h"
#include "assoc/FollowedChoice.h"
#include "assoc/FollowedFrame.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace horodial;
using namespace horodial::test;
using Reason = DialupService::Reason;

namespace {

// Member order matters: the fakes and the temporary folder are built before the frame that uses
// them and destroyed after the window, which owns the frame and deletes it.
struct Panel {
    QTemporaryDir config;
    FakeDialogs dialogs;
    FakeDialup fake;
    QWidget window;
    FollowedFrame* frame = nullptr;

    Panel() {
        window.resize(640, 480);
        // The frame gets the fake services and the temporary folder, so the stored choice never
        // touches real settings.
        frame = new FollowedFrame(dialogs, fake, config.path(), &window);
        frame->setGeometry(26, 1, 593, 400);
        window.show();
        // Profiles are set after construction and before open, which reads them. The last field
        // marks why a profile is always followed: Orange because it dials up, Partage because it
        // is metered.
        fake.entriesResult.profiles = {
            {QStringLiteral("Orange"), QStringLiteral("u-gsm"), QStringLiteral("gsm"), false,
             Reason::Dialup},
            {QStringLiteral("Partage"), QStringLiteral("u-tether"),
             QStringLiteral("802-3-ethernet"), true, Reason::Metered},
            {QStringLiteral("maison"), QStringLiteral("u-home"), QStringLiteral("802-11-wireless"),
             false, Reason::None},
            {QStringLiteral("Bureau"), QStringLiteral("u-office"), QStringLiteral("802-3-ethernet"),
             false, Reason::None},
        };
    }
    QTreeWidgetItem* row(int i) const { return frame->profiles->topLevelItem(i); }
    QStringList rowTexts(int i) const {
        return {row(i)->text(0), row(i)->text(1), row(i)->text(2)};
    }
    // A click on the row's check box, as the user makes it.
    void clickBox(int i) {
        QTreeWidget* list = frame->profiles;
        const QRect rect = list->visualItemRect(row(i));
        // Half the indicator width plus 4 pixels from the row's left edge lands on the check box
        // rather than the text.
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            QPoint(rect.left() + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4,
                   rect.center().y()));
    }
};

} // namespace

class TestFollowedFrame : public QObject {
    Q_OBJECT

  private slots:
    void listsEveryProfileAndLocksTheFollowedOnes();
    void theChoiceIsKeptAndGiven();
    void aChoiceThatCannotBeWrittenIsToldAndUndone();
    void aListingThatFailedIsTold();
};

void TestFollowedFrame::listsEveryProfileAndLocksTheFollowedOnes() {
    Panel p;
    // A stored choice is written before open. Open must hand it to the service, disable the menus
    // once, and tick Bureau from it.
    QVERIFY(FollowedChoice(p.config.path()).write({QStringLiteral("u-office")}));
    QSignalSpy menus(p.frame, &FollowedFrame::menusEnabledRequested);
    p.frame->open();
    QVERIFY(p.frame->isVisible());
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.at(0).at(0).toBool(), false);
    QCOMPARE(p.fake.chosen, QStringList{QStringLiteral("u-office")});
    QCOMPARE(p.frame->profiles->topLevelItemCount(), 4);
    // In the lists' order: French, case ignored.
    QCOMPARE(p.rowTexts(0), (QStringList{QStringLiteral("Bureau"), QStringLiteral("Ethernet"),
                                         QStringLiteral("non")}));
    QCOMPARE(p.rowTexts(1), (QStringList{QStringLiteral("maison"), QStringLiteral("Wi-Fi"),
                                         QStringLiteral("non")}));
    QCOMPARE(p.rowTexts(2), (QStringList{QStringLiteral("Orange"), QStringLiteral("Mobile (GSM)"),
                                         QStringLiteral("non")}));
    QCOMPARE(p.rowTexts(3), (QStringList{QStringLiteral("Partage"), QStringLiteral("Ethernet"),
                                         QStringLiteral("oui")}));
    // Rows are in sorted order: Bureau, maison, Orange, Partage. Orange and Partage are ticked
    // because they are locked, not because they are stored.
    const QList<Qt::CheckState> states = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Checked};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(p.row(i)->checkState(0), states[i]);
    }
    // The dial-up and metered ones cannot be unchecked.
    p.clickBox(2);
    p.clickBox(3);
    QCOMPARE(p.row(2)->checkState(0), Qt::Checked);
    QCOMPARE(p.row(3)->checkState(0), Qt::Checked);
    // The locked rows are never written into the stored choice, which keeps only what the user
    // ticked.
    QCOMPARE(FollowedChoice(p.config.path()).read(), QStringList{QStringLiteral("u-office")});

    p.frame->fermer->click();
    QVERIFY(p.frame->isHidden());
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(1).at(0).toBool(), true);
    QVERIFY(p.dialogs.asked.isEmpty());
}

void TestFollowedFrame::theChoiceIsKeptAndGiven() {
    Panel p;
    p.frame->open();
    p.clickBox(1); // maison
    QCOMPARE(p.row(1)->checkState(0), Qt::Checked);
    // Each click both writes the file and hands the new list to the service. The service list also
    // holds only the user's picks.
    QCOMPARE(p.fake.chosen, QStringList{QStringLiteral("u-home")});
    QCOMPARE(FollowedChoice(p.config.path()).read(), QStringList{QStringLiteral("u-home")});
    p.clickBox(0); // Bureau
    QCOMPARE(FollowedChoice(p.config.path()).read(),
             (QStringList{QStringLiteral("u-home"), QStringLiteral("u-office")}));
    p.clickBox(1);
    QCOMPARE(p.fake.chosen, QStringList{QStringLiteral("u-office")});
    QCOMPARE(FollowedChoice(p.config.path()).read(), QStringList{QStringLiteral("u-office")});

    // The next start gives the kept choice before anything is asked.
    FakeDialup next;
    QWidget window;
    // A fresh frame with a new fake gives the stored choice by applyStoredChoice alone, without
    // open.
    FollowedFrame again(p.dialogs, next, p.config.path(), &window);
    again.applyStoredChoice();
    QCOMPARE(next.chosen, QStringList{QStringLiteral("u-office")});
    QVERIFY(p.dialogs.asked.isEmpty());
}

void TestFollowedFrame::aChoiceThatCannotBeWrittenIsToldAndUndone() {
    Panel p;
    // A folder stands where the settings file should be.
    QVERIFY(QDir().mkpath(FollowedChoice(p.config.path()).file()));
    p.frame->open();
    p.clickBox(1);
    QCOMPARE(p.row(1)->checkState(0), Qt::Unchecked);
    QVERIFY(p.fake.chosen.isEmpty());
    QCOMPARE(p.dialogs.asked.size(), 1);
    QVERIFY2(p.dialogs.asked[0].text.contains(FollowedChoice(p.config.path()).file()),
             qPrintable(p.dialogs.asked[0].text));
}

void TestFollowedFrame::aListingThatFailedIsTold() {
    Panel p;
    // A listing error shows one dialog with the error's text and leaves the list empty. An empty
    // listing without an error shows Label2's notice instead.
    p.fake.entriesResult.error = 903;
    p.fake.entriesResult.profiles.clear();
    p.frame->open();
    QCOMPARE(p.dialogs.asked.size(), 1);
    QCOMPARE(p.dialogs.asked[0].text, assoc_text::entriesFailed(903));
    QCOMPARE(p.frame->profiles->topLevelItemCount(), 0);

    Panel none;
    none.fake.entriesResult.profiles.clear();
    none.frame->open();
    QVERIFY(none.frame->Label2->isVisible());
    QCOMPARE(none.frame->Label2->text(), QStringLiteral("Aucune connexion enregistrée."));
}

HORODIAL_QTEST_MAIN(TestFollowedFrame)
#include "test_followed_frame.moc"
