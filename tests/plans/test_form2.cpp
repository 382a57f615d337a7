/*
 * Drives the plan window Form2 through simulated clicks and keystrokes, then checks what it shows,
 * the plan files it writes and the messages it asks the fake dialogs to show. The Window fixture
 * gives each test slot its own temporary data folder, seeds it with plans through PlanFiles, then
 * builds, loads and shows the form, so no state passes from one slot to the next. Wherever a slot
 * expects a question, it queues the dialog's answer before the click that asks it. Slots ending in
 * _data supply rows for the slot of the same name, which runs once for each row.
 */
#include "FakeServices.h"
#include "QtTestMain.h"
#include "TestEnvironment.h"
#include "TestRecords.h"
#include "plans/Form2.h"
#include "store/PlanAllowances.h"
#include "store/PlanFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace horodial;
using horodial::test::FakeServices;
using horodial::test::hex;
using horodial::test::TempDataDir;
using Icon = Dialogs::Icon;
using Buttons = Dialogs::Buttons;
using Answer = Dialogs::Answer;

namespace {

// Keeps the name first and puts the active flag second, then hands all four values on in the order
// the shared helper takes them; by default a plan is active, in tariff class 1, with 20 hours.
PlanFiles::PlanInput planInput(const QString& name, bool active = true, int tarif = 1,
                               int heures = 20) {
    return horodial::test::planInput(name, tarif, heures, active);
}

// The contrast ratio of two colours, as readability guidelines measure it.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each sRGB channel is linearised, then weighted, with green weighted
    // heaviest.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            // Below the threshold the channel is close to linear and is only scaled; above it, the
            // power curve undoes the gamma encoding.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The brighter luminance always goes on top, so the ratio runs from 1 (equal colours) to 21
    // (white 1.0 against black 0.0 gives 1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A plan window over a temporary data folder, with the fake services, opened as
// at the first start ("Fermer" disabled); what it asks of the program is counted.
struct Window {
    // A fresh folder for each Window, so a slot sees only the files it creates itself.
    TempDataDir dir;
    FakeServices fakes;
    // The reference is bound after fakes is built, because members are initialised in the order
    // they are declared.
    horodial::test::FakeDialogs& dialogs = fakes.dialogs;
    std::unique_ptr<Form2> form;
    // Counts the closeRequested signals: 0 while the window refuses to close, 1 after "Fermer" or
    // Escape takes effect.
    int mainOpened = 0;

    explicit Window(const QList<PlanFiles::PlanInput>& plans = {}, int resol = 1024) {
        // Plans are written before the form exists, so load() finds them already on disk.
        PlanFiles files(dir.path());
        for (const auto& p : plans) {
            files.create(p);
        }
        form = std::make_unique<Form2>(fakes.services, dir.path(), resol, true);
        // Connected before load() and show(), so no closeRequested signal can go uncounted.
        QObject::connect(form.get(), &Form2::closeRequested, [this] { ++mainOpened; });
        form->load();
        form->show();
    }
    PlanFiles files() const { return PlanFiles(dir.path()); }
    // Joins all three plan files with '|' marks, so a single comparison of before and after shows
    // whether anything at all was written.
    QByteArray planBytes() const {
        return dir.read(PlanFiles::faiName()) + '|' + dir.read(PlanFiles::fai2Name()) + '|' +
               dir.read(PlanFiles::fai3Name());
    }

    // Check boxes and option buttons take clicks on their box and caption only.
    static void click(QAbstractButton* b) {
        // Clicks at most 8 pixels in from the left edge, on the indicator. A button narrower than
        // 16 pixels is clicked at its middle.
        QTest::mouseClick(b, Qt::LeftButton, {},
                          QPoint(std::min(8, b->width() / 2), b->height() / 2));
    }
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        // Moves the cursor to the end without selecting, so the typed text is added after what the
        // box already holds.
        box->end(false);
        // One key event a character, whatever its script (QTest::keyClicks knows Latin-1 only).
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A character outside the Basic Multilingual Plane, such as 😀, is two UTF-16 units;
            // both go in one event, and the loop steps past the low surrogate.
            const qsizetype n = text.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
            i += n - 1;
        }
    }
    void select(int row) {
        QListWidget* list = form->List1;
        // Mouse events on a list go to its viewport, so the click lands at the centre of the row's
        // rectangle in viewport coordinates.
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList lines() const {
        QStringList out;
        for (int i = 0; i < form->List1->count(); ++i) {
            out << form->List1->item(i)->text();
        }
        return out;
    }
    // Types a name and a number of hours, then presses "Enregistrer". The day box and the option
    // buttons keep whatever they hold at that moment.
    void create(const QString& name, const QString& hours) {
        type(form->Text1, name);
        type(form->Text2, hours);
        click(form->Command1);
    }
};

} // namespace

// Every slot builds its own Window, so the order in which the slots run does not change any
// result.
class TestForm2 : public QObject {
    Q_OBJECT

  private slots:
    void controlsCarryTheirNamesAndCaptions();
    void firstRunSavesTheDefaultPlanAndAllowsClosing();
    void missingInputIsReportedAndNothingWritten_data();
    void missingInputIsReportedAndNothingWritten();
    void typingRules_data();
    void typingRules();
    void unicodeNamesAreStoredInWindows1252();
    void otherTariffClassesSaveWithoutHoursOrActive();
    void selectingAndSavingChangesRewritesThePlan();
    void keyboardSelectsAPlanToo();
    void sixActivePlansRules();
    void deletingTheDefaultPlan_data();
    void deletingTheDefaultPlan();
    void declinedDeleteChangesNothingButClearsTheBoxes_data();
    void declinedDeleteChangesNothingButClearsTheBoxes();
    void changingTheDefaultPlan();
    void closingWithUnsavedChanges();
    void a256thPlanIsRefused();
    void aFailedWriteIsReportedNotShown();
    void focusStaysWhereTheUserTypesAfterAMessage();
    void dataAllowanceIsKeptWithThePlan();
    void dataAllowanceTyping();
    void activationFollowsTheScreenClass_data();
    void activationFollowsTheScreenClass();
};

