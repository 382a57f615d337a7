// The entry panel over a temporary data folder with fake dialogs and clock:
// the bytes it writes to the log, the questions it asks, in order.
#include "EntryControls.h"
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeScreen.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "log/EntryFrame.h"
#include "platform/Twips.h"
#include "shared/MainState.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"
#include "store/StateFile.h"
#include "store/VolumeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace horodial;
using namespace horodial::test;
using Icon = Dialogs::Icon;
using Buttons = Dialogs::Buttons;
using Answer = Dialogs::Answer;
using LogChange = EntryFrame::LogChange;

namespace {

// Turns UTF-8 literals into QString, so captions and messages with accented letters such as "é" or
// "è" compare correctly against the frame's texts.
QString q(const char* s) {
    return QString::fromUtf8(s);
}

// A log record as the file holds it, written out here byte by byte.
QByteArray recordBytes(int n, int h, int m, int s, int day, int month, int year, int fai, int tarif,
                       int supprime = 0) {
    // The connection number is stored as a 4-byte float; memcpy takes its bits without breaking
    // aliasing rules. For example, n = 1 gives the float 1.0, whose bits 0x3F800000 the loop below
    // writes as 00 00 80 3F, least significant byte first.
    const float number = static_cast<float>(n);
    quint32 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    QByteArray b;
    for (int i = 0; i < 4; ++i) {
        b.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
    // Hour, minute, second, day and month take one byte each, at record offsets 4 to 8; the cast
    // keeps only the low byte, which is enough for these ranges.
    for (int v : {h, m, s, day, month}) {
        b.append(static_cast<char>(v));
    }
    // The year takes two bytes, low byte first, at offsets 9 and 10: 2002 = 0x07D2 is written D2
    // 07.
    b.append(static_cast<char>(year & 0xFF));
    b.append(static_cast<char>((year >> 8) & 0xFF));
    // The plan at offset 11, a zero byte at 12, the deleted mark at 13 and the class at 14 make
    // each record 15 bytes long. The offsets used later (14 + 11, 30 + 13 - 1, 74, a size of 89)
    // all come from this layout.
    for (int v : {fai, 0, supprime, tarif}) {
        b.append(static_cast<char>(v));
    }
    return b;
}

// A log holding only record 1: the count, zeros up to byte 14, the record.
QByteArray oneRecordLog(const QByteArray& record) {
    // "01 00" is a record count of 1, low byte first, as in "FF 7F" for 32767. With the 12 zero
    // bytes the header is 14 bytes, so record k starts at 14 + 15 × (k − 1).
    return hex("01 00") + QByteArray(12, '\0') + record;
}

// A complete entry panel setup for one test. Members are built in declaration order, so screen
// exists before twips is built from it. Because frame is declared last, it is destroyed first,
// before the folder, dialogs, clock, state, twips and window it was given.
struct Panel {
    TempDataDir dir;
    FakeDialogs dialogs;
    // 10 March 2002 at 10:00, a Sunday. This is why manualEntry shows "10", "03", "2002" and
    // "Dimanche", and why every new record in the recording rows carries day 10, month 3.
    FakeClock clock{QDateTime(QDate(2002, 3, 10), QTime(10, 0, 0))};
    // Shared by reference with the frame. The tests set nonenreg and autoenreg here directly, just
    // as the monitor would, and read back what the frame leaves in them.
    MainState state;
    FakeScreen screen;
    Twips twips{screen};
    QWidget window; // the main window's place for the panel
    // Empty until open() builds it. Helpers that go through ui(*frame) therefore need open() to be
    // called first.
    std::unique_ptr<EntryFrame> frame;

    // Creates the plan in the data folder and returns the number the store gave it. Plans are
    // numbered in creation order, so addPlans gives Forfait 1, Normal 2, Gratuit 3 and Malicio 4,
    // and the expected records use these plan bytes.
    int addPlan(const QString& name, int tarif, int heures = 20, bool arrondi = false,
                bool ajout35 = false) {
        PlanFiles::PlanInput in = planInput(name, tarif, heures);
        in.arrondi = arrondi;
        in.ajout35 = ajout35;
        // value() assumes creation succeeded; a test that expects a failure must call PlanFiles
        // itself.
        return PlanFiles(dir.path()).create(in).value();
    }
    // The usual plans: fixed hours (the default), normal, free, night.
    void addPlans() {
        addPlan(q("Forfait"), 1);
        addPlan(q("Normal"), 2);
        addPlan(q("Gratuit"), 4);
        addPlan(q("Malicio"), 0);
    }
    // Appends a finished connection dated day/03/2002 straight to the log, without going through
    // the frame. A failed append stops only this helper, because QVERIFY returns from the function
    // it is in, although the test is still marked as failed.
    void addConnection(int h, int m, int s, int plan, int tarif, int day = 5) {
        QVERIFY(LogFile(dir.path()).append(connection(h, m, s, day, 3, 2002, plan, tarif)).ok());
    }

    // The frame reads the plans once, here, so plans must be added before open(). With none added,
    // the combo stays empty, which is the case manualEntryWithoutPlan needs.
    EntryFrame& open() {
        frame = std::make_unique<EntryFrame>(dialogs, clock, state, twips, dir.path(), &window);
        frame->setPlans(PlanFiles(dir.path()).readAll().value());
        window.resize(600, 300);
        window.show();
        // The window is shown and made active so that setFocus, key clicks and the hasFocus checks
        // act on real keyboard focus.
        QApplication::setActiveWindow(&window);
        return *frame;
    }
    // The raw log file bytes, compared whole against the expected bytes so that any stray byte
    // written by the frame fails the test.
    QByteArray log() const { return dir.read(LogFile::fileName()); }

    // Focus comes first, and keyClicks then sends one key event per character. The frame's checks
    // therefore run on each keystroke: "7" then "5" makes "75", which the hours field refuses.
    // setText skips those checks.
    void typeInto(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Fills hours, minutes and seconds with setText, with no keystrokes and no per-key checks.
    // This lets rows such as "l2" put letters that typing would drop into a field.
    void setDuration(const QString& h, const QString& m, const QString& s) {
        ui(*frame).Text1[0]->setText(h);
        ui(*frame).Text1[1]->setText(m);
        ui(*frame).Text1[2]->setText(s);
    }
    QStringList durationTexts() const {
        return {ui(*frame).Text1[0]->text(), ui(*frame).Text1[1]->text(),
                ui(*frame).Text1[2]->text()};
    }
    // The combo shows names padded with spaces to 15 characters, so the lookup pads the name the
    // same way. It returns -1 when there is no such line, and the first match when two plans share
    // a name.
    int planLine(const QString& name) const {
        return ui(*frame).Combo5->findText(name.leftJustified(15));
    }
};

// Every box asked: text, title, icon and buttons.
QStringList askedTitles(const FakeDialogs& d) {
    // The titles in the order the boxes were asked, so a test can compare the whole sequence at
    // once.
    QStringList out;
    for (const auto& a : d.asked) {
        out << a.title;
    }
    return out;
}

} // namespace

// QtTest runs each private slot as one test case, in the order declared. A slot ending in _data
// runs first and supplies the rows for the slot of the same name.
class TestEntryFrame : public QObject {
    Q_OBJECT

  private slots:
    void controlsAndCaptions();
    void recording_data();
    void recording();
    void recordingWithoutAPlan();
    void recordingSettlesTheAwaitedConnection();
    void planWithBothSettingsKeepsAjout35();
    void fullLogRefusesTheRecording();
    void recordingThatCannotBeWritten();

    void loadedClassesShowAsOptions();
    void ajout35PlanGainsAtEachSave();
    void changeThenClose();
    void movingThroughTheFieldsIsNoChange();
    void deletion();
    void twoPlansOfOneName();
    void saveAndDeleteThatCannotBeWritten();

    void hoursOutOfRange();
    void commaNeverReachesADurationField();
    void dayFollowsTheMonth();
    void februaryDay_data();
    void februaryDay();
    void yearTypedDigitByDigit();
    void manualEntryWithoutPlan_data();
    void manualEntryWithoutPlan();
    void closingWhileAConnectionWaits_data();
    void closingWhileAConnectionWaits();
    void manualEntryKeepsTheAwaitedConnection();
};

// Checks captions, hidden options and plan lines of a freshly opened panel, then what "Saisie
// Connexion" fills in. No dialog may appear at any point.
void TestEntryFrame::controlsAndCaptions() {
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    QCOMPARE(f.objectName(), q("Frame7"));
    QCOMPARE(ui(f).Frame1->title(), q("Date"));
    QCOMPARE(ui(f).Frame2->title(), q("Temps Connexion"));
    QCOMPARE(ui(f).Optiont->title(), q("Tarification"));
    // Option1 is indexed 0 to 5 in this order. Index 3, "Demi Tarif", and index 5, "RAZ", exist
    // but stay hidden.
    const QStringList options = {q("Malicio Nuit"), q("Forfait"), q("Tarif normal"),
                                 q("Demi Tarif"),   q("Gratuit"), q("RAZ")};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(ui(f).Option1[static_cast<std::size_t>(i)]->text(), options[i]);
    }
    QVERIFY(ui(f).Option1[3]->isHidden());
    QVERIFY(ui(f).Option1[5]->isHidden());
    QVERIFY(ui(f).Option1[2]->isChecked()); // "Tarif normal" until a plan is chosen
    QCOMPARE(ui(f).Check2->text(), q("Primaliste"));
    QCOMPARE(ui(f).Check3->text(), q("Arrondi"));
    QCOMPARE(ui(f).Check4->text(), q("Ajout 35s"));
    QCOMPARE(ui(f).Command11->text(), q("A"));
    QCOMPARE(ui(f).Command1->text(), q("Enregistrer"));
    QCOMPARE(ui(f).Command2->text(), q("Enreg. Modif."));
    QCOMPARE(ui(f).Command14->text(), q("Supprimer"));
    QCOMPARE(ui(f).Command10->text(), q("Fermer"));
    QCOMPARE(f.findChild<QLabel*>(q("LabelMn"))->text(), q("mn"));
    QCOMPARE(f.findChild<QLabel*>(q("LabelSec"))->text(), q("sec"));
    QCOMPARE(ui(f).Combo5->count(), 4);
    QCOMPARE(ui(f).Combo5->itemText(1), q("Normal         ")); // 15 characters as stored
    QCOMPARE(ui(f).Combo5->itemData(1).toInt(), 2);
    QCOMPARE(f.label2(), 0);
    QCOMPARE(f.label76(), 1);
    QCOMPARE(f.label77(), 4);

    // "Saisie Connexion": today, the default plan with its hours, "Enregistrer" only.
    f.manualEntry();
    QCOMPARE(f.texts().date, (std::array<QString, 3>{q("10"), q("03"), q("2002")}));
    QCOMPARE(ui(f).Label61->text(), q("Dimanche"));
    QCOMPARE(f.label2(), 1);
    QCOMPARE(f.label38(), std::optional<int>(1));
    QVERIFY(ui(f).Option1[1]->isChecked());
    QVERIFY(!ui(f).Label30->isHidden());
    QCOMPARE(ui(f).Label30->text(), q("20heures"));
    QVERIFY(ui(f).Label30->font().bold());
    QVERIFY(!ui(f).Option1[0]->isEnabled());
    QVERIFY(!ui(f).Command1->isHidden());
    QVERIFY(ui(f).Command2->isHidden());
    QVERIFY(ui(f).Command14->isHidden());
    QVERIFY(p.dialogs.asked.isEmpty());
}

// Each row types a duration, picks a plan, ticks boxes and sets a year, then gives either the one
// record the log must then hold or the single warning that refuses it.
void TestEntryFrame::recording_data() {
    QTest::addColumn<QStringList>("duration");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("boxes"); // P = Primaliste, R = Arrondi, A = Ajout 35s
    QTest::addColumn<QString>("year");
    QTest::addColumn<QByteArray>("record"); // empty: nothing written
    QTest::addColumn<QString>("message");   // the refusal, if any

    const QString none;
    // The record number is always 1 and the date 10/03, because the log starts empty and
    // manualEntry fills in the fake clock's date. Only the year field varies, set by the row.
    auto rec = [](int h, int m, int s, int year, int plan, int tarif) {
        return recordBytes(1, h, m, s, 10, 3, year, plan, tarif);
    };
    // Normal with no box: 0:05:25 is stored as 0:06:00, class 2. With Primaliste, in the next row,
    // the same duration is kept exact and the class becomes 7.
    QTest::newRow("normal") << QStringList{q("0"), q("5"), q("25")} << q("Normal") << none
                            << q("2002") << rec(0, 6, 0, 2002, 2, 2) << none;
    QTest::newRow("Primaliste") << QStringList{q("0"), q("5"), q("25")} << q("Normal") << q("P")
                                << q("2002") << rec(0, 5, 25, 2002, 2, 7) << none;
    // Forfait with Ajout 35s: 0:05:25 plus 35 s gives exactly 0:06:00.
    QTest::newRow("Forfait + Ajout 35s") << QStringList{q("0"), q("5"), q("25")} << q("Forfait")
                                         << q("A") << q("2002") << rec(0, 6, 0, 2002, 1, 1) << none;
    QTest::newRow("Malicio + Ajout 35s")
        << QStringList{q("0"), q("59"), q("40")} << q("Malicio") << q("A") << q("2002")
        << rec(1, 0, 50, 2002, 4, 0) << none;
    // Arrondi rounds up to the whole minute: 1:59:30 becomes 2:00:00. The next row shows that an
    // exact 0:10:00 is left as it is.
    QTest::newRow("Gratuit + Arrondi") << QStringList{q("1"), q("59"), q("30")} << q("Gratuit")
                                       << q("R") << q("2002") << rec(2, 0, 0, 2002, 3, 4) << none;
    QTest::newRow("Arrondi, whole minutes")
        << QStringList{q("0"), q("10"), q("0")} << q("Gratuit") << q("R") << q("2002")
        << rec(0, 10, 0, 2002, 3, 4) << none;
    // Empty hour and second fields count as zero.
    QTest::newRow("minutes only") << QStringList{q(""), q("12"), q("")} << q("Forfait") << none
                                  << q("2002") << rec(0, 12, 0, 2002, 1, 1) << none;
    // The minutes field "l2" starts with a letter and is stored as 0 minutes, so only the hour is
    // kept: 1:00:00.
    QTest::newRow("pasted letters") << QStringList{q("1"), q("l2"), q("")} << q("Forfait") << none
                                    << q("2002") << rec(1, 0, 0, 2002, 1, 1) << none;
    QTest::newRow("all empty") << QStringList{q(""), q(""), q("")} << q("Forfait") << none
                               << q("2002") << QByteArray() << q("Saisir une durée de connexion.");
    // The accepted years are 1999 to 2999. These three rows check 1998 and 3000, which are
    // refused, and 2999, which is recorded.
    QTest::newRow("1998") << QStringList{q("1"), q(""), q("")} << q("Forfait") << none << q("1998")
                          << QByteArray() << q("Année non valide (1999 à 2999)  ;-)");
    QTest::newRow("2999") << QStringList{q("1"), q(""), q("")} << q("Forfait") << none << q("2999")
                          << rec(1, 0, 0, 2999, 1, 1) << none;
    QTest::newRow("3000") << QStringList{q("1"), q(""), q("")} << q("Forfait") << none << q("3000")
                          << QByteArray() << q("Année non valide (1999 à 2999)  ;-)");
}

void TestEntryFrame::recording() {
    QFETCH(QStringList, duration);
    QFETCH(QString, plan);
    QFETCH(QString, boxes);
    QFETCH(QString, year);
    QFETCH(QByteArray, record);
    QFETCH(QString, message);

    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    f.manualEntry();
    p.frame->selectPlanAt(p.planLine(plan));
    // Boxes are clicked in the order Primaliste, Arrondi, Ajout 35s, after the plan is chosen.
    // Choosing a plan can set boxes of its own, as planWithBothSettingsKeepsAjout35 shows.
    if (boxes.contains(QLatin1Char('P'))) {
        ui(f).Check2->click();
    }
    if (boxes.contains(QLatin1Char('R'))) {
        ui(f).Check3->click();
    }
    if (boxes.contains(QLatin1Char('A'))) {
        ui(f).Check4->click();
    }
    p.setDuration(duration[0], duration[1], duration[2]);
    ui(f).Text2[2]->setText(year);
    // The spies start after the setup, so they count only what the click on "Enregistrer" emits.
    QSignalSpy changed(&f, &EntryFrame::logChanged);
    QSignalSpy closed(&f, &EntryFrame::closed);

    QTest::mouseClick(ui(f).Command1, Qt::LeftButton);

    // A refused row must leave everything as it was: no log file created, the panel still open,
    // the typed fields kept, and no logChanged.
    if (record.isEmpty()) {
        QCOMPARE(p.dialogs.texts(), QStringList{message});
        QCOMPARE(p.dialogs.asked[0].icon, Icon::Warning);
        QCOMPARE(p.dialogs.asked[0].buttons, Buttons::Ok);
        QVERIFY(!p.dir.exists(LogFile::fileName()));
        QVERIFY(f.isVisible());
        QCOMPARE(p.durationTexts(), duration);
        QCOMPARE(changed.count(), 0);
        // The focus goes to the field the message is about.
        QLineEdit* focus = year == q("2002") ? ui(f).Text1[0] : ui(f).Text2[2];
        // QTRY_VERIFY keeps processing events until the focus arrives or the timeout passes, since
        // the frame may move the focus only after the message box has returned.
        QTRY_VERIFY(focus->hasFocus());
        return;
    }
    // An accepted row asks nothing, writes exactly one record, reports it as Recorded, closes the
    // panel and clears the duration for the next entry.
    QVERIFY(p.dialogs.asked.isEmpty());
    QCOMPARE(p.log(), oneRecordLog(record));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].value<LogChange>(), LogChange::Recorded);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.isVisible());
    QCOMPARE(p.durationTexts(), (QStringList{QString(), QString(), QString()}));
}

