/*
 * Helpers that give each panel and label its object name and a shared look: a boxed frame with its
 * own background, and word-wrapped labels.
 */
#include "assoc/PanelParts.h"

#include <QFrame>
#include <QLabel>

namespace horodial {

void setUpPanel(QFrame* panel, const char* name) {
    named(panel, name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
}

QLabel* panelLabel(QWidget* panel, const char* name, const char* text) {
    auto* label = named(new QLabel(QString::fromUtf8(text), panel), name);
    label->setWordWrap(true);
    return label;
}

} // namespace horodial
