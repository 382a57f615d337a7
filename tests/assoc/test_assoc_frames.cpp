// The association panel and the blocking panel over a temporary data folder,
// with fake message boxes and a fake or a real (mocked NetworkManager) dial-up
// service; every case checks the bytes of assoc.don.
#include "FakeDialogs.h"
#include "FakeDialup.h"
#include "GoldenTexts.h"
#include "NetworkManagerMock.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "assoc/AssocRules.h"
#include "assoc/AssociationFrame.h"
#include "assoc/BlockingFrame.h"
#include "platform/dialup/DialupErrors.h"
#include "platform/dialup/NetworkManagerDialup.h"
#include "shared/MainState.h"
#include "store/AssocFile.h"
#include "store/PlanFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace horodial;
using namespace horodial::test;
using Answer = Dialogs::Answer;

namespace {

// A name of 40 characters, most of them outside Windows-1252, as mobile
// broadband profiles are often named.
const QString kLongUnicode = QStringLiteral("Connexion mobile 4G — Ŝtacio Ĉefa № 7 ✓ ");
// What assoc.don holds for it: the first 25 characters in Windows-1252.
const QByteArray kLongUnicodeStored = "Connexion mobile 4G \x97 ?ta";

// One 27-byte record slot of assoc.don.
struct Slot {
    // Bytes are used as they are: assocImage pads to 25 with spaces and cuts anything longer.
    QByteArray name; // Windows-1252 bytes, padded to 25 here
    int plan;
};

// The whole file: count, blocking, then the record slots from record 1 on
// (slots past the count included: the file keeps them).
QByteArray assocImage(int count, int blocked, const std::vector<Slot>& recordSlots) {
    // The 26-byte header holds the count as two bytes, low byte first, and the blocking flag in
    // byte 4. All other header bytes are zero. For example, count 1 gives bytes 01 00.
    QByteArray bytes(26, '\0');
    bytes[0] = static_cast<char>(count & 0xFF);
    bytes[1] = static_cast<char>(count >> 8);
    bytes[4] = static_cast<char>(blocked);
    for (const Slot& s : recordSlots) {
        // Each slot is 27 bytes: 25 name bytes padded with spaces and truncated if longer, then
        // the plan number as two bytes, low byte first. For example, {"Orange", 1} becomes
        // "Orange" followed by 19 spaces, then 01 00.
        bytes += s.name.leftJustified(25, ' ', true);
        bytes += static_cast<char>(s.plan & 0xFF);
        bytes += static_cast<char>(s.plan >> 8);
    }
    return bytes;
}

// A slot whose name is 25 spaces and whose plan is 0. Freed slots in the checks below take this
// form.
const Slot kBlank{QByteArray(), 0};

// The panels inside a shown window, over a temporary data folder.
struct Panel {
    TempDataDir dir;
    FakeDialogs dialogs;
    FakeDialup fake;
    MainState state;
    // The window is the parent of both frames, so showing it is what lets isVisible() report true
    // for a frame.
    QWidget window;
    AssociationFrame* frame = nullptr;
    BlockingFrame* blocking = nullptr;
    std::unique_ptr<QSignalSpy> forward, showWindow, menus, blockingMenu, names, plans;

    explicit Panel(DialupService* service = nullptr) { open(service); }

    // A new window over the same folder, as the next start of the program builds it.
    void open(DialupService* service = nullptr) {
        // Deleting the old frames first makes each test start with exactly one pair of panels. The
        // dialogs, the fake service and the folder are kept across calls.
        delete frame;
        delete blocking;
        // The state is reset as a new start of the program would do, so values left by the
        // previous window do not leak in.
        state = MainState{};
        frame = new AssociationFrame(dialogs, service != nullptr ? *service : fake, state,
                                     dir.path(), &window);
        blocking = new BlockingFrame(dialogs, dir.path(), &window);
        window.resize(700, 500);
        window.show();
        // The spies are made after the frame is built, so signals sent during construction are not
        // counted.
        forward = std::make_unique<QSignalSpy>(frame, &AssociationFrame::bringForwardRequested);
        showWindow = std::make_unique<QSignalSpy>(frame, &AssociationFrame::showWindowRequested);
        menus = std::make_unique<QSignalSpy>(frame, &AssociationFrame::menusEnabledRequested);
        blockingMenu = std::make_unique<QSignalSpy>(frame, &AssociationFrame::blockingMenuChanged);
        names = std::make_unique<QSignalSpy>(frame, &AssociationFrame::connectionNameChanged);
        plans = std::make_unique<QSignalSpy>(frame, &AssociationFrame::currentPlanChanged);
    }