// Equal minimum and maximum sizes mean the window cannot be resized. The test also requires that
// none of the three title-bar buttons are present.
void TestForm2::controlsCarryTheirNamesAndCaptions() {
    Window w;
    Form2& f = *w.form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Horodial - www.horodial.example"));
    QCOMPARE(f.size(), QSize(628, 543));
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                 Qt::WindowCloseButtonHint)));
    const QList<std::pair<const char*, QString>> texts = {
        {"Label14", QStringLiteral("F.A.I. par défaut :")},
        {"Label15", QStringLiteral("AUCUN")},
        {"Label12", QStringLiteral("  N°    RAZ   F.A.I.                          Nb heure")},
        {"Label7", QStringLiteral("F.A.I. (Forfait)")},
        {"Label2", QStringLiteral("Forfait de")},
        {"Label3", QStringLiteral("heures")},
        {"Label11", QStringLiteral("Jour début")},
        {"Label13", QStringLiteral("(RAZ)")},
        {"Label4", QStringLiteral("Volume de")},
        {"Label5", QStringLiteral("Go par période")},
    };
    for (const auto& [name, text] : texts) {
        auto* l = f.findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(l != nullptr, name);
        QCOMPARE(l->text(), text);
    }
    QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("Text3"))->text(), QStringLiteral("1"));
    QVERIFY(f.findChild<QLineEdit*>(QStringLiteral("Text1"))->text().isEmpty());
    QCOMPARE(f.findChild<QGroupBox*>(QStringLiteral("Option"))->title(),
             QStringLiteral("Tarification par défaut"));
    const QStringList options = {QStringLiteral("Malicio Nuit"), QStringLiteral("Forfait"),
                                 QStringLiteral("Tarif normal"), QStringLiteral("Demi Tarif"),
                                 QStringLiteral("Gratuit")};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(f.Option1[static_cast<std::size_t>(i)]->text(), options[i]);
        // Of the five tariff options, only "Demi Tarif" (index 3) is hidden.
        QCOMPARE(f.Option1[static_cast<std::size_t>(i)]->isVisible(), i != 3);
    }
    QVERIFY(f.Option1[1]->isChecked());
    struct Button {
        const char* name;
        const char* text;
        bool enabled;
    };
    for (const Button& b :
         {Button{"Command1", "Enregistrer", true}, Button{"Command2", "Enreg. Modif.", false},
          Button{"Command5", "Supprimer", false}, Button{"Command3", "Nouveau", false},
          Button{"Command4", "Fermer", false}}) {
        auto* p = f.findChild<QPushButton*>(QLatin1String(b.name));
        QVERIFY2(p != nullptr, b.name);
        QCOMPARE(p->text(), QString::fromUtf8(b.text));
        QCOMPARE(p->isEnabled(), b.enabled);
    }
    QVERIFY(f.Check1->isChecked() && f.Check3->isChecked() && !f.Check4->isChecked());
    QCOMPARE(f.Check2->text(), QStringLiteral("Par Défaut"));
    QVERIFY(!f.Check2->isVisible());
    QVERIFY(f.Frame2->isVisible());
    QVERIFY(!f.Image1->isVisible());
    QVERIFY(!f.Image1->pixmap().isNull());
    // Accepts either the requested font or the font the system actually resolved being
    // fixed-pitch, because the list's columns line up only in a fixed-pitch font.
    QVERIFY(f.List1->font().fixedPitch() || QFontInfo(f.List1->font()).fixedPitch());
    QCOMPARE(f.List1->font().pointSizeF(), 9.75);
    QCOMPARE(f.List1->palette().color(QPalette::Text), QColor(Qt::white));
    QVERIFY(f.Label15->font().bold());
    QVERIFY(f.Frame2->findChildren<QLabel*>().size() == 4);
}

