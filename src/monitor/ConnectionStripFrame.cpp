#include "monitor/ConnectionStripFrame.h"

#include "platform/Fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace horodial {

namespace {

// A small modem: a dark body and two lights. The idle picture has both lights
// off; the two connected pictures light one light each, so that showing them in
// turn makes the lights blink.
QPixmap modemPicture(int lit) {
    const qreal ratio = 2;
    QPixmap pixmap(QSize(24, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(1.5, 4.5, 21, 10), 2, 2);
    for (int i = 0; i < 2; ++i) {
        const bool on = lit == i;
        p.setPen(Qt::NoPen);
        p.setBrush(on ? QColor(0, 220, 0) : QColor(30, 60, 30));
        p.drawEllipse(QPointF(7.5 + 9 * i, 9.5), 2.5, 2.5);
    }
    return pixmap;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

ConnectionStripFrame::ConnectionStripFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame6"));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    Label13 = makeLabel(this, "Label13", QStringLiteral("Depuis :"));
    Label23 = makeLabel(this, "Label23");
    auto* de = makeLabel(this, "LabelDe", QStringLiteral("de :"));
    Label21 = makeLabel(this, "Label21");
    auto* a = makeLabel(this, "LabelA", QStringLiteral("à :"));
    Label22 = makeLabel(this, "Label22");
    const QFont fixed = fixedPitchFont(8.25);
    // Room for the longest text each takes, so that nothing moves as they change.
    const std::pair<QLabel*, QString> values[] = {{Label23, QStringLiteral(" 2h10' 0''")},
                                                  {Label21, QStringLiteral("25:10:00")},
                                                  {Label22, QStringLiteral("Fin anormale")}};
    for (const auto& [value, longest] : values) {
        value->setFont(fixed);
        value->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(longest));
    }
    // The volume so far takes the room left before the pictures, in a smaller size.
    for (QLabel* l : {Label13, Label23, de, Label21, a, Label22}) {
        row->addWidget(l);
    }
    // The volume takes the room left before the pictures, whatever its text: where
    // that is too little its text ends with an ellipsis (the tooltip tells it
    // whole), and nothing else moves.
    m_volume = makeLabel(this, "LabelVolume");
    m_volume->setFont(fixedPitchFont(7));
    m_volume->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_volume->installEventFilter(this);
    row->addWidget(m_volume, 1);

    // The pictures share one place at the right end.
    auto* place = new QWidget(this);
    place->setObjectName(QStringLiteral("pictures"));
    place->setFixedSize(24, 16);
    const char* names[] = {"Image1", "Image2", "Image3"};
    const int lit[] = {0, -1, 1};
    for (int i = 0; i < 3; ++i) {
        auto* image = new QLabel(place);
        image->setObjectName(QString::fromLatin1(names[i]));
        image->setPixmap(modemPicture(lit[i]));
        image->setGeometry(0, 0, 24, 16);
        m_images[static_cast<std::size_t>(i)] = image;
    }
    row->addWidget(place, 0, Qt::AlignVCenter);
    showPictures(StripPictures());
}

void ConnectionStripFrame::setHeading(const QString& text) {
    Label13->setText(text);
}
void ConnectionStripFrame::setDuration(const QString& text) {
    Label23->setText(text);
}
void ConnectionStripFrame::setStart(const QString& text) {
    Label21->setText(text);
}
void ConnectionStripFrame::setEnd(const QString& text) {
    Label22->setText(text);
}

void ConnectionStripFrame::setVolume(const QString& text, const QString& tip) {
    m_volumeText = text;
    m_volume->setToolTip(tip);
    fitVolume();
}

void ConnectionStripFrame::fitVolume() {
    const QString shown = m_volume->fontMetrics().elidedText(m_volumeText, Qt::ElideRight,
                                                             m_volume->contentsRect().width());
    if (shown != m_volume->text()) {
        m_volume->setText(shown);
    }
}

bool ConnectionStripFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_volume && event->type() == QEvent::Resize) {
        fitVolume();
    }
    return QFrame::eventFilter(watched, event);
}

QString ConnectionStripFrame::volume() const {
    return m_volumeText;
}
QString ConnectionStripFrame::volumeTip() const {
    return m_volume->toolTip();
}

QString ConnectionStripFrame::heading() const {
    return Label13->text();
}
QString ConnectionStripFrame::duration() const {
    return Label23->text();
}
QString ConnectionStripFrame::start() const {
    return Label21->text();
}
QString ConnectionStripFrame::end() const {
    return Label22->text();
}

QLabel* ConnectionStripFrame::seenPicture() const {
    // Children are kept from the back to the front.
    const QObjectList& stack = m_images[0]->parentWidget()->children();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto* image = qobject_cast<QLabel*>(*it);
        if (image != nullptr && !image->isHidden()) {
            return image;
        }
    }
    return nullptr;
}

void ConnectionStripFrame::showPictures(const StripPictures& pictures) {
    for (StripPictures::Picture p : pictures.order()) {
        QLabel* image = m_images[p];
        image->setVisible(pictures.isShown(p));
        image->raise();
    }
}

} // namespace horodial
