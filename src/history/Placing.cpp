/*
 * Applies a layout's placement to one control through the window's twips, setting only the
 * position, size and font size fields the placement holds.
 */
#include "history/Placing.h"

#include "platform/Twips.h"

#include <QWidget>

namespace horodial {

void applyPlacement(const Twips& twips, QWidget* w, const Placement& p) {
    if (p.left) {
        twips.setLeft(w, *p.left);
    }
    if (p.top) {
        twips.setTop(w, *p.top);
    }
    if (p.width) {
        twips.setWidth(w, *p.width);
    }
    if (p.height) {
        twips.setHeight(w, *p.height);
    }
    if (p.fontSize) {
        QFont f = w->font();
        f.setPointSizeF(*p.fontSize);
        w->setFont(f);
    }
}

} // namespace horodial