// Until the first plan is saved, both close() and Escape are refused.
void TestForm2::firstRunSavesTheDefaultPlanAndAllowsClosing() {
    Window w;
    Form2& f = *w.form;
    QVERIFY(!f.Command4->isEnabled());
    // Before a plan exists the window's close box (or Escape) closes nothing:
    // the program would be left without a plan.
    QVERIFY(!f.close());
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QCOMPARE(w.mainOpened, 0);
    w.create(QStringLiteral("Orange"), QStringLiteral("20"));
    QVERIFY(w.dialogs.asked.isEmpty());
    // The line is number, reset day, name and hours, padded into the columns of the Label12
    // header, followed by "Actif" for an active plan.
    QCOMPARE(w.lines(), QStringList{QStringLiteral(" 1   1 Orange           20 Actif")});
    // The plan's number is kept in the item's UserRole data, apart from the text shown.
    QCOMPARE(f.List1->item(0)->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(f.Label15->text(), QStringLiteral("ORANGE"));
    QVERIFY(f.Command4->isEnabled());
    QVERIFY(f.Text1->text().isEmpty() && f.Text2->text().isEmpty());
    QCOMPARE(f.Text3->text(), QStringLiteral("1"));
    QVERIFY(f.Command1->isEnabled() && !f.Command3->isEnabled() && !f.Command5->isEnabled());

    // A 19-byte header, whose first two bytes are the plan count with the low byte first (0100 is
    // one plan), then a 20-byte record for each plan: a number byte and the name padded to 15
    // bytes, followed by the bytes checked here.
    QCOMPARE(w.dir.read(PlanFiles::faiName()), hex("0100") + QByteArray(17, '\0') + hex("01") +
                                                   QByteArray("Orange         ") +
                                                   hex("01 14 FFFF"));
    QCOMPARE(w.dir.read(PlanFiles::fai2Name()), QByteArray(9, '\0') + hex("0200 0100"));
    QCOMPARE(w.dir.read(PlanFiles::fai3Name()),
             hex("0100") + QByteArray(13, '\0') + hex("00000040 6400 0000000000000000 0000"));

    // Escape now closes it as "Fermer" does.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(w.dialogs.asked.isEmpty());
    QCOMPARE(w.mainOpened, 1);
}

// Each row leaves exactly one input out. The focused column names the box that must hold the focus
// once the warning has been shown.
void TestForm2::missingInputIsReportedAndNothingWritten_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("clearDay");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("name") << QString() << false << QStringLiteral("20")
                          << QStringLiteral("Indiquer le nom de ce FA.I.")
                          << QStringLiteral("Text1");
    // A name made only of spaces is treated as no name at all.
    QTest::newRow("blank name") << QStringLiteral("   ") << false << QStringLiteral("20")
                                << QStringLiteral("Indiquer le nom de ce FA.I.")
                                << QStringLiteral("Text1");
    // The day box starts at "1"; clearDay removes that one character with a single Backspace.
    QTest::newRow("day") << QStringLiteral("Club") << true << QStringLiteral("20")
                         << QStringLiteral("Indiquer le jour de début (mise à zéro).")
                         << QStringLiteral("Text3");
    QTest::newRow("hours") << QStringLiteral("Club") << false << QString()
                           << QStringLiteral("Indiquer le nombre d'heure pour ce Forfait.")
                           << QStringLiteral("Text2");
}

void TestForm2::missingInputIsReportedAndNothingWritten() {
    QFETCH(QString, name);
    QFETCH(bool, clearDay);
    QFETCH(QString, hours);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    Window w;
    Form2& f = *w.form;
    // The window is activated, but the focus check further down uses the form's own focusWidget,
    // so it holds even when activation fails.
    f.activateWindow();
    w.type(f.Text1, name);
    if (clearDay) {
        f.Text3->setFocus();
        QTest::keyClick(f.Text3, Qt::Key_Backspace);
    }
    w.type(f.Text2, hours);
    w.click(f.Command1);
    QCOMPARE(w.dialogs.texts(), QStringList{message});
    QCOMPARE(w.dialogs.asked[0].title, QStringLiteral("Erreur saisie"));
    QCOMPARE(w.dialogs.asked[0].icon, Icon::Warning);
    QCOMPARE(w.dialogs.asked[0].buttons, Buttons::Ok);
    // The window's own focus, whether or not it is the active window.
    QVERIFY(f.focusWidget() != nullptr);
    QCOMPARE(f.focusWidget()->objectName(), focused);
    // Refused input writes nothing, so the plan file's count is still 0.
    QCOMPARE(w.files().readCount().value(), 0);
    QCOMPARE(f.List1->count(), 0);
    QVERIFY(!f.Command4->isEnabled());
}

// textDuringMessage is what the box holds while the message is up; left is what remains after it.
// For "32", the 2 makes 32, which is past 31: the message appears over "32", then the 2 is removed
// and "3" stays.
void TestForm2::typingRules_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("textDuringMessage");
    QTest::addColumn<QString>("left");
    const QString none;
    QTest::newRow("fifteenth character")
        << QStringLiteral("Text1") << QStringLiteral("ABCDEFGHIJKLMNO")
        << QStringLiteral("Maximum 14 caractères") << none << int(Icon::None)
        << QStringLiteral("ABCDEFGHIJKLMNO") << QStringLiteral("ABCDEFGHIJKLMN");
    // Seventeen characters are accepted here, so the 14-character limit does not count the leading
    // and trailing spaces.
    QTest::newRow("spaces around a name")
        << QStringLiteral("Text1") << QStringLiteral("  ABCDEFGHIJKLMN ") << none << none
        << int(Icon::None) << none << QStringLiteral("  ABCDEFGHIJKLMN ");
    QTest::newRow("day 3 then 2") << QStringLiteral("Text3") << QStringLiteral("32")
                                  << QStringLiteral("Jour non valide (1 à 31).")
                                  << QStringLiteral("Erreur de saisie") << int(Icon::Warning)
                                  << QStringLiteral("32") << QStringLiteral("3");
    QTest::newRow("day 0") << QStringLiteral("Text3") << QStringLiteral("0")
                           << QStringLiteral("Jour non valide (1 à 31).")
                           << QStringLiteral("Erreur de saisie") << int(Icon::Warning)
                           << QStringLiteral("0") << QString();
    // Characters that are not digits are dropped without a message: "1x5" leaves "15", and "-2,5"
    // in the hours box leaves "25".
    QTest::newRow("day letter") << QStringLiteral("Text3") << QStringLiteral("1x5") << none << none
                                << int(Icon::None) << none << QStringLiteral("15");
    QTest::newRow("hours 151") << QStringLiteral("Text2") << QStringLiteral("151")
                               << QStringLiteral("Nombre non valide (1 à 150).")
                               << QStringLiteral("Erreur de saisie") << int(Icon::Warning)
                               << QStringLiteral("151") << QStringLiteral("15");
    QTest::newRow("hours 150") << QStringLiteral("Text2") << QStringLiteral("150") << none << none
                               << int(Icon::None) << none << QStringLiteral("150");
    QTest::newRow("hours sign") << QStringLiteral("Text2") << QStringLiteral("-2,5") << none << none
                                << int(Icon::None) << none << QStringLiteral("25");
}