// Without manualEntry, only the date is set and no plan is chosen, so "Enregistrer" refuses.
// Command1_Click reports this by returning false.
void TestEntryFrame::recordingWithoutAPlan() {
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    f.setToday(p.clock.today());
    p.setDuration(q("1"), q("2"), q("3"));
    QVERIFY(!f.Command1_Click());
    QCOMPARE(p.dialogs.texts(), QStringList{q("Selectionner un F.A.I.")});
    QCOMPARE(askedTitles(p.dialogs), QStringList{q("Oubli")});
    QCOMPARE(p.dialogs.asked[0].icon, Icon::Warning);
    QVERIFY(!p.dir.exists(LogFile::fileName()));
    QCOMPARE(p.durationTexts(), (QStringList{q("1"), q("2"), q("3")}));
    QVERIFY(f.isVisible());

    // A connection's end without an association, as the monitor does it: the
    // default plan first, then the connection's plan, none. Nothing is then
    // shown chosen, as nothing is recorded without a choice.
    p.dialogs.asked.clear();
    f.selectPlanAt(p.planLine(q("Forfait")));
    QCOMPARE(ui(f).Combo5->currentText().trimmed(), q("Forfait"));
    // Plan 0 matches no line. The combo is left with no selection instead of keeping Forfait, so
    // the earlier choice cannot be recorded by mistake.
    f.choosePlan(0);
    QCOMPARE(ui(f).Combo5->currentIndex(), -1);
    QVERIFY(ui(f).Combo5->currentText().isEmpty());
    QVERIFY(!f.Command1_Click());
    QCOMPARE(p.dialogs.texts(), QStringList{q("Selectionner un F.A.I.")});
    // The plan the user then picks is the one recorded.
    ui(f).Combo5->setCurrentIndex(p.planLine(q("Normal")));
    // setCurrentIndex does not emit activated, because Qt emits it only for a user's choice. The
    // test emits it itself so the frame takes the pick as the user's.
    emit ui(f).Combo5->activated(ui(f).Combo5->currentIndex());
    QVERIFY(f.Command1_Click());
    QCOMPARE(p.dialogs.texts().size(), 1);
    // The plan byte and the class byte of record 1.
    QCOMPARE(p.log().mid(14 + 11, 1), hex("02"));
    QCOMPARE(p.log().mid(14 + 14, 1), hex("02"));
}

