/*
 * Builds the tariff bar at fixed twip positions and keeps it current with a 100 ms timer. The
 * constructor places the scale, the three coloured periods, the arrow cursor, the date and time,
 * the legends and the Fermer button, then hides the frame. open sizes and shows the frame and
 * holds the busy pointer. showEvent starts Timer2 and hideEvent stops it, so ticks run only while
 * the frame is visible. Each tick asks TariffBar for a view, moves the cursor when its twip
 * position changes, updates the texts and the tariff square, drops the busy pointer and emits
 * ticked.
 */
#include "log/TariffBarFrame.h"

#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/ScreenInfo.h"
#include "platform/WidgetColours.h"
#include "shared/Colours.h"
#include "shared/MainState.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QTimer>

namespace horodial {

namespace {

// Ten ticks a second, so the time text follows each new second within 100 ms.
constexpr int kTickMs = 100;
// Positions in twips inside the frame.
constexpr int kFrameWidth = 10830;
constexpr int kFrameHeight = 2900;
// Three characters of 105 twips give 315 twips an hour, the same rate TariffBar::cursorLeft uses
// for the cursor.
constexpr int kTwipsPerHourChar = 105; // three characters of the scale an hour
constexpr int kCursorTop = 675;
constexpr int kCursorSize = 240;
constexpr int kSquare = 180;
constexpr quint32 kRed = 255; // 255, 0, 0

} // namespace

TariffBarFrame::TariffBarFrame(const Clock& clock, const MainState& state, const ScreenInfo& screen,
                               QWidget* parent)
    : QGroupBox(parent), m_bar(clock), m_state(state), m_screen(screen), m_twips(screen) {
    setObjectName(QStringLiteral("Frame8"));
    // Opaque over the panels it covers, in the window's background colour.
    setAutoFillBackground(true);
    // m_twips turns twips into pixels for this screen.
    resize(m_twips.px(kFrameWidth), m_twips.px(kFrameHeight));

    // The scale and its marks in a fixed-pitch face spaced to three characters
    // an hour, so that they stand over the coloured periods.
    QFont scaleFont = fixedPitchFont(8.25);
    const double advance = QFontMetricsF(scaleFont).horizontalAdvance(QLatin1Char('0'));
    // wanted is a pixel width, so perPixel is read as twips per pixel.
    const double wanted = static_cast<double>(kTwipsPerHourChar) / m_twips.perPixel();
    // Each character then advances exactly wanted pixels; the spacing is negative when the face's
    // '0' is wider than that.
    scaleFont.setLetterSpacing(QFont::AbsoluteSpacing, wanted - advance);
    Label47 = addLabel("Label47", 315, 120, 8100, 210, TariffBar::scaleText());
    Label47->setFont(scaleFont);
    Label49 = addLabel("Label49", 380, 300, 8100, 210, TariffBar::marksText());
    Label49->setFont(scaleFont);

    Label45 = addLabel("Label45", 420, 510, 2535, 150);
    // The same colour constants as the tariff square, so the bar, the legend and the square agree.
    setBackground(Label45, fromBgr(colour::kGreen));
    Label44 = addLabel("Label44", 2940, 510, 4425, 150);
    setBackground(Label44, fromBgr(colour::kOrange));
    Label48 = addLabel("Label48", 7350, 510, 645, 150);
    setBackground(Label48, fromBgr(colour::kGreen));

    // The cursor: a small arrow pointing up at the time on the scale.
    const int side = m_twips.px(kCursorSize);
    QPixmap arrow(side, side);
    arrow.fill(Qt::transparent);
    {
        QPainter p(&arrow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        // Apex at the top centre, base along the bottom row.
        p.drawPolygon(
            QPolygon({QPoint(side / 2, 0), QPoint(side - 1, side - 1), QPoint(0, side - 1)}));
    }
    // Starts at 315, the 00:00 position; m_cursorTwips starts at -1, so the first tick always
    // places it.
    Image5 = addLabel("Image5", 315, kCursorTop, kCursorSize, kCursorSize);
    Image5->setPixmap(arrow);

    QFont big = font();
    big.setPointSizeF(12);
    big.setBold(true);
    Label59 = addLabel("Label59", 315, 1020, 4500, 360);
    Label59->setFont(big);
    Label57 = addLabel("Label57", 4900, 1020, 1500, 360);
    Label57->setFont(big);
    Label60 = addLabel("Label60", 6500, 1050, 2200, 300);

    Label52 = addSquare("Label52", 315, 1590, colour::kOrange);
    Label55 = addLabel("Label55", 600, 1560, 1700, 240, QStringLiteral("Tarif normal"));
    Label53 = addSquare("Label53", 2400, 1590, colour::kGreen);
    Label56 = addLabel("Label56", 2685, 1560, 1700, 240, QStringLiteral("Malicio Nuit"));
    Label51 = addSquare("Label51", 4500, 1590, kRed);
    Label54 = addLabel("Label54", 4785, 1560, 1700, 240, QStringLiteral("Plein tarif"));
    Label51->hide();
    Label54->hide();
    // Takes the place of Label51 and Label54; it starts hidden and each tick shows or hides it
    // from connectedLegend.
    Label65 = addSquare("Label65", 4500, 1590, colour::kOrange);
    Label62 = addLabel("Label62", 4785, 1560, 1700, 240, QStringLiteral("Malicio Nuit"));
    Label65->hide();
    Label62->hide();

    Label64 = addSquare("Label64", 315, 2030, colour::kGreen);
    // Filled by each tick with the tariff in force.
    Label58 = addLabel("Label58", 600, 2000, 4500, 240);

    Command12 = new QPushButton(QStringLiteral("Fermer"), this);
    Command12->setObjectName(QStringLiteral("Command12"));
    m_twips.place(Command12, 7800, 2250, 1000, 375);
    connect(Command12, &QPushButton::clicked, this, &TariffBarFrame::Command12_Click);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kTickMs);
    connect(Timer2, &QTimer::timeout, this, &TariffBarFrame::Timer2_Timer);

    // Built hidden; open shows it.
    hide();
}

TariffBarFrame::~TariffBarFrame() = default;

QLabel* TariffBarFrame::addLabel(const char* name, int left, int top, int width, int height,
                                 const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    m_twips.place(l, left, top, width, height);
    return l;
}

QLabel* TariffBarFrame::addSquare(const char* name, int left, int top, quint32 bgr) {
    QLabel* l = addLabel(name, left, top, kSquare, kSquare);
    l->setFrameShape(QFrame::Box);
    setBackground(l, fromBgr(bgr));
    return l;
}

void TariffBarFrame::restorePointer() {
    m_busy.reset();
}

void TariffBarFrame::open() {
    // Without a size from openSize the frame keeps the size the constructor gave it.
    if (const auto size = TariffBar::openSize(m_screen.heightTwips())) {
        resize(m_twips.px(size->width), m_twips.px(size->height));
    }
    // Taken only when none is held, so a second open before a tick does not stack pointers.
    if (!m_busy) {
        m_busy.emplace();
    }
    show();
    raise();
    // Started here as well as in showEvent, which fires only when the frame really appears.
    Timer2->start();
    // With the frame still hidden no tick would run to drop the pointer, so it is dropped here.
    if (!isVisible()) {
        // Nothing on screen to tick for (the window itself is hidden).
        Timer2->stop();
        restorePointer();
    }
}

void TariffBarFrame::hideBar() {
    hide();
    Timer2->stop();
    // Releases the pointer in case no tick ran since open.
    restorePointer();
}

void TariffBarFrame::Command12_Click() {
    hideBar();
    emit closed();
    // Lets the events raised by the handlers of closed be processed before the click returns.
    QCoreApplication::processEvents();
}

void TariffBarFrame::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    Timer2->start();
}