void TestForm2::typingRules() {
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, textDuringMessage);
    QFETCH(QString, left);
    Window w;
    auto* edit = w.form->findChild<QLineEdit*>(box);
    QVERIFY(edit != nullptr);
    edit->setFocus();
    // Clears the box first, because the day box starts at "1" and the typed keys must not be added
    // to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QString seen;
    // The fake calls this as the message is asked, so seen records the box's text at that exact
    // moment.
    w.dialogs.onAsk = [&] { seen = edit->text(); };
    QTest::keyClicks(edit, keys);
    if (message.isEmpty()) {
        QVERIFY(w.dialogs.asked.isEmpty());
    } else {
        QCOMPARE(w.dialogs.texts(), QStringList{message});
        QCOMPARE(w.dialogs.asked[0].title, title);
        QCOMPARE(int(w.dialogs.asked[0].icon), icon);
        QCOMPARE(w.dialogs.asked[0].buttons, Buttons::Ok);
        // The message comes first, the character goes after it.
        QCOMPARE(seen, textDuringMessage);
    }
    QCOMPARE(edit->text(), left);
    // Typing goes on where the refused character was.
    QCOMPARE(edit->cursorPosition(), left.size());
}

// Each stored name character is one Windows-1252 byte, and the name field is 15 bytes wide, so 14
// characters fill it with one trailing space left over.
void TestForm2::unicodeNamesAreStoredInWindows1252() {
    Window w;
    // € and É have Windows-1252 bytes; Ω and 😀 have none and are stored as '?'.
    // Fourteen characters fit, whatever their script.
    w.create(QStringLiteral("Élan€Ω😀abcdefg"), QStringLiteral("10"));
    QCOMPARE(w.dialogs.texts(), QStringList());
    // The name begins at offset 20: the 19-byte header, then the record's number byte.
    QCOMPARE(w.dir.read(PlanFiles::faiName()).mid(20, 15),
             hex("C9 6C 61 6E 80 3F 3F") + QByteArray("abcdefg "));
    // The default-plan label shows the name in upper case, with '?' standing where a character had
    // no byte.
    QCOMPARE(w.form->Label15->text(), QStringLiteral("ÉLAN€??ABCDEFG"));
    QCOMPARE(w.dir.read(PlanFiles::faiName()).size(), 39);
}

// Option 0 hides both frames and shows the image; the hours already typed are cleared.
void TestForm2::otherTariffClassesSaveWithoutHoursOrActive() {
    Window w;
    Form2& f = *w.form;
    w.type(f.Text1, QStringLiteral("Nuit"));
    w.type(f.Text2, QStringLiteral("30"));
    w.click(f.Option1[0]);
    QVERIFY(!f.Frame1->isVisible() && !f.Frame2->isVisible());
    QVERIFY(f.Image1->isVisible());
    QVERIFY(f.Text2->text().isEmpty());
    // The chosen one in a yellow that reads on the window's background.
    const QColor chosen = f.Option1[0]->palette().color(QPalette::WindowText);
    QVERIFY2(chosen.hsvHue() >= 40 && chosen.hsvHue() <= 60, qPrintable(chosen.name()));
    QVERIFY2(contrast(chosen, f.Option1[0]->palette().color(QPalette::Window)) >= 4.5,
             qPrintable(chosen.name()));
    QCOMPARE(f.Option1[1]->palette().color(QPalette::WindowText), QColor(Qt::black));
    w.click(f.Option1[4]);
    QVERIFY(!f.Image1->isVisible() && !f.Frame2->isVisible());
    QVERIFY(f.Check1->isChecked()); // shown checked, never stored for this class
    w.click(f.Command1);
    QVERIFY(w.dialogs.asked.isEmpty());
    // In the stored record, the byte after the name matches the chosen option's index (4 for
    // "Gratuit", 1 for "Forfait" elsewhere), and the hours byte is 0.
    QCOMPARE(w.dir.read(PlanFiles::faiName()).mid(19, 20),
             hex("01") + QByteArray("Nuit           ") + hex("04 00 0000"));
    // A plan that is not a fixed-hours plan shows neither a reset day, nor hours, nor "Actif".
    QCOMPARE(w.lines(), QStringList{QStringLiteral(" 1     Nuit            ")});
    // Back to a fixed-hours plan for the next one.
    QVERIFY(f.Option1[1]->isChecked() && f.Frame1->isVisible() && f.Frame2->isVisible());
    // "Arrondi minute sup." checked but hidden with the hours for a "Normal"
    // plan: neither rounding box is stored for it.
    QVERIFY(f.Check3->isChecked());
    w.type(f.Text1, QStringLiteral("Normal"));
    w.click(f.Option1[2]);
    QVERIFY(!f.Check3->isVisible() && !f.Check4->isVisible());
    w.click(f.Command1);
    QVERIFY(w.dialogs.asked.isEmpty());
    const QByteArray fai3 = w.dir.read(PlanFiles::fai3Name());
    // A 15-byte header, then 16 bytes of settings for each of the two plans.
    QCOMPARE(fai3.size(), 15 + 2 * 16);
    for (const QByteArray& settings : {fai3.mid(15, 16), fai3.mid(31, 16)}) {
        QCOMPARE(settings, hex("00000040 0000 0000000000000000 0000"));
    }
}