    int addPlan(const QString& name, int tarif = 1, int heures = 20, bool active = true) {
        // value() gives the number of the plan just created. For example, the third plan created
        // in a fresh folder is numbered 3.
        return PlanFiles(dir.path()).create(planInput(name, tarif, heures, active)).value();
    }
    void associate(const QString& entry, int plan) {
        // QVERIFY inside a void helper returns only from the helper.
        QVERIFY(!AssocFile(dir.path()).append(entry, plan).failed());
    }
    void phonebook(const QStringList& entries) {
        // The whole Entries result is reset before the names are set, so any error or running flag
        // from an earlier call is cleared.
        fake.entriesResult = DialupService::Entries();
        fake.entriesResult.names = entries;
    }
    void connectedOn(const QString& name) {
        fake.connected = true;
        fake.activeResult = DialupService::Active();
        fake.activeResult.any = true;
        fake.activeResult.name = name;
    }
    QByteArray assocBytes() const { return dir.read(AssocFile::fileName()); }

    static QStringList items(const QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) {
            out << box->itemText(i);
        }
        return out;
    }
    QStringList associationLines() const {
        QStringList out;
        for (int i = 0; i < frame->List6->count(); ++i) {
            out << frame->List6->item(i)->text();
        }
        return out;
    }
    // Chooses an item as the user does, by its text.
    static void choose(QComboBox* box, const QString& text) {
        // setCurrentIndex does not emit activated, which Qt sends only for user choices. The
        // signal is emitted here by hand so the frame reacts as it would to a click.
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    void clickLine(int row) {
        QListWidget* list = frame->List6;
        // The click lands at the centre of the item's rectangle on the viewport, which is where
        // mouse events for a list widget are delivered.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    QStringList texts() const { return dialogs.texts(); }
};

} // namespace

class TestAssocFrames : public QObject {
    Q_OBJECT

