#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

namespace horodial {

// A colour written as the program's data and layouts write it: blue, green, red
// from the high byte down (0x000080FF is orange).
QColor fromBgr(quint32 bgr);

// The widget's own background, filled behind its contents.
void setBackground(QWidget* widget, const QColor& colour);

// The colour of the widget's text.
void setForeground(QWidget* widget, const QColor& colour);

} // namespace horodial
