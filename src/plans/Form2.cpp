/*
 * The plan-entry window: the plans kept in the plan files, listed, and a form for creating,
 * changing or deleting one and for choosing the default plan. buildControls lays every control on
 * a fixed page, in twips, inside a scroll area that fitOnScreen sizes to the screen. charfai fills
 * the list from the files; picking a line loads that plan into the form and enters edit mode
 * (m_selected, m_editing), from which Enregistrer creates, Enreg. Modif. updates, Supprimer
 * deletes and the Par Défaut box sets or clears the default. Each keystroke in a text box is
 * checked against the last accepted text and taken back if refused, and an enabled Enreg. Modif.
 * stands for unsaved changes when the window is asked to close.
 */
#include "plans/Form2.h"

#include "plans/PlanRules.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/ProgramIcon.h"
#include "platform/Services.h"
#include "platform/WidgetColours.h"
#include "platform/WindowFront.h"
#include "shared/Colours.h"
#include "shared/FailureText.h"
#include "shared/Product.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace horodial {

namespace {

const QString kTitleInput = QStringLiteral("Erreur saisie");
const QString kTitleTyping = QStringLiteral("Erreur de saisie");
const QString kTitleWarning = QStringLiteral("Attention");
// Shown in Label15 whenever no live plan is the default; charfai puts it back before each scan.
const QString kNone = QStringLiteral("AUCUN");
// The caption of the chosen tariff: a dark yellow, which reads on the window's
// light grey (contrast 4.8 to 1) where pure yellow does not (1.1 to 1).
const QColor kChosenTariff = fromBgr(colour::kChosenTariff);
// The window's designed size, in twips.
constexpr int kWidth = 9420;
constexpr int kHeight = 8145;

// Gives the widget its Qt object name and returns it, so each control is created, named and stored
// in one expression.
template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Geometry below is in twips: left, top, width, height.
struct Box {
    int left, top, width, height;
};

// Creates a label on `parent` and places it with the box's four twip values through `twips`.
QLabel* label(const Twips& twips, QWidget* parent, const char* name, const QString& text, Box box) {
    auto* l = named(new QLabel(text, parent), name);
    twips.place(l, box.left, box.top, box.width, box.height);
    return l;
}

// Every command button sits on one row, top 7500 twips, 1680 by 450; only its left edge differs,
// 1860 twips apart (150, 2010, 3870, 5730, 7590).
QPushButton* button(const Twips& twips, QWidget* parent, const char* name, const QString& text,
                    int left) {
    auto* b = named(new QPushButton(text, parent), name);
    twips.place(b, left, 7500, 1680, 450);
    return b;
}

} // namespace

// The window title: the program's name followed by the product's web address.
QString Form2::caption() {
    return QStringLiteral("Horodial - ") + product::webAddress();
}

Form2::Form2(Services& services, const QString& apppath, int resol, bool fromStartup,
             QWidget* parent)
    // A dialog with a title bar alone: most window managers then offer no
    // minimise or maximise; where one still minimises it, it comes back at once
    // (changeEvent), so that it cannot be lost on a desktop without a task bar.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_dialogs(services.dialogs), m_twips(services.screen), m_files(apppath),
      m_allowances(apppath), m_resol(resol) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(caption());
    // The designed size, 9420 by 8145 twips; fitOnScreen later relaxes it when the screen has less
    // room or the screen class asks for a maximised window.
    setFixedSize(m_twips.px(kWidth), m_twips.px(kHeight));
    move(m_twips.px(1395), m_twips.px(645));
    // buildControls disables every command but Enregistrer, Fermer included, so the enabling below
    // must come after it.
    buildControls();
    // Opened from the menu, the window may close at once; at the first start only
    // once a plan exists.
    Command4->setEnabled(!fromStartup);
}