void TestForm2::selectingAndSavingChangesRewritesThePlan() {
    // Beta is created inactive, so selecting it must show "Actif" unchecked but still enabled.
    Window w({planInput(QStringLiteral("Alpha")), planInput(QStringLiteral("Beta"), false)});
    // Bytes of the settings record that no one reads stay as they are.
    QByteArray fai3 = w.dir.read(PlanFiles::fai3Name());
    // Writes a pattern into bytes 6 to 13 of the second plan's settings, which start at 31 (15 +
    // 16). charfai() below reloads the window, and the comparison after saving checks that the
    // pattern survives the rewrite.
    fai3.replace(31 + 6, 8, hex("0102030405060708"));
    w.dir.write(PlanFiles::fai3Name(), fai3);
    Form2& f = *w.form;
    w.form->charfai();

    w.select(1);
    QCOMPARE(f.selectedPlan(), 2);
    // The name box shows the stored name with its padding to 15 characters.
    QCOMPARE(f.Text1->text(), QStringLiteral("Beta           "));
    QCOMPARE(f.Text2->text(), QStringLiteral("20"));
    QCOMPARE(f.Text3->text(), QStringLiteral("1"));
    QVERIFY(f.Check2->isVisible() && !f.Check2->isChecked());
    QVERIFY(!f.Check1->isChecked() && f.Check1->isEnabled());
    QVERIFY(f.Check3->isChecked() && !f.Check4->isChecked());
    QVERIFY(!f.Command1->isEnabled() && !f.Command2->isEnabled());
    QVERIFY(f.Command3->isEnabled() && f.Command5->isEnabled());

    // Each change enables "Enreg. Modif.".
    w.click(f.Check4);
    QVERIFY(f.Check4->isChecked() && !f.Check3->isChecked());
    QVERIFY(f.Command2->isEnabled());
    f.Text1->selectAll();
    QTest::keyClicks(f.Text1, QStringLiteral("Gamma"));
    f.Text2->selectAll();
    QTest::keyClicks(f.Text2, QStringLiteral("45"));
    f.Text3->selectAll();
    QTest::keyClicks(f.Text3, QStringLiteral("12"));
    w.click(f.Check1);
    w.click(f.Command2);
    QVERIFY(w.dialogs.asked.isEmpty());

    QCOMPARE(w.dir.read(PlanFiles::faiName()).mid(39, 20),
             hex("02") + QByteArray("Gamma          ") + hex("01 2D FFFF"));
    QCOMPARE(w.dir.read(PlanFiles::fai2Name()).mid(19, 4), hex("0200 0C00"));
    QCOMPARE(w.dir.read(PlanFiles::fai3Name()).mid(31, 16),
             hex("00000040 0000 0102030405060708 6400"));
    // The line now shows day 12, 45 hours and "Actif", because Check1 was clicked on an inactive
    // plan.
    QCOMPARE(w.lines().at(1), QStringLiteral(" 2  12 Gamma            45 Actif"));
    // After "Enreg. Modif.", the window is back to entering a new plan, with its boxes emptied and
    // the day reset to "1".
    QVERIFY(!f.editing() && f.Command1->isEnabled() && !f.Command2->isEnabled());
    QVERIFY(!f.Command3->isEnabled() && !f.Command5->isEnabled() && !f.Check2->isVisible());
    QVERIFY(f.Text1->text().isEmpty() && f.Text2->text().isEmpty());
    QCOMPARE(f.Text3->text(), QStringLiteral("1"));
}

// Moving the current row with the arrow key loads the plan and enters editing, just as a click
// does.
void TestForm2::keyboardSelectsAPlanToo() {
    Window w({planInput(QStringLiteral("Alpha")), planInput(QStringLiteral("Beta"))});
    Form2& f = *w.form;
    f.List1->setFocus();
    f.List1->setCurrentRow(0);
    QTest::keyClick(f.List1, Qt::Key_Down);
    QCOMPARE(f.selectedPlan(), 2);
    QCOMPARE(f.Text1->text().trimmed(), QStringLiteral("Beta"));
    QVERIFY(f.editing());
}

// Six plans are active: a new plan cannot be made active, and an inactive plan cannot be switched
// on.
void TestForm2::sixActivePlansRules() {
    QList<PlanFiles::PlanInput> plans;
    for (int i = 1; i <= 6; ++i) {
        plans << planInput(QStringLiteral("P%1").arg(i));
    }
    Window w(plans);
    Form2& f = *w.form;
    QCOMPARE(f.activeCount(), 6);
    QVERIFY(!f.Check1->isChecked() && !f.Check1->isEnabled());
    w.click(f.Option1[1]);
    QVERIFY(!f.Check1->isChecked() && !f.Check1->isEnabled());
    w.create(QStringLiteral("Septieme"), QStringLiteral("10"));
    // The seventh plan is saved inactive, and its list line ends with its hours, without "Actif".
    QCOMPARE(w.files().readPlan(7).value().actif, qint16(0));
    QVERIFY(w.lines().at(6).endsWith(QLatin1String(" 10")));

    // An active plan selected among six stays changeable; an inactive one cannot be made active.
    w.select(0);
    QVERIFY(f.Check1->isChecked() && f.Check1->isEnabled());
    w.select(6);
    QVERIFY(!f.Check1->isChecked() && !f.Check1->isEnabled());

    // Five active plans: "Nouveau" unchecks and disables "Actif".
    w.select(0);
    w.click(f.Check1);
    w.click(f.Command2);
    QCOMPARE(f.activeCount(), 5);
    w.select(2);
    w.click(f.Command3);
    QVERIFY(!f.Check1->isChecked() && !f.Check1->isEnabled());
    QVERIFY(f.List1->selectedItems().isEmpty());
    QVERIFY(f.Command1->isEnabled() && !f.Command3->isEnabled() && !f.Check2->isVisible());
}

