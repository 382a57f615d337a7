/*
 * Keeps a text and one colour for each of its characters, and paints them as a single line. draw
 * and clear replace that kept state and ask for a repaint, and paintEvent always draws from it.
 */
#include "desktop/InkStrip.h"

#include <QPainter>

namespace horodial {

InkStrip::InkStrip(QWidget* parent) : QWidget(parent) {}

void InkStrip::draw(const QString& text, std::vector<QColor> colours) {
    m_text = text;
    m_colours = std::move(colours);
    update();
}

void InkStrip::clear() {
    m_text.clear();
    m_colours.clear();
    update();
}

void InkStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Centres the ink vertically: with height 20, ascent 12 and descent 3, the baseline is (20 +
    // 12 - 3) / 2 = 14.
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    int x = 0;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const QString character(m_text.at(i));
        // Characters beyond the end of the colour list are painted black.
        painter.setPen(i < static_cast<qsizetype>(m_colours.size()) ? m_colours[i] : Qt::black);
        painter.drawText(x, baseline, character);
        x += metrics.horizontalAdvance(character);
    }
}

} // namespace horodial