void Form2::buildControls() {
    // The controls sit on a page of the window's designed size, in a scroll area:
    // on a screen smaller than the window every control stays reachable.
    m_scroll = named(new QScrollArea(this), "scroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_page = named(new QWidget(m_scroll), "page");
    m_page->setFixedSize(m_twips.px(kWidth), m_twips.px(kHeight));
    m_scroll->setWidget(m_page);
    // The scroll area fills the whole window with no margin; the page inside it keeps its fixed
    // designed size.
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(m_scroll);

    Label14 = label(m_twips, m_page, "Label14", QStringLiteral("F.A.I. par défaut :"),
                    {180, 150, 1800, 300});
    Label15 = label(m_twips, m_page, "Label15", kNone, {1980, 120, 2820, 360});
    QFont bold = Label15->font();
    bold.setBold(true);
    Label15->setFont(bold);
    Label15->setAlignment(Qt::AlignCenter);

    Label12 = label(m_twips, m_page, "Label12",
                    QStringLiteral("  N°    RAZ   F.A.I.                          Nb heure"),
                    {180, 570, 4620, 270});

    List1 = named(new QListWidget(m_page), "List1");
    m_twips.place(List1, 180, 870, 4620, 2850);
    List1->setFont(fixedPitchFont(9.75));
    QPalette listColours = List1->palette();
    listColours.setColor(QPalette::Base, QColor(128, 128, 128));
    listColours.setColor(QPalette::Text, Qt::white);
    List1->setPalette(listColours);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Mouse releases arrive on the viewport and key releases on the list itself; eventFilter turns
    // both into List1_MouseUp.
    List1->viewport()->installEventFilter(this);
    List1->installEventFilter(this);

    Label7 = label(m_twips, m_page, "Label7", QStringLiteral("F.A.I. (Forfait)"),
                   {180, 3870, 2250, 270});
    Text1 = named(new QLineEdit(m_page), "Text1");
    m_twips.place(Text1, 180, 4170, 2550, 360);
    Check2 = named(new QCheckBox(QStringLiteral("Par Défaut"), m_page), "Check2");
    m_twips.place(Check2, 2940, 4170, 1860, 360);
    // Hidden until a plan is picked: List1_MouseUp shows it, and setNewPlanMode and Command2_Click
    // hide it again.
    Check2->hide();

    Option = named(new QGroupBox(QStringLiteral("Tarification par défaut"), m_page), "Option");
    m_twips.place(Option, 180, 4710, 4620, 2640);
    const std::array<QString, 5> captions = {
        QStringLiteral("Malicio Nuit"), QStringLiteral("Forfait"), QStringLiteral("Tarif normal"),
        QStringLiteral("Demi Tarif"), QStringLiteral("Gratuit")};
    // Demi Tarif and Gratuit share row 3, top 390 + 510 × 3 = 1920 twips; Demi Tarif is hidden
    // just below, so Gratuit alone is seen there.
    const std::array<int, 5> rows = {0, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) {
        auto* o = new QRadioButton(captions[static_cast<std::size_t>(i)], Option);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        m_twips.place(o, 240, 390 + 510 * rows[static_cast<std::size_t>(i)], 3000, 360);
        Option1[static_cast<std::size_t>(i)] = o;
        // Each option passes its own index, 0 to 4, which becomes m_tarif and is stored as the
        // plan's tariff.
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[3]->hide();
    // Forfait (index 1) is the tariff a new plan starts with.
    Option1[1]->setChecked(true);

    Frame1 = named(new QGroupBox(QStringLiteral("Forfait"), m_page), "Frame1");
    m_twips.place(Frame1, 4980, 150, 4260, 2850);
    Check1 = named(new QCheckBox(QStringLiteral("Actif"), Frame1), "Check1");
    m_twips.place(Check1, 210, 300, 3750, 360);
    Check1->setChecked(true);
    Check3 = named(new QCheckBox(QStringLiteral("Arrondi minute sup."), Frame1), "Check3");
    m_twips.place(Check3, 210, 660, 3750, 360);
    Check3->setChecked(true);
    Check4 = named(new QCheckBox(QStringLiteral("Ajout 35 secondes"), Frame1), "Check4");
    m_twips.place(Check4, 210, 1020, 3750, 360);
    Label2 = label(m_twips, Frame1, "Label2", QStringLiteral("Forfait de"), {210, 1470, 1350, 330});
    Text2 = named(new QLineEdit(Frame1), "Text2");
    m_twips.place(Text2, 1620, 1440, 720, 360);
    Label3 = label(m_twips, Frame1, "Label3", QStringLiteral("heures"), {2460, 1470, 1350, 330});
    Label11 =
        label(m_twips, Frame1, "Label11", QStringLiteral("Jour début"), {210, 1920, 1350, 330});
    Text3 = named(new QLineEdit(Frame1), "Text3");
    m_twips.place(Text3, 1620, 1890, 720, 360);
    Label13 = label(m_twips, Frame1, "Label13", QStringLiteral("(RAZ)"), {2460, 1920, 1350, 330});
    // The data allowance, per period of the plan; empty for a plan that counts time alone.
    Label4 = label(m_twips, Frame1, "Label4", QStringLiteral("Volume de"), {210, 2370, 1350, 330});
    Text4 = named(new QLineEdit(Frame1), "Text4");
    m_twips.place(Text4, 1620, 2340, 720, 360);
    Text4->setToolTip(QStringLiteral("Vide : pas de limite de volume"));
    Label5 =
        label(m_twips, Frame1, "Label5", QStringLiteral("Go par période"), {2460, 2370, 1740, 330});

    Command1 = button(m_twips, m_page, "Command1", QStringLiteral("Enregistrer"), 150);
    Command2 = button(m_twips, m_page, "Command2", QStringLiteral("Enreg. Modif."), 2010);
    Command5 = button(m_twips, m_page, "Command5", QStringLiteral("Supprimer"), 3870);
    Command3 = button(m_twips, m_page, "Command3", QStringLiteral("Nouveau"), 5730);
    Command4 = button(m_twips, m_page, "Command4", QStringLiteral("Fermer"), 7590);
    Command2->setEnabled(false);
    Command5->setEnabled(false);
    Command3->setEnabled(false);
    // Only Enregistrer is usable before a plan is picked; the constructor then decides on Fermer.
    Command4->setEnabled(false);

    Frame2 = named(new QGroupBox(QStringLiteral("Forfait"), m_page), "Frame2");
    // Frame2 and Image1 share one rectangle: Option1_Click shows the help for Forfait and the
    // picture for tariffs 0, 2 and 3, so with Gratuit neither is seen.
    m_twips.place(Frame2, 4980, 3150, 4260, 4200);
    auto* help = new QVBoxLayout(Frame2);
    help->setContentsMargins(10, 6, 10, 6);
    help->setSpacing(6);
    const std::array<QString, 4> helpTexts = {
        QStringLiteral(
            "Vous pouvez enregistrer autant de Forfait que vous le souhaitez. Mais, seulement 6 "
            "Forfaits peuvent être \"Actif\". C'est à dire qu'ils sont pris en charge pour le "
            "décompte du temps restant. Si vous résiliez un Forfait pensez donc à le rendre "
            "inactif. Vous pourrez ainsi consulter vos anciennes connexions et laisser une place "
            "pour un nouveau Forfait \"Actif\"."),
        QStringLiteral("Pour modifier un compte, cliquez sur son nom, saisir les modifications "
                       "puis valider avec \"Enreg. Modif.\""),
        QStringLiteral("Le jour de début correspond à la remise à zéro pour votre forfait. (1er "
                       "du mois par défaut)."),
        QStringLiteral("Selon la tarification de votre FAI vous pouvez choisir d'arrondir à la "
                       "minute supérieure ou l'ajout de 35 secondes.")};
    QFont small = font();
    // One point smaller than the window's font, but never under 7 points: 9 gives 8, 7.5 gives 7.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
    for (std::size_t i = 0; i < helpTexts.size(); ++i) {
        auto* t = new QLabel(helpTexts[i], Frame2);
        t->setObjectName(QStringLiteral("Frame2Help%1").arg(i + 1));
        t->setWordWrap(true);
        t->setFont(small);
        help->addWidget(t);
    }
    help->addStretch();

    Image1 = named(new QLabel(m_page), "Image1");
    m_twips.place(Image1, 4980, 3150, 4260, 4200);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(programIcon().pixmap(96, 96));
    Image1->hide();

    // Option captions: the chosen one in yellow.
    Option1_Click(1);
    m_tarif = 1;

    // textEdited fires only on the user's edits, never on setText, so each box's accepted text is
    // seeded here and kept up to date by setBoxText, giving boxEdited a text to go back to.
    for (QLineEdit* box : {Text1, Text2, Text3, Text4}) {
        m_accepted.insert(box, box->text());
        connect(box, &QLineEdit::textEdited, this, [this, box] { boxEdited(box); });
    }
    // A reset day of 1, the first of the month, until the user types another.
    setBoxText(Text3, QStringLiteral("1"));

    for (QCheckBox* box : {Check1, Check3, Check4}) {
        connect(box, &QCheckBox::clicked, this, [this, box] { checkBoxClicked(box); });
    }
    connect(Check2, &QCheckBox::clicked, this, &Form2::Check2_MouseUp);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form2::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form2::Command5_Click);
}

// After the list is filled, pending events such as its repaint run before the caller goes on.
void Form2::load() {
    charfai();
    QCoreApplication::processEvents();
}

// Rebuilds the list from the files. On a read failure the list stays empty and m_activeCount keeps
// its last value. Lines are numbered 1, 2, … over live plans alone, while each item keeps the
// plan's own number as its data.
void Form2::charfai() {
    List1->clear();
    Label15->setText(kNone);
    auto all = m_files.readAll();
    if (!all.ok()) {
        reportFailure(all.error());
        return;
    }
    const PlanFiles::Snapshot& s = all.value();
    int rank = 0;
    int active = 0;
    for (const PlanFiles::Plan& p : s.plans) {
        if (!p.live()) {
            continue;
        }
        ++rank;
        // The default is matched by plan number; a default that is deleted or 0 leaves the label
        // at AUCUN.
        if (p.n == s.faidef) {
            Label15->setText(p.rec.name().toUpper());
        }
        auto* item = new QListWidgetItem(planListLine(rank, p));
        item->setData(Qt::UserRole, p.n);
        List1->addItem(item);
        if (p.rec.active()) {
            ++active;
        }
    }
    m_activeCount = active;
    applyActif(actifOnListLoaded(m_activeCount));
}

// m_closing lets closeEvent accept this close instead of routing it through Fermer.
void Form2::unload() {
    m_closing = true;
    close();
}

// Only the parts the state sets are applied; an unset part leaves the Actif box as it is.
void Form2::applyActif(const ActifState& state) {
    if (state.checked) {
        Check1->setChecked(*state.checked);
    }
    if (state.enabled) {
        Check1->setEnabled(*state.enabled);
    }
}

// A resolution of 640 maximises the window, 800 returns it to its normal state, and any other
// value leaves its state alone.
void Form2::Form_Activate() {
    fitOnScreen();
    if (m_resol == 640) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else if (m_resol == 800) {
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    Text1->setFocus();
}

void Form2::fitOnScreen() {
    const QScreen* s = screen();
    if (s == nullptr) {
        return;
    }
    const QRect area = s->availableGeometry();
    // The window manager's frame, or a usual one before the window has its frame.
    QMargins frame(frameGeometry().left() - geometry().left(),
                   geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(),
                   frameGeometry().bottom() - geometry().bottom());
    frame = QMargins(std::abs(frame.left()), std::abs(frame.top()), std::abs(frame.right()),
                     std::abs(frame.bottom()));
    // All four margins zero means the window has no frame yet, so a usual frame is assumed.
    if (frame.isNull()) {
        frame = QMargins(4, 30, 4, 4);
    }
    const QSize page = m_page->size();
    const QSize room(area.width() - frame.left() - frame.right(),
                     area.height() - frame.top() - frame.bottom());
    // A few pixels short in width (a vertical scroll bar's) are the page's margin.
    m_scroll->setHorizontalScrollBarPolicy(
        room.width() + 20 >= page.width() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // At 640 the window never gets a fixed size even when it fits: a fixed size would stop the
    // maximising that Form_Activate asks for.
    if (page.width() <= room.width() && page.height() <= room.height() && m_resol != 640) {
        setFixedSize(page);
    } else {
        // Smaller than designed: the page scrolls; maximised where the screen class says so.
        setMinimumSize(std::min(page.width(), 200), std::min(page.height(), 200));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(page.boundedTo(room));
    }
    // The whole window on the screen: moved in where it would pass an edge.
    const int x = std::clamp(
        pos().x(), area.left(),
        std::max(area.left(), area.right() + 1 - width() - frame.left() - frame.right()));
    const int y = std::clamp(
        pos().y(), area.top(),
        std::max(area.top(), area.bottom() + 1 - height() - frame.top() - frame.bottom()));
    move(x, y);
}

void Form2::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Once the window manager is done minimising, the window comes back in front.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            premplan(*this);
            normplan(*this);
        });
    }
}