// Deleting the default plan: when exactly one plan remains, it becomes the default (2); with two
// remaining, there is no default (0), and the label shows "AUCUN".
void TestForm2::deletingTheDefaultPlan_data() {
    QTest::addColumn<int>("plans");
    QTest::addColumn<int>("newDefault");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one other plan") << 2 << 2 << QStringLiteral("P2");
    QTest::newRow("two other plans") << 3 << 0 << QStringLiteral("AUCUN");
}

void TestForm2::deletingTheDefaultPlan() {
    QFETCH(int, plans);
    QFETCH(int, newDefault);
    QFETCH(QString, shown);
    QList<PlanFiles::PlanInput> inputs;
    for (int i = 1; i <= plans; ++i) {
        inputs << planInput(QStringLiteral("p%1").arg(i));
    }
    Window w(inputs);
    Form2& f = *w.form;
    QCOMPARE(f.Label15->text(), QStringLiteral("P1"));
    w.select(0);
    QVERIFY(f.Check2->isChecked());
    // Queued before the click, because the question is asked while the click is being handled.
    w.dialogs.queue(Answer::Yes);
    w.click(f.Command5);
    QCOMPARE(w.dialogs.texts(),
             QStringList{QStringLiteral(
                 "Vous allez supprimer définitivement p1, ainsi que toutes ses connexions.")});
    QCOMPARE(w.dialogs.asked[0].title, QStringLiteral("Attention"));
    QCOMPARE(w.dialogs.asked[0].icon, Icon::Warning);
    QCOMPARE(w.dialogs.asked[0].buttons, Buttons::YesNoCancel);
    // The deleted plan's settings record is marked as deleted and stays in the file.
    QVERIFY(w.files().readSettings(1).value().deleted());
    QCOMPARE(w.files().readDefault().value(), newDefault);
    QCOMPARE(f.Label15->text(), shown);
    QCOMPARE(f.List1->count(), plans - 1);
    // The list is rebuilt, and p2 now fills the first line.
    QVERIFY(f.List1->item(0)->text().startsWith(QLatin1String(" 1   1 p2")));
}

void TestForm2::declinedDeleteChangesNothingButClearsTheBoxes_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("no") << int(Answer::No);
    QTest::newRow("cancel") << int(Answer::Cancel);
}

// Both No and Cancel leave the three files byte for byte as they were. The selection and the boxes
// are cleared, as after a save.
void TestForm2::declinedDeleteChangesNothingButClearsTheBoxes() {
    QFETCH(int, answer);
    Window w({planInput(QStringLiteral("Alpha")), planInput(QStringLiteral("Beta"))});
    Form2& f = *w.form;
    const QByteArray before = w.planBytes();
    w.select(1);
    w.dialogs.queue(Answer(answer));
    w.click(f.Command5);
    QCOMPARE(w.dialogs.asked.size(), 1);
    QCOMPARE(w.planBytes(), before);
    QCOMPARE(f.List1->count(), 2);
    QVERIFY(f.Text1->text().isEmpty() && f.Text2->text().isEmpty());
    QCOMPARE(f.Text3->text(), QStringLiteral("1"));
    QVERIFY(f.List1->selectedItems().isEmpty());
    QVERIFY(!f.editing() && f.Command1->isEnabled() && !f.Command5->isEnabled());
}

// Each click on "Par Défaut" asks first. The question names the current default and the new one,
// both in upper case.
void TestForm2::changingTheDefaultPlan() {
    Window w({planInput(QStringLiteral("Alpha")), planInput(QStringLiteral("Beta"))});
    Form2& f = *w.form;
    // Declined: nothing written, the box unchecked, "Enreg. Modif." disabled.
    w.select(1);
    w.dialogs.queue(Answer::No);
    w.click(f.Check2);
    QCOMPARE(w.dialogs.texts(),
             QStringList{QStringLiteral("Changer le FAI actuel par défaut (ALPHA), pour : BETA?")});
    QCOMPARE(w.dialogs.asked[0].buttons, Buttons::YesNoCancel);
    QCOMPARE(w.dialogs.asked[0].title, QStringLiteral("Attention"));
    QVERIFY(!f.Check2->isChecked() && !f.Command2->isEnabled());
    QCOMPARE(w.files().readDefault().value(), 1);

    // Confirmed: the default changes and the other changes shown are saved with it.
    w.dialogs.clear();
    // An unsaved change to the hours, which the confirmed default change below saves with it.
    f.Text2->selectAll();
    QTest::keyClicks(f.Text2, QStringLiteral("99"));
    w.dialogs.queue(Answer::Yes);
    w.click(f.Check2);
    QCOMPARE(w.dialogs.asked.size(), 1);
    QCOMPARE(w.files().readDefault().value(), 2);
    QCOMPARE(w.files().readPlan(2).value().heures, quint8(99));
    QCOMPARE(f.Label15->text(), QStringLiteral("BETA"));
    QVERIFY(!f.editing() && !f.Check2->isVisible());

    // Unchecking asks, then leaves no default.
    w.dialogs.clear();
    w.select(1);
    QVERIFY(f.Check2->isChecked());
    w.dialogs.queue(Answer::Yes);
    w.click(f.Check2);
    QCOMPARE(w.dialogs.texts(),
             QStringList{QStringLiteral("Supprimer le mode par défaut pour: BETA ?")});
    QCOMPARE(w.files().readDefault().value(), 0);
    QCOMPARE(f.Label15->text(), QStringLiteral("AUCUN"));
}