void TestEntryFrame::recordingSettlesTheAwaitedConnection() {
    Panel p;
    p.addPlans();
    // Four earlier records make the monitor's connection record 5, which checks the count and the
    // offset of an appended record.
    for (int i = 0; i < 4; ++i) {
        p.addConnection(0, 1, 0, 1, 1);
    }
    EntryFrame& f = p.open();
    f.setToday(p.clock.today());
    // nonenreg = 1 means a connection the monitor timed is still waiting to be recorded. Recording
    // it must bring the value back to 0 and emit awaitedConnectionSettled.
    p.state.nonenreg = 1;
    p.state.autoenreg = 1;
    // As the monitor does: duration, plan, then "Enregistrer".
    f.setDuration(q("00"), q("05"), q("30"));
    f.setLabel2(2);
    f.selectPlanByData(2);
    f.awaitVolume(TrafficVolume{5000, 700});
    QSignalSpy settled(&f, &EntryFrame::awaitedConnectionSettled);
    QSignalSpy notice(&f, &EntryFrame::connectionRecorded);
    QVERIFY(f.Command1_Click());
    QVERIFY(p.dialogs.asked.isEmpty());
    QCOMPARE(p.state.nonenreg, 0);
    QCOMPARE(settled.count(), 1);
    QCOMPARE(notice.count(), 1);
    // The stored and reported duration is 0:06:05, which is the 5'30 given plus 35 s.
    QCOMPARE(notice[0][0].toString(), q("0h  6' 5''"));
    QCOMPARE(notice[0][1].toString(), q("Avec : Normal"));
    // Record 5 at 15 x 5, the count at byte 1.
    const QByteArray log = p.log();
    // 14 header bytes plus 5 records of 15 bytes make 89, and record 5 starts at 14 + 4 × 15 = 74.
    QCOMPARE(log.size(), 89);
    QCOMPARE(log.left(2), hex("05 00"));
    QCOMPARE(log.mid(74), recordBytes(5, 0, 6, 5, 10, 3, 2002, 2, 2));
    // The connection's volume went with it.
    const auto volumeOf = [&](int slot) {
        const auto records = LogFile(p.dir.path()).readAll().value().records;
        return VolumeFile(p.dir.path())
            .readAll()
            .value()
            .volumeOf(slot, records.at(std::size_t(slot - 1)));
    };
    QCOMPARE(volumeOf(5), std::optional<TrafficVolume>(TrafficVolume{5000, 700}));

    // A record typed by hand afterwards has none, whatever the monitor last said.
    f.awaitVolume(TrafficVolume{1, 1});
    p.state.nonenreg = 0;
    p.state.autoenreg = 0;
    f.setDuration(q("00"), q("01"), q("00"));
    f.selectPlanByData(2);
    QVERIFY(f.Command1_Click());
    QCOMPARE(volumeOf(6), std::nullopt);

    // A damaged volumes.don: the connection is recorded, the damage told.
    QByteArray damaged = p.dir.read(VolumeFile::fileName());
    // Breaking the file's first byte is enough for the volume store to reject it. The connection
    // is still recorded, one message reports the volume file, and the damaged bytes are left
    // exactly as they were.
    damaged[0] = 'X';
    p.dir.write(VolumeFile::fileName(), damaged);
    p.state.nonenreg = 1;
    f.awaitVolume(TrafficVolume{2, 2});
    f.setDuration(q("00"), q("02"), q("00"));
    f.selectPlanByData(2);
    QVERIFY(f.Command1_Click());
    QCOMPARE(LogFile(p.dir.path()).readCount().value(), 7);
    QCOMPARE(p.dialogs.texts().size(), 1);
    QVERIFY(p.dialogs.texts().at(0).contains(q("Le fichier des volumes")));
    QCOMPARE(p.dir.read(VolumeFile::fileName()), damaged);
}