void Form2::closeEvent(QCloseEvent* event) {
    // Set by unload or by Command4_Click, so the close that follows either one goes through.
    if (m_closing) {
        event->accept();
        return;
    }
    // A close asked by the desktop (its close box) goes through "Fermer" when
    // the window may close; before the first plan exists it may not, and the
    // window stays: the program cannot run without a plan.
    event->ignore();
    // Fermer may still ask about unsaved changes and stop; the event is already ignored, so the
    // window then stays.
    if (Command4->isEnabled()) {
        Command4_Click();
    }
}

void Form2::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window as "Fermer" does, when "Fermer" may.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (Command4->isEnabled()) {
            Command4_Click();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    // On release, not on press: by then the list has moved its current item, so List1_MouseUp
    // reads the line just chosen.
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        List1_MouseUp();
    } else if (watched == List1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
            key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Space ||
            key == Qt::Key_Return || key == Qt::Key_Enter) {
            List1_MouseUp();
        }
    }
    // The base result is returned, so the list still handles every event it watched here.
    return QWidget::eventFilter(watched, event);
}

void Form2::List1_MouseUp() {
    QListWidgetItem* item = List1->currentItem();
    // A release with nothing selected, over empty space for instance, loads nothing.
    if (item == nullptr || !item->isSelected()) {
        return;
    }
    const int n = item->data(Qt::UserRole).toInt();
    BusyPointer busy;
    Check2->show();
    // Hours and allowance are emptied first, so a plan with neither shows both boxes blank.
    setBoxText(Text2, QString());
    setBoxText(Text4, QString());

    auto faidef = m_files.readDefault();
    auto settings = m_files.readSettings(n);
    auto rec = m_files.readPlan(n);
    auto day = m_files.readResetDay(n);
    // The first of the four reads that failed is reported and the load stops there, with the boxes
    // already emptied.
    for (const StoreError* e : {&faidef.error(), &settings.error(), &rec.error(), &day.error()}) {
        if (e->failed()) {
            reportFailure(*e);
            return;
        }
    }
    Check3->setChecked(settings.value().roundsUp());
    Check4->setChecked(settings.value().adds35());
    // Adding 35 seconds and rounding up exclude each other; settings that hold both show only the
    // 35 seconds.
    if (Check4->isChecked()) {
        Check3->setChecked(false);
    }
    const FaiRec& plan = rec.value();
    if (plan.num == faidef.value()) {
        Label15->setText(plan.name().toUpper());
        Check2->setChecked(true);
    } else {
        Check2->setChecked(false);
    }
    setBoxText(Text3,
               day.value().isEmpty() ? QStringLiteral("1") : QString::number(day.value().toInt()));
    m_selected = n;
    setBoxText(Text1, plan.nom);
    const int tarif = plan.tarif;
    // Only a stored tariff of 0 to 4 selects an option; any other value leaves the option and
    // m_tarif as they were.
    if (tarif >= 0 && tarif < 5) {
        Option1[static_cast<std::size_t>(tarif)]->setChecked(true);
        Option1_Click(tarif);
    }
    applyActif(actifOnPlanSelected(plan.active(), m_activeCount));
    if (plan.heures != 0) {
        Frame1->show();
        setBoxText(Text2, QString::number(plan.heures));
        // An allowance file that cannot be read is told; the plan still opens.
        auto allowances = m_allowances.readAll();
        if (!allowances.ok()) {
            reportFailure(allowances.error());
        } else if (const auto centiGo = PlanAllowances::of(allowances.value(), n, plan.name())) {
            setBoxText(Text4, allowanceText(*centiGo));
        }
    } else {
        Frame1->hide();
    }
    // Option1_Click above may have enabled Enreg. Modif.; it is disabled again and m_editing set
    // only afterwards, so loading a plan never counts as an unsaved change.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(true);
    Command5->setEnabled(true);
    m_editing = true;
}