// "Fermer" starts disabled at the first start, so it is enabled here by hand to reach the question
// about unsaved changes.
void TestForm2::closingWithUnsavedChanges() {
    Window w({planInput(QStringLiteral("Alpha"))});
    Form2& f = *w.form;
    f.Command4->setEnabled(true);
    w.select(0);
    f.Text2->selectAll();
    QTest::keyClicks(f.Text2, QStringLiteral("33"));
    w.dialogs.queue(Answer::No);
    w.click(f.Command4);
    QCOMPARE(w.dialogs.texts(),
             QStringList{QStringLiteral("Modifications non sauvegardées. Fermer quand même?")});
    QCOMPARE(w.dialogs.asked[0].title, QStringLiteral("Modifications non sauvegardées"));
    QCOMPARE(w.dialogs.asked[0].icon, Icon::Question);
    QCOMPARE(w.dialogs.asked[0].buttons, Buttons::YesNo);
    QCOMPARE(w.mainOpened, 0);
    QVERIFY(f.isVisible());
    QCOMPARE(f.Text2->text(), QStringLiteral("33"));
    QVERIFY(f.Command2->isEnabled());

    // Yes closes without saving: plan 1 keeps its 20 hours, not the 33 typed.
    w.dialogs.queue(Answer::Yes);
    w.click(f.Command4);
    QCOMPARE(w.mainOpened, 1);
    QCOMPARE(w.files().readPlan(1).value().heures, quint8(20));
}

void TestForm2::a256thPlanIsRefused() {
    Window w;
    // 255 plans already made: the count is at its highest.
    w.dir.write(PlanFiles::faiName(), QByteArray(20 * 255 + 19, '\0').replace(0, 2, hex("FF00")));
    const QByteArray before = w.planBytes();
    w.create(QStringLiteral("Encore"), QStringLiteral("10"));
    QCOMPARE(w.dialogs.texts(),
             QStringList{QStringLiteral("Nombre maximum de forfaits atteint (255).")});
    QCOMPARE(w.dialogs.asked[0].icon, Icon::Warning);
    QCOMPARE(w.planBytes(), before);
    // The refused name stays in the box, and "Fermer" stays disabled, because no plan was saved.
    QCOMPARE(w.form->Text1->text(), QStringLiteral("Encore"));
    QVERIFY(!w.form->Command4->isEnabled());
}

void TestForm2::aFailedWriteIsReportedNotShown() {
    Window w;
    Form2& f = *w.form;
    w.type(f.Text1, QStringLiteral("Orange"));
    w.type(f.Text2, QStringLiteral("20"));
    {
        // The plan record cannot be written: the disk is "full" past 30 bytes.
        test::FileSizeLimit limit(30);
        w.click(f.Command1);
    }
    QCOMPARE(w.dialogs.asked.size(), 1);
    // The message begins with "61/", and it is the only one asked.
    QVERIFY(w.dialogs.asked[0].text.startsWith(QLatin1String("61/")));
    QCOMPARE(w.dialogs.asked[0].icon, Icon::Critical);
    QVERIFY(!f.Command4->isEnabled());
    QCOMPARE(f.Text1->text(), QStringLiteral("Orange"));
    QCOMPARE(f.Label15->text(), QStringLiteral("AUCUN"));
}

// The fake moves activation to a separate widget and back while the message is up, as a real
// message box would.
void TestForm2::focusStaysWhereTheUserTypesAfterAMessage() {
    Window w;
    Form2& f = *w.form;
    QApplication::setActiveWindow(&f);
    // The message box takes the activation while it is open and gives it back.
    QWidget box;
    w.dialogs.onAsk = [&] {
        box.show();
        QApplication::setActiveWindow(&box);
        box.hide();
        QApplication::setActiveWindow(&f);
    };
    w.type(f.Text1, QStringLiteral("Club"));
    w.type(f.Text2, QStringLiteral("151"));
    QCOMPARE(w.dialogs.texts(), QStringList{QStringLiteral("Nombre non valide (1 à 150).")});
    QCOMPARE(f.focusWidget(), f.Text2);
    // The key goes to whichever widget the application reports as focused. Seeing "150" proves
    // that this was Text2, with the refused 1 taken away.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QCOMPARE(f.Text2->text(), QStringLiteral("150"));
    QCOMPARE(f.Text1->text(), QStringLiteral("Club"));

    // The missing reset day: the focus goes to its box.
    w.dialogs.clear();
    // The day box is emptied, and the focus is moved elsewhere before "Enregistrer", so the
    // refusal itself has to move the focus to Text3.
    f.Text3->setFocus();
    f.Text3->selectAll();
    QTest::keyClick(f.Text3, Qt::Key_Backspace);
    f.Text1->setFocus();
    w.click(f.Command1);
    QCOMPARE(w.dialogs.texts(),
             QStringList{QStringLiteral("Indiquer le jour de début (mise à zéro).")});
    QCOMPARE(f.focusWidget(), f.Text3);
}

// Only the 640-wide screen class maximises the window when it is activated.
void TestForm2::activationFollowsTheScreenClass_data() {
    QTest::addColumn<int>("resol");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("640") << 640 << true;
    QTest::newRow("800") << 800 << false;
    QTest::newRow("1024") << 1024 << false;
}

