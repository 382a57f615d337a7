/*
 * Turns packed colour values into QColor, and sets a widget's window or text colour through a copy
 * of its palette.
 */
#include "platform/WidgetColours.h"

#include <QPalette>
#include <QWidget>

namespace horodial {

QColor fromBgr(quint32 bgr) {
    // Red is the low byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

void setBackground(QWidget* widget, const QColor& colour) {
    // Without autofill, the Window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

void setForeground(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

} // namespace horodial