void TestEntryFrame::planWithBothSettingsKeepsAjout35() {
    Panel p;
    // Plan "Les deux" has both Arrondi and Ajout 35s set, but the panel ticks only Ajout 35s,
    // because the two boxes cannot both be on.
    p.addPlan(q("Les deux"), 2, 0, true, true);
    EntryFrame& f = p.open();
    f.manualEntry();
    QVERIFY(ui(f).Check4->isChecked());
    QVERIFY(!ui(f).Check3->isChecked());
    ui(f).Check3->click(); // the boxes exclude each other
    QVERIFY(!ui(f).Check4->isChecked());
}

void TestEntryFrame::fullLogRefusesTheRecording() {
    Panel p;
    p.addPlans();
    // A two-byte log whose count is 0x7FFF = 32767 is already at the limit the message states, so
    // no record can be appended.
    p.dir.write(LogFile::fileName(), hex("FF 7F"));
    EntryFrame& f = p.open();
    f.manualEntry();
    p.setDuration(q("0"), q("5"), q("0"));
    QSignalSpy assoc(&f, &EntryFrame::verifassocRequested);
    QVERIFY(!f.Command1_Click());
    QCOMPARE(p.dialogs.texts(),
             QStringList{q("6 : Le journal des connexions est plein (32767 connexions).")});
    QCOMPARE(p.dialogs.asked[0].icon, Icon::Critical);
    QCOMPARE(p.log(), hex("FF 7F"));
    QVERIFY(f.isVisible());
    QCOMPARE(p.durationTexts(), (QStringList{q("0"), q("5"), q("0")}));
    // Even a refused recording asks once for the association check.
    QCOMPARE(assoc.count(), 1);
}

