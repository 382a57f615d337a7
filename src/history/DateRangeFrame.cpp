/*
 * Shows the date-range panel "Choix Date" as a group box of fixed-position controls, and hands
 * every user action to the DateRangePanel it owns. Each handler calls one panel method. Then
 * sync() copies the panel's state back into the controls with their signals blocked, and
 * showMessages() shows any warnings the panel queued. Day boxes are checked on each edit through
 * applyDayCheck. A key released in a day box turns the preset to custom through the event filter.
 * "Lancer" and "Fermer" end in the launchRequested and closeRequested signals.
 */
#include "history/DateRangeFrame.h"

#include "history/Placing.h"
#include "platform/Dialogs.h"
#include "shared/Calendar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <tuple>

namespace horodial {

DateRangeFrame::DateRangeFrame(Dialogs& dialogs, int currentYear, QWidget* parent)
    : QGroupBox(QStringLiteral("Choix Date"), parent), m_dialogs(dialogs), m_panel(currentYear) {
    setObjectName(QStringLiteral("Frame3"));
    // The panel lies over the plan lines: it hides what is under it.
    setAutoFillBackground(true);

    auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->move(x, y);
        return l;
    };
    m_du = label("Du", 8, 22);
    Text3 = new QLineEdit(QStringLiteral("1"), this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(32, 20, 30, 22);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(66, 20, 110, 22);
    Combo6 = new QComboBox(this);
    Combo6->setObjectName(QStringLiteral("Combo6"));
    Combo6->setGeometry(180, 20, 70, 22);

    m_au = label("Au", 8, 54);
    Text5 = new QLineEdit(QStringLiteral("31"), this);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setGeometry(32, 52, 30, 22);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(66, 52, 110, 22);
    Combo7 = new QComboBox(this);
    Combo7->setObjectName(QStringLiteral("Combo7"));
    Combo7->setGeometry(180, 52, 70, 22);

    // Month items sit at index 0..11 for months 1..12; the handlers and sync convert with +1 and
    // -1.
    for (int m = 1; m <= 12; ++m) {
        Combo1->addItem(monthName10(m));
        Combo2->addItem(monthName10(m));
    }
    // Each year item carries its year as data. That way sync finds it with findData, and the year
    // handlers read it back without parsing the text.
    for (int y = m_panel.firstYear(); y <= m_panel.lastYear(); ++y) {
        Combo6->addItem(QString::number(y), y);
        Combo7->addItem(QString::number(y), y);
    }

    // The button at index i stands for DateRangePanel::Preset value i. Option2_Click and sync rely
    // on that when they cast between them.
    const char* presets[] = {"  1 / 31", "15  / 14", "choix"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(presets[i]), this);
        b->setObjectName(QStringLiteral("Option2_%1").arg(i));
        b->setGeometry(8 + i * 90, 84, 86, 22);
        Option2[static_cast<std::size_t>(i)] = b;
        connect(b, &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
    }
    // The "choix" button stays hidden. sync still checks it when the preset is custom, which
    // unchecks the two visible presets because radio buttons sharing a parent are exclusive.
    Option2[2]->setVisible(false);
    Check1 = new QCheckBox(QStringLiteral("Mois Identique"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(8, 110, 160, 22);
    Command5 = new QPushButton(QStringLiteral("Lancer"), this);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command5->setGeometry(8, 138, 80, 26);
    Command6 = new QPushButton(QStringLiteral("Fermer"), this);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command6->setGeometry(100, 138, 80, 26);

    // activated is emitted only for a user's choice, so the setCurrentIndex calls in sync never
    // come back into these handlers.
    connect(Combo1, &QComboBox::activated, this, &DateRangeFrame::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &DateRangeFrame::Combo2_Click);
    connect(Combo6, &QComboBox::activated, this, &DateRangeFrame::Combo6_Click);
    connect(Combo7, &QComboBox::activated, this, &DateRangeFrame::Combo7_Click);
    connect(Check1, &QCheckBox::clicked, this, &DateRangeFrame::Check1_Click);
    // textEdited rather than textChanged, so only typing reaches the panel and not the text that
    // sync writes.
    connect(Text3, &QLineEdit::textEdited, this, [this] { Text3_Change(); });
    connect(Text5, &QLineEdit::textEdited, this, [this] { Text5_Change(); });
    // The filter watches key presses and releases in both day boxes to drive dayKeyUp.
    Text3->installEventFilter(this);
    Text5->installEventFilter(this);
    connect(Command5, &QPushButton::clicked, this, &DateRangeFrame::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &DateRangeFrame::Command6_Click);

    // Puts the panel's initial state into the controls: preset "  1 / 31" with days "1" and "31",
    // and years clamped into the list.
    sync();
}

bool DateRangeFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only a key pressed and released in the day box counts: the release of the
    // key that closed a message box lands in the box too and must not check the
    // dates again (the message would come straight back).
    if (watched == Text3 || watched == Text5) {
        if (event->type() == QEvent::KeyPress) {
            // Remembering the box is what lets a release in the other box, or one with no press
            // before it, be ignored.
            m_keyDownIn = watched;
        } else if (event->type() == QEvent::KeyRelease && m_keyDownIn == watched &&
                   !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            m_keyDownIn = nullptr;
            dayKeyUp();
        }
    }
    // The filter only observes: passing the event on keeps typing working in the box.
    return QGroupBox::eventFilter(watched, event);
}

void DateRangeFrame::applyLayout(const LayoutPlacement& l, const Twips& twips) {
    applyPlacement(twips, this, l.frame3);
    // Start and end rows: day, month and year side by side; narrower in the 640 layout.
    const bool narrow = l.layout == 640;
    const int day = narrow ? 24 : 32;
    const int month = narrow ? 52 : 66;
    const int monthWidth = narrow ? 96 : 110;
    const int year = narrow ? 150 : 180;
    const int yearWidth = narrow ? 58 : 70;
    const int label = narrow ? 6 : 8;
    for (auto [caption, dayBox, monthBox, yearBox, top] :
         {std::tuple{m_du, Text3, Combo1, Combo6, 20},
          std::tuple{m_au, Text5, Combo2, Combo7, 52}}) {
        // The caption sits 2 pixels below the row's top so its text lines up with the 22-pixel
        // boxes.
        caption->move(label, top + 2);
        dayBox->setGeometry(day, top, 26 + (narrow ? 0 : 4), 22);
        monthBox->setGeometry(month, top, monthWidth, 22);
        yearBox->setGeometry(year, top, yearWidth, 22);
    }
    // The 640 layout places only the two visible presets; the hidden "choix" button keeps its
    // place.
    if (narrow) {
        // The presets, "Mois Identique" and the buttons where the 640 layout puts them.
        applyPlacement(twips, Option2[0], l.option2First);
        applyPlacement(twips, Option2[1], l.option2Second);
        applyPlacement(twips, Check1, l.check1);
        applyPlacement(twips, Command5, l.command5);
        applyPlacement(twips, Command6, l.command6);
        Option2[0]->resize(100, 22);
        Option2[1]->resize(70, 22);
        Check1->resize(136, 22);
    } else {
        // Other layouts restore the constructor's geometry, so switching away from 640 undoes its
        // placement.
        for (int i = 0; i < 3; ++i) {
            Option2[static_cast<std::size_t>(i)]->setGeometry(8 + i * 90, 84, 86, 22);
        }
        Check1->setGeometry(8, 110, 160, 22);
        Command5->setGeometry(8, 138, 80, 26);
        Command6->setGeometry(100, 138, 80, 26);
    }
}

void DateRangeFrame::sync() {
    // m_syncing makes Text3_Change and Text5_Change return at once while the boxes are rewritten.
    // The blockers silence the combos and the check box.
    m_syncing = true;
    const QSignalBlocker b1(Combo1), b2(Combo2), b6(Combo6), b7(Combo7), bc(Check1);
    Combo1->setCurrentIndex(m_panel.startMonth() - 1);
    Combo2->setCurrentIndex(m_panel.endMonth() - 1);
    Combo6->setCurrentIndex(Combo6->findData(m_panel.startYear()));
    Combo7->setCurrentIndex(Combo7->findData(m_panel.endYear()));
    // The text is written only when it differs, because setText moves the cursor to the end and
    // would disturb typing.
    if (Text3->text() != m_panel.startDay()) {
        Text3->setText(m_panel.startDay());
    }
    if (Text5->text() != m_panel.endDay()) {
        Text5->setText(m_panel.endDay());
    }
    // The preset's enum value indexes its button.
    Option2[static_cast<std::size_t>(m_panel.preset())]->setChecked(true);
    // While "Mois Identique" is checked, the 15/14 preset and the end month list are disabled,
    // because the panel then ties the end month to the start month.
    Option2[1]->setEnabled(m_panel.fifteenthPresetEnabled());
    Combo2->setEnabled(m_panel.endMonthEnabled());
    Check1->setChecked(m_panel.sameMonth());
    m_syncing = false;
}

void DateRangeFrame::showMessages() {
    // takeMessages empties the panel's queue, so each warning is shown once, in the order it was
    // queued.
    for (const PanelMessage& m : m_panel.takeMessages()) {
        m_dialogs.inform(m.text, m.title, Dialogs::Icon::Warning);
    }
}

void DateRangeFrame::open(int currentMonth, int currentYear) {
    m_panel.open(currentMonth, currentYear);
    sync();
    showMessages();
}

// The combo index is converted back to a month. chooseStartMonth can also move the end month and
// year, and can queue the range warning through verifdat, hence showMessages.
void DateRangeFrame::Combo1_Click(int index) {
    m_panel.chooseStartMonth(index + 1);
    sync();
    showMessages();
}

// Choosing an end month or year queues no message and does not recheck the range; launch does that
// later.
void DateRangeFrame::Combo2_Click(int index) {
    m_panel.chooseEndMonth(index + 1);
    sync();
}

void DateRangeFrame::Combo6_Click(int index) {
    m_panel.chooseStartYear(Combo6->itemData(index).toInt());
    sync();
}

void DateRangeFrame::Combo7_Click(int index) {
    m_panel.chooseEndYear(Combo7->itemData(index).toInt());
    sync();
}

// setSameMonth and choosePreset both end in verifdat, which may queue the range warning.
void DateRangeFrame::Check1_Click(bool checked) {
    m_panel.setSameMonth(checked);
    sync();
    showMessages();
}

void DateRangeFrame::Option2_Click(int index) {
    m_panel.choosePreset(static_cast<DateRangePanel::Preset>(index));
    sync();
    showMessages();
}

// Warnings are shown before the text is restored. When the panel refused the character, the box
// takes the panel's text and cursor, which removes what was just typed.
void DateRangeFrame::applyDayCheck(QLineEdit* box, const DayBoxCheck& check) {
    showMessages();
    if (box->text() != check.text) {
        box->setText(check.text);
        box->setCursorPosition(static_cast<int>(check.cursor));
    }
}

// The cursor after the edit tells the panel which character was typed, so it can take back exactly
// that one.
void DateRangeFrame::Text3_Change() {
    if (m_syncing) {
        return;
    }
    applyDayCheck(Text3, m_panel.changeStartDay(Text3->text(), Text3->cursorPosition()));
}

void DateRangeFrame::Text5_Change() {
    if (m_syncing) {
        return;
    }
    applyDayCheck(Text5, m_panel.changeEndDay(Text5->text(), Text5->cursorPosition()));
}

// After a key released in a day box, the preset switches to custom and the controls resync, so
// typed days no longer follow a preset.
void DateRangeFrame::dayKeyUp() {
    m_panel.dayKeyReleased();
    sync();
    showMessages();
}

// Focus after a refusal, traced: start day "" gives launch false, focusEndDay false and no number,
// so the start box gets focus. End day "x" sets focusEndDay, so the end box gets focus. A valid
// start after the end matches neither branch, and focus stays put.
void DateRangeFrame::Command5_Click() {
    const bool go = m_panel.launch();
    sync();
    showMessages();
    if (go) {
        emit launchRequested();
    } else if (!m_panel.focusEndDay() && !dayBoxNumber(m_panel.startDay())) {
        Text3->setFocus();
    } else if (m_panel.focusEndDay()) {
        Text5->setFocus();
    }
}

void DateRangeFrame::Command6_Click() {
    emit closeRequested();
}

void DateRangeFrame::keyPressEvent(QKeyEvent* event) {
    // Escape, which no control of the panel takes, closes it as its "Fermer" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (Command6->isVisible() && Command6->isEnabled()) {
            Command6->click();
        }
        return;
    }
    QGroupBox::keyPressEvent(event);
}

} // namespace horodial