void Form2::Option1_Click(int index) {
    m_tarif = index;
    // Index 1 is Forfait, the only tariff with hours, rounding and allowance; any other tariff
    // empties the hours and allowance boxes.
    if (index == 1) {
        Frame1->show();
        Frame2->show();
        applyActif(actifOnFixedHoursChosen(m_activeCount));
        Text2->setFocus();
    } else {
        Frame1->hide();
        Frame2->hide();
        setBoxText(Text2, QString());
        setBoxText(Text4, QString());
    }
    for (std::size_t i = 0; i < Option1.size(); ++i) {
        QPalette p = Option1[i]->palette();
        const QColor colour = int(i) == index ? kChosenTariff : QColor(Qt::black);
        p.setColor(QPalette::WindowText, colour);
        // The caption colour is set for both roles, so it holds whichever role the style draws a
        // radio button's text with.
        p.setColor(QPalette::ButtonText, colour);
        Option1[i]->setPalette(p);
    }
    Image1->setVisible(index == 0 || index == 2 || index == 3);
    // While a plan is being edited, any tariff change is a change to save.
    if (m_editing) {
        Command2->setEnabled(true);
    }
}

PlanFiles::PlanInput Form2::shownPlan() const {
    PlanFiles::PlanInput in;
    // Leading and trailing spaces are no part of a name: a name within its 14
    // characters is then never cut by the 15-character field.
    in.name = Text1->text().trimmed();
    in.tarif = m_tarif;
    // Hours count only for Forfait; an empty box gives 0 through toInt.
    in.heures = m_tarif == 1 ? Text2->text().toInt() : 0;
    in.resetDay = Text3->text().toInt();
    in.active = Check1->isChecked();
    // The rounding boxes sit beside the hours, shown for a fixed-hours plan
    // alone: a plan of another class keeps neither, whatever they hold hidden.
    in.arrondi = m_tarif == 1 && Check3->isChecked();
    in.ajout35 = m_tarif == 1 && Check4->isChecked();
    return in;
}