void TestEntryFrame::recordingThatCannotBeWritten() {
    Panel p;
    p.addPlans();
    // Ten records make the log 14 + 10 × 15 = 164 bytes, and the limit below forbids growing it.
    for (int i = 0; i < 10; ++i) {
        p.addConnection(0, 1, 0, 1, 1);
    }
    // A connection timed by the monitor left its minute mark in the state file.
    QVERIFY(!StateFile(p.dir.path()).writeInteger(StateFile::Mark, 1).failed());
    EntryFrame& f = p.open();
    f.manualEntry();
    f.selectPlanAt(p.planLine(q("Gratuit")));
    ui(f).Check3->click(); // "Arrondi": the fields must not be rounded by a failed recording
    p.setDuration(q("0"), q("5"), q("10"));
    p.state.nonenreg = 1;
    const QByteArray before = p.log();
    QSignalSpy assoc(&f, &EntryFrame::verifassocRequested);
    QSignalSpy changed(&f, &EntryFrame::logChanged);
    {
        // The disk is "full" at the end of the log.
        FileSizeLimit limit(before.size());
        QVERIFY(!f.Command1_Click());
    }
    QCOMPARE(p.dialogs.asked.size(), 1);
    QVERIFY(p.dialogs.asked[0].text.startsWith(q("61 : ")));
    QCOMPARE(p.dialogs.asked[0].icon, Icon::Critical);
    QCOMPARE(p.log(), before);
    QVERIFY(f.isVisible());
    QCOMPARE(p.durationTexts(), (QStringList{q("0"), q("5"), q("10")}));
    QCOMPARE(p.state.nonenreg, 1);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(assoc.count(), 1);
    // The mark written as 1 above reads 0 after the failed recording, while nonenreg keeps the
    // connection waiting.
    QCOMPARE(StateFile(p.dir.path()).read().value().mark, 0);
}

