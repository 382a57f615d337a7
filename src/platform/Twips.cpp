/*
 * Converts twips to pixels with the screen's ratio, clamped to at least 1, and places or resizes
 * widgets in pixels. Each setter changes one coordinate and keeps the others.
 */
#include "platform/Twips.h"

#include "platform/ScreenInfo.h"

#include <QWidget>

#include <algorithm>

namespace horodial {

int Twips::perPixel() const {
    return std::max(1, m_screen.twipsPerPixel());
}

int Twips::px(int twips) const {
    const int tpp = perPixel();
    // Rounds half up for positive lengths: at 15, 22 twips gives (22+7)/15 = 1, and 23 gives 2.
    return (twips + tpp / 2) / tpp;
}

int Twips::width(const QWidget* w) const {
    return w->width() * perPixel();
}

void Twips::place(QWidget* w, int left, int top, int width, int height) const {
    w->setGeometry(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

void Twips::setLeft(QWidget* w, int left) const {
    w->move(px(left), w->y());
}

void Twips::setTop(QWidget* w, int top) const {
    w->move(w->x(), px(top));
}

void Twips::setWidth(QWidget* w, int width) const {
    w->resize(std::max(0, px(width)), w->height());
}

void Twips::setHeight(QWidget* w, int height) const {
    w->resize(w->width(), std::max(0, px(height)));
}

} // namespace horodial