  private slots:
    void planListOffersActivePlansAndPairsAnEntry();
    void associerAndSupprimerFollowTheChoices();
    void closingDuringAConnectionAsksForADebit();
    void checkFindsThePlanOfTheConnection_data();
    void checkFindsThePlanOfTheConnection();
    void unassociatedConnectionIsAskedAbout();
    void nothingAssociatedIsAskedOnlyByTheCleanUp();
    void cleanUpRemovesInvalidAssociations_data();
    void cleanUpRemovesInvalidAssociations();
    void associationLastsAsLongAsItsProfileExists();
    void emptyPhonebookIsToldOnce();
    void phonebookNotListedKeepsTheAssociations_data();
    void phonebookNotListedKeepsTheAssociations();
    void networkManagerAbsentKeepsTheAssociations();
    void longUnicodeProfileKeepsItsAssociationAcrossStarts();
    void connectionName();
    void blockingPanel();
};

void TestAssocFrames::planListOffersActivePlansAndPairsAnEntry() {
    Panel p;
    p.addPlan(QStringLiteral("A"), 1, 20, true);
    p.addPlan(QStringLiteral("B"), 1, 20, false);
    p.addPlan(QStringLiteral("C"), 4, 0, false);
    p.phonebook({QStringLiteral("Orange"), QStringLiteral("free")});
    // Plan B is inactive, so it is not offered. Plan C is offered as free even though it is
    // inactive. The entries are listed with "free" before "Orange", so their order does not follow
    // byte values, where 'O' would come before 'f'.
    p.frame->assoc_Click();

    QVERIFY(p.frame->isVisible());
    QCOMPARE(p.menus->size(), 1);
    QCOMPARE(p.menus->at(0).at(0).toBool(), false);
    QCOMPARE(Panel::items(p.frame->lstEntries),
             (QStringList{QStringLiteral("free"), QStringLiteral("Orange")}));
    QCOMPARE(p.frame->lstEntries->currentIndex(), -1);
    QCOMPARE(p.frame->lstEntries->placeholderText(), QStringLiteral("Connexions Windows"));
    QCOMPARE(Panel::items(p.frame->mesconex),
             (QStringList{QStringLiteral("A (20h)"), QStringLiteral("C (Gratuit)")}));
    // The item data holds the plan number, 3 for C, not its row in the list.
    QCOMPARE(p.frame->mesconex->itemData(1).toInt(), 3);
    QCOMPARE(p.frame->mesconex->currentIndex(), -1);
    QCOMPARE(p.frame->mesconex->placeholderText(), QStringLiteral("Horodial"));
    // The list starts with a heading line and a blank line, and stays hidden while it holds no
    // association.
    QCOMPARE(p.associationLines(),
             (QStringList{QStringLiteral("Windows                  Horodial"), QString()}));
    QVERIFY(p.frame->List6->isHidden());

    Panel::choose(p.frame->lstEntries, QStringLiteral("Orange"));
    QVERIFY(!p.frame->associ->isEnabled());
    Panel::choose(p.frame->mesconex, QStringLiteral("A (20h)"));
    QVERIFY(p.frame->associ->isEnabled());
    QTest::mouseClick(p.frame->associ, Qt::LeftButton);

    // After the click, the file holds count 1 and one slot: "Orange" with plan 1.
    QCOMPARE(p.assocBytes(), assocImage(1, 0, {{"Orange", 1}}));
    // The name is padded to 25 columns, then the plan is shown with its hours in parentheses.
    QCOMPARE(p.associationLines(),
             (QStringList{QStringLiteral("Windows                  Horodial"), QString(),
                          QStringLiteral("Orange                   (A 20h)")}));
    QVERIFY(!p.frame->List6->isHidden());
    QVERIFY(!p.frame->associ->isEnabled());
    QVERIFY(!p.frame->Command17->isEnabled());
    QCOMPARE(p.frame->lstEntries->currentIndex(), -1);
    QCOMPARE(p.frame->mesconex->currentIndex(), -1);
    QCOMPARE(p.frame->mesconex->placeholderText(), QStringLiteral("Mes FAI / Forfaits"));
    QVERIFY(p.dialogs.asked.isEmpty());
}

void TestAssocFrames::associerAndSupprimerFollowTheChoices() {
    Panel p;
    const int a = p.addPlan(QStringLiteral("A"));
    p.addPlan(QStringLiteral("C"), 4, 0, false);
    p.phonebook({QStringLiteral("Orange"), QStringLiteral("Free")});
    p.associate(QStringLiteral("Orange"), a);
    p.frame->assoc_Click();
    QCOMPARE(p.associationLines().at(2), QStringLiteral("Orange                   (A 20h)"));

    struct Step {
        const char* entry;
        const char* plan;
        bool enabled;
    };
    // An associated entry keeps "Associer" disabled whatever the plan, and so
    // does an associated plan.
    for (const Step& s : {Step{"Orange", "C (Gratuit)", false}, Step{"Orange", "A (20h)", false},
                          Step{"Free", "A (20h)", false}, Step{"Free", "C (Gratuit)", true},
                          Step{"Orange", "C (Gratuit)", false}}) {
        Panel::choose(p.frame->lstEntries, QString::fromLatin1(s.entry));
        Panel::choose(p.frame->mesconex, QString::fromLatin1(s.plan));
        QCOMPARE(p.frame->associ->isEnabled(), s.enabled);
    }
    // Even forced, a click makes no second pair for an associated entry.
    const QByteArray before = p.assocBytes();
    // Calling the slot directly gets past the disabled button. The file must still not change.
    p.frame->associ_Click();
    QCOMPARE(p.assocBytes(), before);

    // The heading lines leave "Supprimer" disabled; an association enables it.
    p.clickLine(0);
    QVERIFY(!p.frame->Command17->isEnabled());
    p.clickLine(1);
    QVERIFY(!p.frame->Command17->isEnabled());
    p.clickLine(2);
    QVERIFY(p.frame->Command17->isEnabled());
    QTest::mouseClick(p.frame->Command17, Qt::LeftButton);
    // The count drops to 0, but the slot stays in the file as a blank one.
    QCOMPARE(p.assocBytes(), assocImage(0, 0, {kBlank}));
    QCOMPARE(p.associationLines().size(), 2);
    QVERIFY(p.frame->List6->isHidden());
    QVERIFY(!p.frame->Command17->isEnabled());
    QCOMPARE(p.frame->mesconex->placeholderText(), QStringLiteral("Mes FAI / Forfaits"));
}

void TestAssocFrames::closingDuringAConnectionAsksForADebit() {
    for (const bool connected : {true, false}) {
        Panel p;
        const int a = p.addPlan(QStringLiteral("A"));
        p.phonebook({QStringLiteral("Orange")});
        p.associate(QStringLiteral("Orange"), a);
        if (connected) {
            p.connectedOn(QStringLiteral("Orange"));
        }
        p.frame->assoc_Click();
        // Command15 closes the panel. Closing runs the check of the connection: it sets redebit
        // and the current plan only when a connection is active.
        QTest::mouseClick(p.frame->Command15, Qt::LeftButton);
        QVERIFY(p.frame->isHidden());
        QCOMPARE(p.state.redebit, connected ? 1 : 0);
        // The check ran on closing: the connection's plan is known.
        QCOMPARE(p.state.currentPlan, connected ? a : 0);
        // The menus are disabled when the panel opens and enabled again when it closes, which
        // makes two signals.
        QCOMPARE(p.menus->size(), 2);
        QCOMPARE(p.menus->at(1).at(0).toBool(), true);
        QVERIFY(p.dialogs.asked.isEmpty());
    }
}

void TestAssocFrames::checkFindsThePlanOfTheConnection_data() {
    // The second plan is either a 10-hour active plan of class 1, which sets forcours to 2, or a
    // free plan of class 4, which sets it to 0.
    QTest::addColumn<int>("secondClass");
    QTest::addColumn<int>("forcours");
    QTest::newRow("plan 2 on bar 2") << 1 << 2;
    QTest::newRow("plan 2 free, no bar") << 4 << 0;
}

void TestAssocFrames::checkFindsThePlanOfTheConnection() {
    QFETCH(int, secondClass);
    QFETCH(int, forcours);
    Panel p;
    p.addPlan(QStringLiteral("Premier"));
    p.addPlan(QStringLiteral("Second"), secondClass, secondClass == 1 ? 10 : 0, secondClass == 1);
    p.phonebook({QStringLiteral("MonFAI"), QStringLiteral("Autre")});
    p.associate(QStringLiteral("MonFAI"), 2);
    p.connectedOn(QStringLiteral("MonFAI"));
    const QByteArray before = p.assocBytes();

    // The connection is on MonFAI, which is associated with plan 2. The check must select plan 2,
    // send the plan signal once, ask nothing and leave the file unchanged.
    p.frame->verifassoc();
    QCOMPARE(p.state.currentPlan, 2);
    QCOMPARE(p.state.forcours, forcours);
    QCOMPARE(p.plans->size(), 1);
    QCOMPARE(p.plans->at(0).at(0).toInt(), 2);
    QVERIFY(p.dialogs.asked.isEmpty());
    QVERIFY(p.frame->isHidden());
    QCOMPARE(p.assocBytes(), before);
}

void TestAssocFrames::unassociatedConnectionIsAskedAbout() {
    struct Case {
        Answer answer;
        bool blocked;
    };
    // The three cases are: a yes answer, a no answer, and a blocked request, for which no answer
    // is queued because no question may be asked.
    for (const Case c :
         {Case{Answer::Yes, false}, Case{Answer::No, false}, Case{Answer::Yes, true}}) {
        Panel p;
        p.addPlan(QStringLiteral("Premier"));
        p.addPlan(QStringLiteral("Second"));
        p.phonebook({QStringLiteral("MonFAI"), QStringLiteral("Autre")});
        p.associate(QStringLiteral("MonFAI"), 2);
        // writeBlocked sets the blocking byte of the header that the association panel reads.
        QVERIFY(!AssocFile(p.dir.path()).writeBlocked(c.blocked).failed());
        p.connectedOn(QStringLiteral("Autre"));
        p.state.currentPlan = 1; // left by an earlier connection
        p.state.forcours = 1;
        const QByteArray before = p.assocBytes();
        if (!c.blocked) {
            p.dialogs.queue(c.answer);
        }

        p.frame->verifassoc();
        // Not the earlier connection's plan: this one has none.
        QCOMPARE(p.state.currentPlan, 0);
        QCOMPARE(p.state.forcours, 0);
        QCOMPARE(p.assocBytes(), before);
        if (c.blocked) {
            QVERIFY(p.dialogs.asked.isEmpty());
            // When the request is blocked, the blocking menu offers to unblock it.
            QCOMPARE(p.blockingMenu->last().at(0).toString(),
                     QStringLiteral("Débloquer la demande"));
            QVERIFY(p.frame->isHidden());
            continue;
        }
        QCOMPARE(p.texts(), QStringList{golden::connectionNotAssociated});
        QCOMPARE(p.dialogs.asked[0].icon, Dialogs::Icon::Question);
        QCOMPARE(p.dialogs.asked[0].buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(p.dialogs.asked[0].title, QString());
        if (c.answer == Answer::No) {
            QVERIFY(p.frame->isHidden());
            QCOMPARE(p.showWindow->size(), 0);
            continue;
        }
        QVERIFY(p.frame->isVisible());
        QCOMPARE(p.showWindow->size(), 1);
        QCOMPARE(p.menus->size(), 1);
        // Answering yes opens the panel with the unassociated connection's entry already chosen.
        QCOMPARE(p.frame->lstEntries->currentText(), QStringLiteral("Autre"));
        // The chosen entry is free; a free plan makes the pair possible.
        Panel::choose(p.frame->mesconex, QStringLiteral("Premier (20h)"));
        QVERIFY(p.frame->associ->isEnabled());
    }
}

void TestAssocFrames::nothingAssociatedIsAskedOnlyByTheCleanUp() {
    for (const bool blocked : {false, true}) {
        Panel p;
        p.addPlan(QStringLiteral("A"));
        p.phonebook({QStringLiteral("MonFAI")});
        QVERIFY(!AssocFile(p.dir.path()).writeBlocked(blocked).failed());
        p.connectedOn(QStringLiteral("MonFAI"));
        if (!blocked) {
            p.dialogs.queue(Answer::Yes);
        }

        p.frame->verifassoc();
        // The menu item's text follows the flag in the file, and the item is enabled in both
        // cases.
        QCOMPARE(p.blockingMenu->last().at(0).toString(),
                 blocked ? QStringLiteral("Débloquer la demande")
                         : QStringLiteral("Bloquer la demande"));
        QCOMPARE(p.blockingMenu->last().at(1).toBool(), true);
        if (blocked) {
            QVERIFY(p.dialogs.asked.isEmpty());
            QVERIFY(p.frame->isHidden());
            continue;
        }
        QCOMPARE(p.texts(), QStringList{golden::nothingAssociated});
        QVERIFY(p.frame->isVisible());
        // The reply to the question brings the main window forward once.
        QCOMPARE(p.forward->size(), 1);
    }
}

void TestAssocFrames::cleanUpRemovesInvalidAssociations_data() {
    QTest::addColumn<QStringList>("phonebook");
    QTest::addColumn<bool>("deactivateA");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("removed");
    // Associations: Wanadoo-A, Club-B, Orange-C.
    QTest::newRow("one entry deleted")
        << QStringList{QStringLiteral("Orange"), QStringLiteral("Club")} << false
        << assocImage(2, 0, {{"Orange", 3}, {"Club", 2}, {"Orange", 3}}) << 1;
    // With Wanadoo and Club both gone, the count is 1, slot 2 becomes blank, and slot 3 still
    // holds Orange.
    QTest::newRow("two entries deleted")
        << QStringList{QStringLiteral("Orange")} << false
        << assocImage(1, 0, {{"Orange", 3}, kBlank, {"Orange", 3}}) << 2;
    // An inactive plan of class 1 (fixed hours) removes its pair just as a deleted entry would.
    QTest::newRow("fixed-hours plan made inactive")
        << QStringList{QStringLiteral("Orange"), QStringLiteral("Club"), QStringLiteral("Wanadoo")}
        << true << assocImage(2, 0, {{"Orange", 3}, {"Club", 2}, {"Orange", 3}}) << 1;
    QTest::newRow("all valid") << QStringList{QStringLiteral("Orange"), QStringLiteral("Club"),
                                              QStringLiteral("Wanadoo")}
                               << false
                               << assocImage(3, 0, {{"Wanadoo", 1}, {"Club", 2}, {"Orange", 3}})
                               << 0;
}

void TestAssocFrames::cleanUpRemovesInvalidAssociations() {
    QFETCH(QStringList, phonebook);
    QFETCH(bool, deactivateA);
    QFETCH(QByteArray, expected);
    QFETCH(int, removed);
    Panel p;
    p.addPlan(QStringLiteral("A"));
    p.addPlan(QStringLiteral("B"), 2, 0, false);
    p.addPlan(QStringLiteral("C"), 4, 0, false);
    p.associate(QStringLiteral("Wanadoo"), 1);
    p.associate(QStringLiteral("Club"), 2);
    p.associate(QStringLiteral("Orange"), 3);
    if (deactivateA) {
        // Plan A keeps its name, class and hours; only its active flag changes.
        QVERIFY(!PlanFiles(p.dir.path())
                     .update(1, planInput(QStringLiteral("A"), 1, 20, false))
                     .failed());
    }
    p.phonebook(phonebook);

    p.frame->loadasso();
    QCOMPARE(p.assocBytes(), expected);
    if (removed == 0) {
        QVERIFY(p.dialogs.asked.isEmpty());
        QVERIFY(p.frame->isHidden());
        return;
    }
    // The message gives the number removed. It uses the question icon with only an Ok button.
    QCOMPARE(p.texts(), QStringList{golden::associationsRemoved(removed)});
    QCOMPARE(p.dialogs.asked[0].icon, Dialogs::Icon::Question);
    QCOMPARE(p.dialogs.asked[0].buttons, Dialogs::Buttons::Ok);
    QVERIFY(p.frame->isVisible());
    QCOMPARE(p.forward->size(), 1);
    // The next clean-up finds nothing more to remove.
    p.frame->loadasso();
    QCOMPARE(p.dialogs.asked.size(), 1);
    QCOMPARE(p.assocBytes(), expected);
}

// The entry list shows the followed connections only, while an association
// stays as long as its profile exists: the home line's profile, not followed
// now, keeps its association; a deleted profile's association goes.
void TestAssocFrames::associationLastsAsLongAsItsProfileExists() {
    Panel p;
    p.addPlan(QStringLiteral("A"));
    p.addPlan(QStringLiteral("B"));
    p.addPlan(QStringLiteral("C"));
    p.associate(QStringLiteral("Orange"), 1);
    p.associate(QStringLiteral("Maison"), 2);
    p.associate(QStringLiteral("Ancien"), 3);
    p.phonebook({QStringLiteral("Orange")});
    // Maison is a wireless profile that is not followed (reason None), but it exists, so its pair
    // stays. Ancien has no profile, so its pair goes and slot 3 ends as 25 spaces with plan 0.
    p.fake.entriesResult.profiles = {
        {QStringLiteral("Orange"), QStringLiteral("u1"), QStringLiteral("gsm"), false,
         DialupService::Reason::Dialup},
        {QStringLiteral("Maison"), QStringLiteral("u2"), QStringLiteral("802-11-wireless"), false,
         DialupService::Reason::None},
    };
    p.frame->loadasso();
    QCOMPARE(p.texts(), QStringList{golden::associationsRemoved(1)});
    QCOMPARE(p.assocBytes(), assocImage(2, 0, {{"Orange", 1}, {"Maison", 2}, {"", 0}}));
    // Only the followed profile, Orange, is offered in the entry list.
    QCOMPARE(p.frame->lstEntries->count(), 1);
    QCOMPARE(p.frame->lstEntries->itemText(0), QStringLiteral("Orange"));
}

void TestAssocFrames::emptyPhonebookIsToldOnce() {
    Panel p;
    p.addPlan(QStringLiteral("A"));
    p.addPlan(QStringLiteral("B"));
    p.associate(QStringLiteral("Orange"), 1);
    p.associate(QStringLiteral("Free"), 2);
    p.phonebook({});

    // A phonebook that is truly empty leaves no association standing.
    p.frame->assoc_Click();
    // Both pairs are removed: the count is 0, slot 1 is blank and slot 2 still holds Free's bytes.
    QCOMPARE(p.assocBytes(), assocImage(0, 0, {kBlank, {"Free", 2}}));
    QCOMPARE(p.texts(), (QStringList{golden::associationsRemoved(2), golden::noPhonebookEntry}));
    QCOMPARE(p.dialogs.asked[1].icon, Dialogs::Icon::Information);
    // With no entry, sansentree is set to 1 and forcours to -1. The panel does not open, so the
    // menus are never toggled.
    QCOMPARE(p.state.sansentree, 1);
    QCOMPARE(p.state.forcours, -1);
    QCOMPARE(p.menus->size(), 0);

    // Asked again from the menu, the message comes from the menu action, once.
    p.dialogs.clear();
    p.frame->assoc_Click();
    QCOMPARE(p.texts(), QStringList{golden::noPhonebookEntry});
    QVERIFY(p.frame->isHidden());
}

void TestAssocFrames::phonebookNotListedKeepsTheAssociations_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("messages");
    // A failed listing first shows the service's error message, then the message about the empty
    // phonebook. A service that is not running shows only the second message.
    QTest::newRow("listing failed")
        << dialup_error::NmOtherError << true
        << QStringList{QStringLiteral("RasEnumEntries failed: 904"), golden::noPhonebookEntry};
    QTest::newRow("service not running") << 0 << false << QStringList{golden::noPhonebookEntry};
}

void TestAssocFrames::phonebookNotListedKeepsTheAssociations() {
    QFETCH(int, error);
    QFETCH(bool, running);
    QFETCH(QStringList, messages);
    Panel p;
    p.addPlan(QStringLiteral("A"));
    p.addPlan(QStringLiteral("B"));
    p.associate(QStringLiteral("Orange"), 1);
    p.associate(QStringLiteral("Free"), 2);
    p.fake.entriesResult = DialupService::Entries();
    p.fake.entriesResult.error = error;
    p.fake.entriesResult.running = running;
    p.fake.connected = true; // whatever the probe says, no question without a listing
    const QByteArray before = p.assocBytes();

    p.frame->verifassoc();
    QCOMPARE(p.assocBytes(), before);
    QCOMPARE(p.texts(), messages);
    // Whatever the listing failure, the file is unchanged and sansentree is set to 1.
    QCOMPARE(p.state.sansentree, 1);

    // The plan rule still applies: a fixed-hours plan made inactive loses its pair.
    QVERIFY(
        !PlanFiles(p.dir.path()).update(2, planInput(QStringLiteral("B"), 1, 20, false)).failed());
    p.dialogs.clear();
    p.frame->defassoc();
    QCOMPARE(p.assocBytes(), assocImage(1, 0, {{"Orange", 1}, kBlank}));
    QCOMPARE(p.texts(), QStringList{golden::associationsRemoved(1)});
}

void TestAssocFrames::networkManagerAbsentKeepsTheAssociations() {
    // The mocked bus offers no NetworkManager, and the real dial-up service is used over it.
    NetworkManagerMock bus(NetworkManagerMock::With::Nothing);
    QVERIFY2(bus.startError().isEmpty(), qPrintable(bus.startError()));
    NetworkManagerDialup service(bus.bus());
    Panel p(&service);
    p.addPlan(QStringLiteral("A"));
    p.associate(QStringLiteral("Orange"), 1);
    const QByteArray before = p.assocBytes();

    // The three calls run in the order used when the program starts.
    p.frame->loadasso(); // as the start does
    p.frame->defassoc();
    p.frame->verifassoc();
    QCOMPARE(p.assocBytes(), before);
    QCOMPARE(p.assocBytes(), assocImage(1, 0, {{"Orange", 1}}));
    // Every message shown must be the phonebook message. The loop also passes if none is shown.
    for (const QString& text : p.texts()) {
        QCOMPARE(text, golden::noPhonebookEntry);
    }
}

void TestAssocFrames::longUnicodeProfileKeepsItsAssociationAcrossStarts() {
    NetworkManagerMock nm;
    QVERIFY2(nm.startError().isEmpty(), qPrintable(nm.startError()));
    const QString profile = nm.addProfile(QStringLiteral("gsm"), kLongUnicode);
    QVERIFY(!profile.isEmpty());
    NetworkManagerDialup service(nm.bus());
    Panel p(&service);
    p.addPlan(QStringLiteral("Mobile"), 1, 5, true);

    p.frame->assoc_Click();
    Panel::choose(p.frame->lstEntries, kLongUnicode);
    Panel::choose(p.frame->mesconex, QStringLiteral("Mobile (5h)"));
    QTest::mouseClick(p.frame->associ, Qt::LeftButton);
    // The file keeps only the 25 stored bytes of the 40-character name.
    const QByteArray associated = assocImage(1, 0, {{kLongUnicodeStored, 1}});
    QCOMPARE(p.assocBytes(), associated);
    // The stored name fills all 25 columns, so the plan follows it with no space between. Compare
    // "Orange", which is followed by 19 spaces before its plan.
    QCOMPARE(p.associationLines().at(2), QStringLiteral("Connexion mobile 4G — ?ta(Mobile 5h)"));
    // The same entry chosen again is seen as associated.
    Panel::choose(p.frame->lstEntries, kLongUnicode);
    QVERIFY(!p.frame->associ->isEnabled());

    // The next start: the clean-up keeps it and the connection finds its plan.
    nm.addActive(profile, NetworkManagerMock::Activated);
    p.open(&service);
    p.frame->loadasso();
    p.frame->defassoc();
    p.frame->verifassoc();
    QCOMPARE(p.assocBytes(), associated);
    QCOMPARE(p.state.currentPlan, 1);
    QCOMPARE(p.state.forcours, 1);
    // The label shows the full profile name, not the 25 stored characters.
    QCOMPARE(p.frame->Label330(), kLongUnicode);
    QVERIFY(p.dialogs.asked.isEmpty());
}

void TestAssocFrames::connectionName() {
    Panel p;
    // With no connection, the first click sets the label and sends the name signal once. A second
    // click with the same text sends nothing.
    p.frame->Command18_Click();
    QCOMPARE(p.frame->Label330(), QStringLiteral("Pas de connection active"));
    QCOMPARE(p.names->size(), 1);
    p.frame->Command18_Click();
    QCOMPARE(p.names->size(), 1); // unchanged: no new tip
    p.connectedOn(QStringLiteral("Orange"));
    p.frame->Command18_Click();
    QCOMPARE(p.names->last().at(0).toString(), QStringLiteral("Orange"));
    p.fake.activeResult = DialupService::Active();
    p.fake.activeResult.error = dialup_error::NmTimeout;
    // When finding the active connection times out, the previous name stays and the service's
    // error text is shown as a message.
    p.frame->Command18_Click();
    QCOMPARE(p.frame->Label330(), QStringLiteral("Orange"));
    QCOMPARE(p.texts(), QStringList{QStringLiteral("RasEnumConnections returns 901")});
}

void TestAssocFrames::blockingPanel() {
    Panel p;
    p.addPlan(QStringLiteral("A"));
    BlockingFrame* f = p.blocking;
    struct Step {
        bool blocked;
        const char* label12;
        QPushButton* button;
        QByteArray after;
    };
    // Each step starts from the flag left by the previous one. Unblocked shows Command21, which
    // sets byte 4 to 1. Blocked shows Command19, which clears it.
    for (const Step& s : {Step{false, "Pour confirmer ce choix, bloquer la demande.", f->Command21,
                               assocImage(0, 1, {})},
                          Step{true, "Pour confirmer ce choix, débloquer la demande.", f->Command19,
                               assocImage(0, 0, {})}}) {
        f->prepare();
        f->show();
        QCOMPARE(f->Label19->isVisibleTo(f), !s.blocked);
        QCOMPARE(f->Label20->isVisibleTo(f), !s.blocked);
        QCOMPARE(f->Label25->isVisibleTo(f), s.blocked);
        QCOMPARE(f->Label12->text(), QString::fromUtf8(s.label12));
        QCOMPARE(f->Command21->isVisibleTo(f), !s.blocked);
        QCOMPARE(f->Command19->isVisibleTo(f), s.blocked);
        QTest::mouseClick(s.button, Qt::LeftButton);
        QVERIFY(f->isHidden());
        // Only the first 6 bytes are compared, which covers the count and the blocking byte. No
        // slot is written in this test.
        QCOMPARE(p.assocBytes().left(6), s.after.left(6));
    }
    // "Fermer" changes nothing.
    const QByteArray before = p.assocBytes();
    f->prepare();
    f->show();
    // Command20 closes the panel and writes nothing to the file.
    QTest::mouseClick(f->Command20, Qt::LeftButton);
    QVERIFY(f->isHidden());
    QCOMPARE(p.assocBytes(), before);
    QVERIFY(p.dialogs.asked.isEmpty());
}

HORODIAL_QTEST_MAIN(TestAssocFrames)

#include "test_assoc_frames.moc"