void TestEntryFrame::loadedClassesShowAsOptions() {
    Panel p;
    p.addPlans();
    p.addConnection(0, 5, 25, 2, 7, 3);
    p.addConnection(0, 6, 0, 2, 2, 4);
    EntryFrame& f = p.open();
    // The panel is hidden first so that loadRecord can be seen showing it and emitting opened.
    f.hide();
    const QByteArray before = p.log();
    QSignalSpy opened(&f, &EntryFrame::opened);

    // Record 1 is the day 3 connection of class 7. The panel shows it as "Tarif normal" with
    // Primaliste ticked and enabled. Only "Supprimer" is offered until something changes.
    f.loadRecord(1, 3);
    QCOMPARE(opened.count(), 1);
    QVERIFY(f.isVisible());
    QCOMPARE(p.state.enmodif, 1);
    QCOMPARE(f.label33(), 3);
    // Loaded values are padded to two digits: "00", "05", "25".
    QCOMPARE(p.durationTexts(), (QStringList{q("00"), q("05"), q("25")}));
    QCOMPARE(f.texts().date, (std::array<QString, 3>{q("03"), q("03"), q("2002")}));
    QCOMPARE(ui(f).Label61->text(), q("Dimanche"));
    QCOMPARE(ui(f).Combo5->currentIndex(), 1);
    QVERIFY(ui(f).Option1[2]->isChecked());
    QVERIFY(ui(f).Check2->isChecked());
    QVERIFY(ui(f).Check2->isEnabled());
    QCOMPARE(f.label3(), 7);
    QVERIFY(ui(f).Command1->isHidden());
    QVERIFY(ui(f).Command2->isHidden());
    QVERIFY(!ui(f).Command14->isHidden());

    f.loadRecord(2, 4);
    QVERIFY(!ui(f).Check2->isChecked());
    QCOMPARE(f.label3(), 2);
    // Saved without a change, the record keeps every byte.
    QSignalSpy changed(&f, &EntryFrame::logChanged);
    // Saving an unchanged record still rewrites it and reports Saved. The log bytes must come out
    // identical, so loading and saving a record loses nothing.
    f.Command2_Click();
    QCOMPARE(p.log(), before);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].value<LogChange>(), LogChange::Saved);
    QVERIFY(!f.isVisible());
    QCOMPARE(p.state.enmodif, 0);
    // The panel is ready for a new connection: no "Supprimer" left over.
    QVERIFY(!ui(f).Command1->isHidden());
    QVERIFY(ui(f).Command14->isHidden());

    // A loaded record closed without a change asks nothing.
    f.loadRecord(1, 3);
    f.Command10_Click();
    QVERIFY(!f.isVisible());
    QVERIFY(p.dialogs.asked.isEmpty());
}

void TestEntryFrame::ajout35PlanGainsAtEachSave() {
    Panel p;
    p.addPlan(q("Plus35"), 1, 20, false, true);
    p.addConnection(0, 6, 0, 1, 1);
    EntryFrame& f = p.open();
    // Plan Plus35 adds 35 s at every save: 0:06:00 becomes 0:06:35, then 0:07:10. That is why the
    // seconds read 35, then 10, and the minute ends at 7.
    for (int second : {35, 10}) {
        f.loadRecord(1, 0);
        QVERIFY(ui(f).Check4->isChecked());
        f.Command2_Click();
        const TarcomRec r = LogFile(p.dir.path()).readRecord(1).value();
        QCOMPARE(int(r.seconde), second);
    }
    QCOMPARE(int(LogFile(p.dir.path()).readRecord(1).value().minute), 7);
}

void TestEntryFrame::changeThenClose() {
    Panel p;
    p.addPlans();
    p.addConnection(0, 6, 0, 2, 2);
    EntryFrame& f = p.open();
    f.loadRecord(1, 0);
    // Clearing the seconds with setText, then typing "9", makes a real change and shows "Enreg.
    // Modif.".
    ui(f).Text1[2]->setText(QString());
    p.typeInto(ui(f).Text1[2], q("9"));
    QVERIFY(!ui(f).Command2->isHidden());

    const QString question = q("Modifications non sauvegardées. Fermer quand même?");
    // Answering No keeps the panel open with the change. Answering Yes closes it without saving,
    // so record 1 keeps its 0 seconds on disk.
    p.dialogs.queue(Answer::No);
    f.Command10_Click();
    QVERIFY(f.isVisible());
    p.dialogs.queue(Answer::Yes);
    f.Command10_Click();
    QVERIFY(!f.isVisible());
    QCOMPARE(p.dialogs.texts(), (QStringList{question, question}));
    QCOMPARE(askedTitles(p.dialogs).first(), q("Modifications non sauvegardées"));
    QCOMPARE(p.dialogs.asked[0].icon, Icon::Question);
    QCOMPARE(p.dialogs.asked[0].buttons, Buttons::YesNo);
    QCOMPARE(p.state.enmodif, 0);
    QCOMPARE(int(LogFile(p.dir.path()).readRecord(1).value().seconde), 0);

    // A change given up as the monitor does at the end of a connection: "Fermer" asks nothing.
    f.loadRecord(1, 0);
    p.typeInto(ui(f).Text1[2], q("9"));
    // dropModification leaves modify mode and hides "Enreg. Modif.". The next "Fermer" closes at
    // once, and the count of boxes stays at the two asked above.
    f.dropModification();
    QCOMPARE(p.state.enmodif, 0);
    QVERIFY(ui(f).Command2->isHidden());
    f.Command10_Click();
    QVERIFY(!f.isVisible());
    QCOMPARE(p.dialogs.asked.size(), 2);
}

void TestEntryFrame::movingThroughTheFieldsIsNoChange() {
    Panel p;
    p.addPlans();
    p.addConnection(0, 6, 0, 2, 2);
    EntryFrame& f = p.open();
    f.loadRecord(1, 0);
    ui(f).Text1[0]->setFocus();
    // Tab and Shift+Tab across every control, the cursor moved inside each field.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            // Right then Home moves the cursor inside the field without editing it, which must not
            // count as a change.
            QTest::keyClick(field, Qt::Key_Right);
            QTest::keyClick(field, Qt::Key_Home);
        }
    }
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    // After 8 Tabs and 8 Shift+Tabs, the record is still loaded for change (enmodif 1), but
    // nothing counts as modified.
    QVERIFY(ui(f).Command2->isHidden());
    QCOMPARE(p.state.enmodif, 1);
    // A digit typed is a change.
    p.typeInto(ui(f).Text1[1], q("1"));
    QVERIFY(!ui(f).Command2->isHidden());
}