// Checks name, reset day, hours, then allowance, in that order; the first one missing is told,
// gets the focus, and stops the save.
bool Form2::missingInput(const QString& nameMessage, const QString& hoursMessage) {
    if (Text1->text().trimmed().isEmpty()) {
        m_dialogs.ask(nameMessage, kTitleInput, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        Text1->setFocus();
        return true;
    }
    if (Text3->text().isEmpty()) {
        m_dialogs.ask(QStringLiteral("Indiquer le jour de début (mise à zéro)."), kTitleInput,
                      Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        Text3->setFocus();
        return true;
    }
    if (m_tarif == 1 && Text2->text().isEmpty()) {
        m_dialogs.ask(hoursMessage, kTitleInput, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        Text2->setFocus();
        return true;
    }
    // A zero typed on the way to a decimal allowance is no allowance to save.
    if (m_tarif == 1 && allowanceOf(Text4->text()).value_or(1) == 0) {
        refuseAllowance();
        Text4->setFocus();
        return true;
    }
    return false;
}

void Form2::refuseAllowance() {
    m_dialogs.ask(QStringLiteral("Volume non valide (0,01 à 9999 Go)."), kTitleTyping,
                  Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}

// Only a Forfait plan has an allowance; for any other tariff none is written.
std::optional<qint64> Form2::shownAllowance() const {
    return m_tarif == 1 ? allowanceOf(Text4->text()) : std::nullopt;
}

bool Form2::saveAllowance(int n, const QString& name) {
    // Written on each save, allowance or none: whatever was kept under this
    // number before (a plan file restored from a copy) is replaced.
    if (const StoreError e = m_allowances.set(n, name, shownAllowance()); e.failed()) {
        return reportFailure(e);
    }
    return true;
}

// An Overflow is an input error and shows its own text; every other failure shows its number and
// text as critical. Always false, so callers can return it directly.
bool Form2::reportFailure(const StoreError& error) {
    if (error.code == StoreError::Overflow) {
        m_dialogs.ask(error.text, kTitleInput, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    } else {
        m_dialogs.ask(errorNumberSlashText(error.code, error.text), QString(),
                      Dialogs::Icon::Critical, Dialogs::Buttons::Ok);
    }
    return false;
}

void Form2::Command1_Click() {
    if (missingInput(QStringLiteral("Indiquer le nom de ce FA.I."),
                     QStringLiteral("Indiquer le nombre d'heure pour ce Forfait."))) {
        return;
    }
    BusyPointer busy;
    const PlanFiles::PlanInput input = shownPlan();
    // The allowance is written only once the plan exists, under the number create returned.
    auto created = m_files.create(input);
    if (created.ok()) {
        // The plan exists; an allowance that could not be written is told, and
        // the plan may be selected to give it again.
        saveAllowance(created.value(), input.name);
    }
    // The list is reloaded whether or not the create succeeded, so it shows the files as they now
    // stand.
    charfai();
    if (!created.ok()) {
        // Nothing is cleared: the user sees what was typed and may try again.
        reportFailure(created.error());
        return;
    }
    setBoxText(Text1, QString());
    setBoxText(Text2, QString());
    setBoxText(Text4, QString());
    setBoxText(Text3, QStringLiteral("1"));
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    // A plan now exists, so the window may close, even when it was opened at the first start.
    Command4->setEnabled(true);
    Option1[1]->setChecked(true);
    Option1_Click(1);
    Text1->setFocus();
}

void Form2::Command2_Click() {
    // 0 means no plan is picked, and there is nothing to update.
    if (m_selected == 0) {
        return;
    }
    if (missingInput(QStringLiteral("Indiquer le nouveau nom de ce FA.I."),
                     QStringLiteral("Indiquer le nouveau nombre d'heure pour ce Forfait."))) {
        return;
    }
    BusyPointer busy;
    const PlanFiles::PlanInput input = shownPlan();
    const StoreError e = m_files.update(m_selected, input);
    // The allowance is not tried when the update failed; saveAllowance reports its own failure, so
    // only the update's error is told here.
    if (e.failed() || !saveAllowance(m_selected, input.name)) {
        // The window stays on the plan with its changes; the list shows the files as they are.
        if (e.failed()) {
            reportFailure(e);
        }
        return;
    }
    charfai();
    setBoxText(Text1, QString());
    setBoxText(Text2, QString());
    setBoxText(Text4, QString());
    setBoxText(Text3, QStringLiteral("1"));
    m_editing = false;
    Option1[1]->setChecked(true);
    Option1_Click(1);
    Text1->setFocus();
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    Check2->hide();
}

// Back to an empty form for a new plan, with the list's selection cleared so that Enregistrer is
// the only way to save.
void Form2::Command3_Click() {
    setBoxText(Text1, QString());
    setBoxText(Text3, QStringLiteral("1"));
    Text1->setFocus();
    Frame1->show();
    Option1[1]->setChecked(true);
    Option1_Click(1);
    List1->clearSelection();
    List1->setCurrentItem(nullptr);
    setNewPlanMode();
}

void Form2::setNewPlanMode() {
    applyActif(actifOnNewPlan(m_activeCount));
    m_editing = false;
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Command5->setEnabled(false);
    Check2->hide();
}

// The plan numbers of the list's lines, in the order shown.
QList<int> Form2::listedPlans() const {
    QList<int> out;
    for (int i = 0; i < List1->count(); ++i) {
        out.append(List1->item(i)->data(Qt::UserRole).toInt());
    }
    return out;
}

void Form2::Command5_Click() {
    const Dialogs::Answer answer = m_dialogs.ask(
        QStringLiteral("Vous allez supprimer définitivement ") + Text1->text().trimmed() +
            QStringLiteral(", ainsi que toutes ses connexions."),
        kTitleWarning, Dialogs::Icon::Warning, Dialogs::Buttons::YesNoCancel);
    if (answer == Dialogs::Answer::Yes && m_selected != 0) {
        // Check2 was set from the default when the plan was picked, so it tells whether the plan
        // being deleted is the default.
        const bool wasDefault = Check2->isChecked();
        const StoreError e = m_files.remove(m_selected, wasDefault, listedPlans());
        if (e.failed()) {
            reportFailure(e);
        } else {
            // The allowance goes with the plan. Left behind by a failure here, it
            // never applies to another plan: it is kept under this plan's name.
            if (const StoreError a = m_allowances.remove(m_selected); a.failed()) {
                reportFailure(a);
            }
            if (wasDefault) {
                Label15->setText(kNone);
            }
        }
    }
    // Whatever the answer, the form returns to new-plan mode and the list is reloaded; m_selected
    // is cleared last.
    Command3_Click();
    setBoxText(Text2, QString());
    setBoxText(Text4, QString());
    charfai();
    m_selected = 0;
}

void Form2::Check2_MouseUp() {
    // The box is hidden while no plan is picked, so nothing here applies without one.
    if (m_selected == 0) {
        return;
    }
    m_editing = true;
    Command2->setEnabled(true);
    const QString selectedName = Text1->text().trimmed().toUpper();
    // clicked fires after the box has toggled, so this is the state the user has just chosen.
    if (Check2->isChecked()) {
        auto count = m_files.readCount();
        auto faidef = m_files.readDefault();
        if (!count.ok() || !faidef.ok()) {
            Check2->setChecked(false);
            reportFailure(count.ok() ? faidef.error() : count.error());
            return;
        }
        int current = faidef.value();
        // A stored default outside 0 to the plan count is treated as no default, and no question
        // is asked.
        if (current > count.value() || current < 0) {
            current = 0;
            Label15->setText(kNone);
        }
        if (current != 0) {
            auto plan = m_files.readPlan(current);
            // A current default that cannot be read is named by an empty text in the question.
            const QString currentName = plan.ok() ? plan.value().name().toUpper() : QString();
            const Dialogs::Answer a =
                m_dialogs.ask(QStringLiteral("Changer le FAI actuel par défaut (") + currentName +
                                  QStringLiteral("), pour : ") + selectedName + QStringLiteral("?"),
                              kTitleWarning, Dialogs::Icon::Warning, Dialogs::Buttons::YesNoCancel);
            // Anything but Yes puts the box back and drops the change mark set above.
            if (a != Dialogs::Answer::Yes) {
                Command2->setEnabled(false);
                Check2->setChecked(false);
                return;
            }
        }
        if (const StoreError e = m_files.writeDefault(m_selected); e.failed()) {
            Check2->setChecked(false);
            reportFailure(e);
            return;
        }
        Label15->setText(selectedName);
    } else {
        const Dialogs::Answer a =
            m_dialogs.ask(QStringLiteral("Supprimer le mode par défaut pour: ") + selectedName +
                              QStringLiteral(" ?"),
                          kTitleWarning, Dialogs::Icon::Warning, Dialogs::Buttons::YesNoCancel);
        if (a != Dialogs::Answer::Yes) {
            Command2->setEnabled(false);
            Check2->setChecked(true);
            return;
        }
        if (const StoreError e = m_files.writeDefault(0); e.failed()) {
            Check2->setChecked(true);
            reportFailure(e);
            return;
        }
        Label15->setText(kNone);
    }
    // The new default is followed by a save of the whole form, so any other edits shown are saved
    // with it and the form returns to new-plan mode.
    Command2_Click();
}

void Form2::Command4_Click() {
    // An enabled Enreg. Modif. marks edits not yet saved.
    if (Command2->isEnabled()) {
        if (!m_dialogs.askYesNo(
                QStringLiteral("Modifications non sauvegardées. Fermer quand même?"),
                QStringLiteral("Modifications non sauvegardées"), Dialogs::Icon::Question)) {
            return;
        }
    }
    Command1->setEnabled(true);
    Command3->setEnabled(false);
    BusyPointer busy;
    m_closing = true;
    // The window does not close itself: whoever handles closeRequested closes it, and m_closing
    // lets that close through closeEvent.
    emit closeRequested();
}

// Text set by the program is accepted as it stands; it never passes through boxEdited's checks.
void Form2::setBoxText(QLineEdit* box, const QString& text) {
    box->setText(text);
    m_accepted.insert(box, text);
}

void Form2::boxEdited(QLineEdit* box) {
    const QString text = box->text();
    BoxCheck check = BoxCheck::Accepted;
    if (box == Text1) {
        check = checkPlanName(text);
        if (check == BoxCheck::Refused) {
            m_dialogs.ask(QStringLiteral("Maximum 14 caractères"), QString(), Dialogs::Icon::None,
                          Dialogs::Buttons::Ok);
        }
    } else if (box == Text3) {
        check = checkResetDay(text);
        if (check == BoxCheck::Refused) {
            m_dialogs.ask(QStringLiteral("Jour non valide (1 à 31)."), kTitleTyping,
                          Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        }
    } else if (box == Text4) {
        check = checkAllowance(text);
        if (check == BoxCheck::Refused) {
            refuseAllowance();
        }
    } else {
        check = checkHours(text);
        if (check == BoxCheck::Refused) {
            m_dialogs.ask(QStringLiteral("Nombre non valide (1 à 150)."), kTitleTyping,
                          Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        }
    }
    // Any result other than Accepted, refused or not, takes the edit back; only a refusal shows a
    // message.
    if (check != BoxCheck::Accepted) {
        // Take the change back: the previous text, the cursor where it was.
        const QString previous = m_accepted.value(box);
        // The cursor moves back by the length the edit added. Typing x into "12" between its
        // digits gives "1x2" with the cursor at 2; 2 − (3 − 2) = 1 puts it back between 1 and 2 of
        // "12".
        const int cursor = box->cursorPosition() - int(text.size() - previous.size());
        box->setText(previous);
        box->setCursorPosition(std::clamp(cursor, 0, int(previous.size())));
        return;
    }
    m_accepted.insert(box, text);
    if (m_editing) {
        Command2->setEnabled(true);
    }
}

// Rounding up and adding 35 seconds exclude each other; checking one clears the other, and a click
// on Actif passes both tests unchanged.
void Form2::checkBoxClicked(QCheckBox* box) {
    if (box == Check3 && Check3->isChecked()) {
        Check4->setChecked(false);
    } else if (box == Check4 && Check4->isChecked()) {
        Check3->setChecked(false);
    }
    if (m_editing) {
        Command2->setEnabled(true);
    }
}

} // namespace horodial
