#pragma once

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace horodial {

// Gives a widget the object name the window's code and its tests find it by.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Makes the frame one of the main window's panels: its name, a box border and a
// background of its own that hides what lies under it.
void setUpPanel(QFrame* panel, const char* name);

// A word-wrapped label of the panel, with its name and its text (UTF-8).
QLabel* panelLabel(QWidget* panel, const char* name, const char* text);

} // namespace horodial