void TestEntryFrame::deletion() {
    Panel p;
    p.addPlans();
    // Three records dated 1, 2 and 3 March. Record 2 is the one loaded and deleted, so both
    // neighbours must keep their bytes.
    for (int day = 1; day <= 3; ++day) {
        p.addConnection(0, 6, 0, 2, 2, day);
    }
    EntryFrame& f = p.open();
    const QByteArray before = p.log();
    f.loadRecord(2, 1);
    QSignalSpy changed(&f, &EntryFrame::logChanged);

    p.dialogs.queue(Answer::No);
    f.Command14_Click();
    QCOMPARE(p.log(), before);
    QVERIFY(f.isVisible());

    p.dialogs.queue(Answer::Yes);
    f.Command14_Click();
    const QString question = q("Confirmer la suppression de cette saisie ?");
    QCOMPARE(p.dialogs.texts(), (QStringList{question, question}));
    QCOMPARE(askedTitles(p.dialogs), (QStringList{q("Attention"), q("Attention")}));
    QCOMPARE(p.dialogs.asked[1].icon, Icon::Question);
    // One byte changes: the deleted mark of record 2; the count stays.
    QByteArray expected = before;
    // Record 2 starts at 14 + 15 = 29, and its deleted mark is at offset 13, which gives byte 42 =
    // 30 + 13 − 1.
    expected[30 + 13 - 1] = 1;
    QCOMPARE(p.log(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].value<LogChange>(), LogChange::Deleted);
    QVERIFY(!f.isVisible());
    QCOMPARE(p.state.enmodif, 0);
    QVERIFY(ui(f).Command14->isHidden());
}

void TestEntryFrame::twoPlansOfOneName() {
    Panel p;
    p.addPlan(q("Orange"), 1);
    p.addPlan(q("Orange"), 2);
    p.addConnection(0, 6, 0, 2, 2);
    EntryFrame& f = p.open();
    const QByteArray before = p.log();
    f.loadRecord(1, 0);
    // The record's own plan is selected, so that saving keeps it.
    QCOMPARE(ui(f).Combo5->currentIndex(), 1);
    QCOMPARE(f.label2(), 2);
    f.Command2_Click();
    QCOMPARE(p.log(), before);
}

void TestEntryFrame::saveAndDeleteThatCannotBeWritten() {
    Panel p;
    p.addPlans();
    p.addConnection(0, 6, 0, 2, 2);
    p.addConnection(0, 7, 0, 2, 2);
    EntryFrame& f = p.open();
    const QByteArray before = p.log();
    f.loadRecord(2, 1);
    p.typeInto(ui(f).Text1[2], q("5"));
    QSignalSpy changed(&f, &EntryFrame::logChanged);
    {
        // Nothing past byte 14 can be written.
        FileSizeLimit limit(14);
        f.Command2_Click();
        p.dialogs.queue(Answer::Yes);
        f.Command14_Click();
    }
    QCOMPARE(p.dialogs.asked.size(), 3);
    QVERIFY(p.dialogs.asked[0].text.startsWith(q("61 : ")));
    QCOMPARE(p.dialogs.asked[0].icon, Icon::Critical);
    QCOMPARE(p.dialogs.asked[1].text, q("Confirmer la suppression de cette saisie ?"));
    QVERIFY(p.dialogs.asked[2].text.startsWith(q("61 : ")));
    QCOMPARE(p.log(), before);
    QCOMPARE(changed.count(), 0);
    QVERIFY(f.isVisible());
    QCOMPARE(p.state.enmodif, 1);
    // After both failures the panel keeps the unsaved state: the loaded "00" with the typed 5,
    // still in modify mode, with both buttons still offered.
    QCOMPARE(ui(f).Text1[2]->text(), q("005"));
    QVERIFY(!ui(f).Command2->isHidden());
    QVERIFY(!ui(f).Command14->isHidden());
}

void TestEntryFrame::hoursOutOfRange() {
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    f.manualEntry();
    // Waiting for the window to be active makes sure the key clicks below reach the focused field.
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    p.typeInto(ui(f).Text1[0], q("7"));
    QVERIFY(p.dialogs.asked.isEmpty());
    p.typeInto(ui(f).Text1[0], q("5"));
    QCOMPARE(p.dialogs.texts(), QStringList{q("Heure non valide.")});
    QCOMPARE(askedTitles(p.dialogs), QStringList{q("Erreur de saisie")});
    QCOMPARE(p.dialogs.asked[0].icon, Icon::Warning);
    // Only the keystroke that made the value invalid is removed, and the cursor goes to the start
    // of the field.
    QCOMPARE(ui(f).Text1[0]->text(), q("7"));
    QCOMPARE(ui(f).Text1[0]->cursorPosition(), 0);
    QVERIFY(ui(f).Text1[0]->hasFocus());
    // A letter goes without a message.
    p.typeInto(ui(f).Text1[1], q("4x"));
    QCOMPARE(ui(f).Text1[1]->text(), q("4"));
    QCOMPARE(p.dialogs.asked.size(), 1);
}

void TestEntryFrame::commaNeverReachesADurationField() {
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    f.manualEntry();
    p.typeInto(ui(f).Text1[2], q("5,"));
    QCOMPARE(ui(f).Text1[2]->text(), q("5"));
    QVERIFY(p.dialogs.asked.isEmpty());
}

void TestEntryFrame::dayFollowsTheMonth() {
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    f.manualEntry();
    ui(f).Text2[0]->clear();
    // Day 31 with the month 03 and year 2002 filled in by manualEntry is 31 March 2002, a Sunday.
    p.typeInto(ui(f).Text2[0], q("31"));
    QCOMPARE(ui(f).Label61->text(), q("Dimanche"));
    ui(f).Text2[1]->clear();
    // April has 30 days, so the day is lowered from 31 to 30, and 30 April 2002 is a Tuesday.
    p.typeInto(ui(f).Text2[1], q("4"));
    QCOMPARE(ui(f).Text2[0]->text(), q("30"));
    QCOMPARE(ui(f).Label61->text(), q("Mardi"));
    // A month field left empty: the day name waits for a complete date.
    ui(f).Text2[1]->clear();
    p.typeInto(ui(f).Text2[0], QString());
    QTest::keyClick(ui(f).Text2[0], Qt::Key_Right);
    QCOMPARE(ui(f).Label61->text(), q("Mardi"));
    QVERIFY(p.dialogs.asked.isEmpty());
    // Out of range: the message, then the last digit goes.
    p.typeInto(ui(f).Text2[1], q("13"));
    QCOMPARE(p.dialogs.texts(), QStringList{q("Mois non valide.")});
    QCOMPARE(ui(f).Text2[1]->text(), q("1"));
}

