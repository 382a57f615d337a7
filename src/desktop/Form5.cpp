/*
 * Builds the About window. Its labels open links through UrlOpener, and its 100 ms timer advances
 * the shared AboutAnimation and repaints two InkStrips with one colour per character. open shows
 * it as a dialog owned by the main window and disables that window until the closing signal
 * enables it again. Clicks on the three clickable labels reach their handlers through eventFilter,
 * since QLabel has no click signal.
 */
#include "desktop/Form5.h"

#include "desktop/InkStrip.h"
#include "platform/ProgramIcon.h"
#include "platform/UrlOpener.h"
#include "shared/Product.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace horodial {

namespace {

const QColor kLinkBlue(0, 0, 0xC0);      // &H00C00000&
const QColor kUsedPurple(0x80, 0, 0x80); // &H00800080&

// Black, and any value not listed in the switch, fall through to black.
QColor colourOf(AboutAnimation::Ink ink) {
    switch (ink) {
    case AboutAnimation::Ink::White:
        return QColor(255, 255, 255);
    case AboutAnimation::Ink::Green:
        return QColor(0, 255, 0);
    case AboutAnimation::Ink::Black:
        break;
    }
    return QColor(0, 0, 0);
}

std::vector<QColor> coloursOf(const std::vector<AboutAnimation::Ink>& inks) {
    std::vector<QColor> colours;
    colours.reserve(inks.size());
    for (const AboutAnimation::Ink ink : inks) {
        colours.push_back(colourOf(ink));
    }
    return colours;
}

// The largest font, up to the default one, that shows the whole text in the strip.
void fitFont(InkStrip* strip, const QString& text) {
    QFont font = strip->font();
    // pixelSize() is -1 for a font set in points, so each pass reads the real size from QFontInfo
    // and takes one pixel off, down to 6. For a 13 px font whose text fits at 11 px, two passes
    // give 12 and then 11.
    while (font.pixelSize() != 6 && QFontMetrics(font).horizontalAdvance(text) > strip->width()) {
        const int size = QFontInfo(font).pixelSize();
        font.setPixelSize(std::max(6, size - 1));
    }
    strip->setFont(font);
}

} // namespace

Form5::Form5(UrlOpener& urlOpener, AboutAnimation& animation, int resol, const ScreenInfo& screen,
             QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_urlOpener(urlOpener), m_animation(animation), m_twips(screen) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("A propos de Horodial"));
    // 4905 x 4110 twips, at the place of the screen class.
    setFixedSize(m_twips.px(4905), m_twips.px(4110));
    const TwipsPlace place = aboutPlace(resol);
    move(m_twips.px(place.left), m_twips.px(place.top));

    Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    m_twips.place(Image4, 240, 240, 480, 480);
    // The label is placed before its pixmap is made, so the icon takes the placed size.
    Image4->setPixmap(programIcon().pixmap(Image4->size()));

    Label6 = new QLabel(product::nameAndYears(), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    m_twips.place(Label6, 960, 330, 3700, 420);
    QFont bold = Label6->font();
    bold.setBold(true);
    Label6->setFont(bold);

    Picture1 = new InkStrip(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    m_twips.place(Picture1, 345, 960, 4215, 225);
    // This is called after place because the fit is measured against the strip's width.
    fitFont(Picture1, AboutAnimation::versionText());

    Label1 = new QLabel(QStringLiteral("Le site avec la FAQ en ligne :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    m_twips.place(Label1, 345, 1380, 4215, 255);

    Label2 = link(QStringLiteral("Label2"), product::webAddress(), 345, 1650, 4215);

    Label5 = new QLabel(QStringLiteral("e-mail :"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    m_twips.place(Label5, 345, 2130, 700, 285);

    LblMailTo = link(QStringLiteral("LblMailTo"), product::contactAddress(), 1080, 2130, 3480);

    Label4 = new QLabel(product::creditLine(), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    m_twips.place(Label4, 345, 2580, 4215, 255);
    Label4->setCursor(Qt::PointingHandCursor);
    // This label has no link styling, but it is still clickable through eventFilter.
    Label4->installEventFilter(this);

    Picture2 = new InkStrip(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    m_twips.place(Picture2, 345, 2940, 1695, 225);
    fitFont(Picture2, m_animation.creditName());

    Command1 = new QPushButton(QStringLiteral("Fermer"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    m_twips.place(Command1, 3240, 3480, 1320, 420);
    connect(Command1, &QPushButton::clicked, this, &Form5::Command1_Click);

    // The timer runs while the window is loaded.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Form5::Timer1_Timer);
    Timer1->start();
}

Form5* Form5::open(QWidget& mainWindow, UrlOpener& urlOpener, AboutAnimation& animation, int resol,
                   const ScreenInfo& screen) {
    // Not a child of the main window, which is disabled below, but kept above it
    // and out of the task bar as its dialog.
    auto* about = new Form5(urlOpener, animation, resol, screen);
    about->setAttribute(Qt::WA_DeleteOnClose);
    // closing re-enables the main window, and if the main window is destroyed first, the About
    // window is deleted after it.
    connect(about, &Form5::closing, &mainWindow, [&mainWindow] { mainWindow.setEnabled(true); });
    connect(&mainWindow, &QObject::destroyed, about, &QObject::deleteLater);
    // winId() creates the native window, so windowHandle() below is not null and can take the main
    // window as its transient parent.
    about->winId();
    if (QWindow* owner = mainWindow.windowHandle()) {
        about->windowHandle()->setTransientParent(owner);
    }
    about->show();
    // The main window is disabled only after the About window is shown, and stays blocked until
    // closing fires.
    mainWindow.setEnabled(false);
    return about;
}

QLabel* Form5::link(const QString& name, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    // Every link is 285 twips high, underlined at 9.75 points and drawn in kLinkBlue.
    m_twips.place(label, x, y, width, 285);
    QFont font = label->font();
    font.setPointSizeF(9.75);
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kLinkBlue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    return label;
}

bool Form5::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release counts, and the event is still handed to the base filter rather
    // than consumed.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label2) {
            Label2_Click();
        } else if (watched == LblMailTo) {
            LblMailTo_Click();
        } else if (watched == Label4) {
            Label4_Click();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form5::Timer1_Timer() {
    // The version strip is repainted on every tick; the name strip only when tick reports a move,
    // which is every second tick.
    const bool nameDrawn = m_animation.tick();
    Picture1->draw(AboutAnimation::versionText(), coloursOf(m_animation.versionInks()));
    if (nameDrawn) {
        Picture2->draw(m_animation.creditName(), coloursOf(m_animation.nameInks()));
    }
}

void Form5::Label2_Click() {
    // Opens the address exactly as the label shows it.
    m_urlOpener.open(Label2->text());
}

void Form5::LblMailTo_Click() {
    // The label holds the bare address, so the mailto: scheme is added here.
    m_urlOpener.open(QStringLiteral("mailto:") + LblMailTo->text());
    // Purple from now on, to show that it was used.
    QPalette palette = LblMailTo->palette();
    palette.setColor(QPalette::WindowText, kUsedPurple);
    LblMailTo->setPalette(palette);
}

void Form5::Label4_Click() {
    m_urlOpener.open(product::webAddressSecondForm());
}

void Form5::Command1_Click() {
    close();
}

void Form5::closeEvent(QCloseEvent* event) {
    // However it is closed, the main window is enabled again first.
    if (!m_closing) {
        m_closing = true;
        Timer1->stop();
        emit closing();
    }
    event->accept();
}

} // namespace horodial