void TestForm2::activationFollowsTheScreenClass() {
    QFETCH(int, resol);
    QFETCH(bool, maximised);
    Window w({}, resol);
    w.form->Text2->setFocus();
    // Called directly, so the check does not depend on the platform delivering an activation
    // event.
    w.form->Form_Activate();
    QCOMPARE(w.form->windowState().testFlag(Qt::WindowMaximized), maximised);
    // The name box takes the window's focus, whether or not the window is active.
    QCOMPARE(w.form->focusWidget(), w.form->Text1);
    // Every box of the plan's frame and its caption lie whole inside the frame,
    // one under the other.
    const Form2& f = *w.form;
    QWidget* previous = nullptr;
    // Checks both that each row sits inside the frame and that each one's top is at or below the
    // previous one's bottom.
    for (QWidget* row : {static_cast<QWidget*>(f.Check1), static_cast<QWidget*>(f.Check3),
                         static_cast<QWidget*>(f.Check4), static_cast<QWidget*>(f.Text2),
                         static_cast<QWidget*>(f.Text3), static_cast<QWidget*>(f.Text4)}) {
        QVERIFY(f.Frame1->contentsRect().contains(row->geometry()));
        if (previous != nullptr) {
            QVERIFY(row->geometry().top() >= previous->geometry().bottom());
        }
        previous = row;
    }
    for (QLabel* l : f.Frame1->findChildren<QLabel*>()) {
        QVERIFY2(f.Frame1->contentsRect().contains(l->geometry()), qPrintable(l->text()));
        // Each caption's text must fit the width of its label, without being cut off.
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                 qPrintable(l->text()));
    }
}

void TestForm2::dataAllowanceIsKeptWithThePlan() {
    Window w;
    Form2& f = *w.form;
    // A line left for plan number 1 by another plan of that number is not its own.
    w.dir.write(PlanAllowances::fileName(), "HVOLFAI 1\n1\t700\tAncien\n");
    w.type(f.Text1, QStringLiteral("Club"));
    w.type(f.Text2, QStringLiteral("20"));
    w.type(f.Text4, QStringLiteral("1,5"));
    w.click(f.Command1);
    QVERIFY(w.dialogs.asked.isEmpty());
    QVERIFY(f.Text4->text().isEmpty());
    // The allowance is kept in hundredths: "1,5" Go is stored as 150, and "20" further down as
    // 2000. Each line is the number, the value and the name, separated by tabs, under the header
    // line.
    QCOMPARE(w.dir.read(PlanAllowances::fileName()), QByteArray("HVOLFAI 1\n1\t150\tClub\n"));
    // The plan files are as they were without an allowance.
    QCOMPARE(w.dir.read(PlanFiles::faiName()).size(), 39);

    w.select(0);
    QCOMPARE(f.Text4->text(), QStringLiteral("1,5"));
    // Renamed and given 20 Go: kept under its new name.
    f.Text1->clear();
    w.type(f.Text1, QStringLiteral("Club2"));
    f.Text4->clear();
    w.type(f.Text4, QStringLiteral("20"));
    w.click(f.Command2);
    QCOMPARE(w.dir.read(PlanAllowances::fileName()), QByteArray("HVOLFAI 1\n1\t2000\tClub2\n"));

    // Another tariff class has no allowance, whatever the hidden box held.
    w.select(0);
    w.click(f.Option1[2]);
    w.click(f.Command2);
    // Saving the plan under another tariff class removes its line and keeps the header.
    QCOMPARE(w.dir.read(PlanAllowances::fileName()), QByteArray("HVOLFAI 1\n"));

    // Deleted with the plan.
    PlanAllowances(w.dir.path()).set(1, QStringLiteral("Club2"), 300);
    w.select(0);
    w.dialogs.queue(Answer::Yes);
    w.click(f.Command5);
    QCOMPARE(w.dir.read(PlanAllowances::fileName()), QByteArray("HVOLFAI 1\n"));
}

void TestForm2::dataAllowanceTyping() {
    Window w;
    Form2& f = *w.form;
    w.type(f.Text1, QStringLiteral("Club"));
    w.type(f.Text2, QStringLiteral("20"));
    // Past 9999: the message, and the last key taken back.
    w.type(f.Text4, QStringLiteral("10000"));
    QCOMPARE(w.dialogs.texts(), QStringList{QStringLiteral("Volume non valide (0,01 à 9999 Go).")});
    QCOMPARE(w.dialogs.asked[0].title, QStringLiteral("Erreur de saisie"));
    QCOMPARE(f.Text4->text(), QStringLiteral("1000"));
    // Three decimals or a letter: taken back without a message.
    w.dialogs.clear();
    f.Text4->clear();
    // The third decimal and the letter are both dropped, so "0,25" remains.
    w.type(f.Text4, QStringLiteral("0,25x5"));
    QVERIFY(w.dialogs.asked.isEmpty());
    QCOMPARE(f.Text4->text(), QStringLiteral("0,25"));
    // A zero is no allowance: refused at the save, nothing written.
    f.Text4->clear();
    w.type(f.Text4, QStringLiteral("0,0"));
    w.click(f.Command1);
    QCOMPARE(w.dialogs.texts(), QStringList{QStringLiteral("Volume non valide (0,01 à 9999 Go).")});
    QCOMPARE(f.focusWidget(), f.Text4);
    QCOMPARE(w.files().readCount().value(), 0);
    // With the save refused, the allowance file is not even created.
    QVERIFY(!QFile::exists(w.dir.path() + PlanAllowances::fileName()));
}

// Builds the test program's main for the TestForm2 slots.
HORODIAL_QTEST_MAIN(TestForm2)

#include "test_form2.moc"