void TestEntryFrame::februaryDay_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("day");
    // Day 29 is kept in the leap years 2004 and 2028, and lowered to 28 in 2005.
    QTest::newRow("2004") << q("2004") << q("29");
    QTest::newRow("2005") << q("2005") << q("28");
    QTest::newRow("2028") << q("2028") << q("29");
}

void TestEntryFrame::februaryDay() {
    QFETCH(QString, year);
    QFETCH(QString, day);
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    f.manualEntry();
    ui(f).Text2[1]->setText(q("02"));
    ui(f).Text2[2]->setText(year);
    ui(f).Text2[0]->clear();
    p.typeInto(ui(f).Text2[0], q("29"));
    QCOMPARE(ui(f).Text2[0]->text(), day);
}

void TestEntryFrame::yearTypedDigitByDigit() {
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    f.manualEntry();
    ui(f).Text2[0]->setText(q("29"));
    ui(f).Text2[1]->setText(q("02"));
    ui(f).Text2[2]->clear();
    // The year field holds only "2" at this point. Day 29 of February is already lowered to 28.
    p.typeInto(ui(f).Text2[2], q("2"));
    QCOMPARE(ui(f).Text2[0]->text(), q("28"));
    // Once the year reads 2004, a leap year, the day stays at 28 and is not raised back. 28
    // February 2004 is a Saturday.
    p.typeInto(ui(f).Text2[2], q("004"));
    QCOMPARE(ui(f).Text2[0]->text(), q("28"));
    QCOMPARE(ui(f).Label61->text(), q("Samedi"));
}

void TestEntryFrame::manualEntryWithoutPlan_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("planWindow");
    // All three answers leave the panel closed. Only Yes asks for the plan window.
    QTest::newRow("Yes") << Answer::Yes << 1;
    QTest::newRow("No") << Answer::No << 0;
    QTest::newRow("Cancel") << Answer::Cancel << 0;
}

void TestEntryFrame::manualEntryWithoutPlan() {
    QFETCH(Answer, answer);
    QFETCH(int, planWindow);
    Panel p;
    EntryFrame& f = p.open();
    f.hide();
    QSignalSpy plans(&f, &EntryFrame::planWindowRequested);
    QSignalSpy opened(&f, &EntryFrame::opened);
    p.dialogs.queue(answer);
    f.manualEntry();
    QCOMPARE(p.dialogs.texts(),
             QStringList{q("Vous n'avez aucun FAI d'enregistré. En saisir un?")});
    QCOMPARE(askedTitles(p.dialogs), QStringList{q("Pas de FAI, pas de saisie")});
    QCOMPARE(p.dialogs.asked[0].icon, Icon::Warning);
    QCOMPARE(p.dialogs.asked[0].buttons, Buttons::YesNoCancel);
    QCOMPARE(plans.count(), planWindow);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!f.isVisible());
}

void TestEntryFrame::closingWhileAConnectionWaits_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Yes") << Answer::Yes;
    QTest::newRow("No") << Answer::No;
}

void TestEntryFrame::closingWhileAConnectionWaits() {
    QFETCH(Answer, answer);
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    // A connection waits while its duration is shown. Closing must warn, and only Yes gives the
    // connection up.
    p.state.nonenreg = 1;
    f.setDuration(q("00"), q("12"), q("40"));
    f.showInFront();
    QSignalSpy settled(&f, &EntryFrame::awaitedConnectionSettled);
    QSignalSpy closed(&f, &EntryFrame::closed);
    p.dialogs.queue(answer);
    f.Command10_Click();
    QCOMPARE(
        p.dialogs.texts(),
        QStringList{q("Vous n'avez pas enregistré votre dernière connexion. Quitter quand même?")});
    QCOMPARE(askedTitles(p.dialogs), QStringList{q("Connexion non enregistrée")});
    // Both the log and the waiting state show the result: no log file is written either way, and
    // only Yes settles, closes and clears nonenreg.
    const bool yes = answer == Answer::Yes;
    QCOMPARE(p.state.nonenreg, yes ? 0 : 1);
    QCOMPARE(settled.count(), yes ? 1 : 0);
    QCOMPARE(closed.count(), yes ? 1 : 0);
    QCOMPARE(f.isVisible(), !yes);
    QVERIFY(!p.dir.exists(LogFile::fileName()));
    if (yes) {
        // Given up: a later manual entry starts from an empty duration.
        f.manualEntry();
        QCOMPARE(p.durationTexts(), (QStringList{QString(), QString(), QString()}));
    }
}

void TestEntryFrame::manualEntryKeepsTheAwaitedConnection() {
    Panel p;
    p.addPlans();
    EntryFrame& f = p.open();
    p.state.nonenreg = 1;
    f.setDuration(q("00"), q("12"), q("40"));
    // Manual entry clears the duration shown by the monitor but keeps nonenreg at 1, so the
    // connection is still awaited.
    f.manualEntry();
    QCOMPARE(p.durationTexts(), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(p.state.nonenreg, 1);
    // The next recording, whatever its duration, is taken for the awaited one.
    p.setDuration(q("0"), q("3"), q("0"));
    QVERIFY(f.Command1_Click());
    QCOMPARE(p.state.nonenreg, 0);
}

HORODIAL_QTEST_MAIN(TestEntryFrame)
#include "test_entry_frame.moc"