void TariffBarFrame::hideEvent(QHideEvent* event) {
    QGroupBox::hideEvent(event);
    // Ticks do nothing while the bar is not on screen: no timer meanwhile.
    Timer2->stop();
}

void TariffBarFrame::Timer2_Timer() {
    if (!isVisible()) {
        // A timeout already queued can arrive after the frame was hidden.
        return;
    }
    // A nonzero enconex lights the connected legend.
    const TariffBarView v = m_bar.view(m_state.enconex != 0);

    // cursorLeft ignores seconds, so the cursor moves at most once a minute; m_cursorMoves also
    // counts the first placement from -1.
    if (v.cursorLeft != m_cursorTwips) {
        m_cursorTwips = v.cursorLeft;
        ++m_cursorMoves;
        m_twips.setLeft(Image5, v.cursorLeft);
        // Repaints the moved cursor at once; other handlers can run here, hence the visibility
        // check after it.
        QCoreApplication::processEvents();
        if (!isVisible()) {
            return; // a handler that ran meanwhile closed the bar
        }
    }
    // QLabel ignores a text it already shows, so an unchanged second costs no redraw.
    Label57->setText(v.timeText);
    Label59->setText(v.dateText);
    Label58->setText(v.currentTariff);
    // Repaints only when the tariff changes, at 08:00 and 22:00, plus the first tick.
    if (v.currentColour != m_squareColour) {
        m_squareColour = v.currentColour;
        setBackground(Label64, fromBgr(v.currentColour));
    }
    Label60->setText(v.dayKind);
    Label62->setVisible(v.connectedLegend);
    Label65->setVisible(v.connectedLegend);

    // Kept above the panels it covers on every tick. Resetting an empty optional does nothing, so
    // only the first tick after open releases a pointer.
    raise();
    restorePointer();
    // Sent on every tick that ran with the frame shown, about ten times a second.
    emit ticked();
}

} // namespace horodial
