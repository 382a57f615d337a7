#pragma once

#include "PrivateBus.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

#include <optional>

namespace horodial::test {

// The widgets of a program on an X server as its toolkit describes them to
// assistive technologies (AT-SPI over D-Bus): each with its name (a button's
// or a label's text, a group's title), its role and where it lies on the
// screen. An X server knows nothing of the widgets inside a window, so this is
// how a test finds the control a person would look for, by what it says, and
// clicks it where it is now, instead of at pixel offsets that move whenever
// the layout, the fonts or the window manager's frame do.
//
// A bus of the test's own stands for the desktop's accessibility bus: the
// program gets it as its session bus, with its accessibility always on, and a
// mock of the bus launcher (org.a11y.Bus) whose GetAddress sends the program
// back to that same bus, where the test reads its widgets.
class AccessibleWidgets {
  public:
    AccessibleWidgets();
    ~AccessibleWidgets();
    AccessibleWidgets(const AccessibleWidgets&) = delete;
    AccessibleWidgets& operator=(const AccessibleWidgets&) = delete;

    // Empty when the bus and its launcher mock run, otherwise what went wrong.
    QString startError() const { return m_error; }
    // A program's environment with what it needs to show its widgets here.
    QProcessEnvironment forProgram(QProcessEnvironment env) const;

    struct Widget {
        QString window; // the title of the window it lies in
        QString name;
        QString role;  // AT-SPI's name of it: "push button", "text", "label", "scroll bar"...
        QRect extents; // on the screen; empty while the widget is hidden
        // The part of it not cut off by what it lies in (a page scrolled in its
        // view shows only part of itself): where a click lands on it.
        QRect visible;
        bool whollyVisible() const { return !extents.isEmpty() && visible == extents; }
    };
    // Every widget of the program's windows as they are now, parents before
    // their children; empty while the program has not come on the bus.
    QList<Widget> widgets() const;
    // The first widget with that name and role, in a window of that title.
    std::optional<Widget> find(const QString& window, const QString& name,
                               const QString& role) const;

  private:
    // The program's connection to the bus: the one that answers for the
    // accessible application.
    QString application() const;
    void addWidgets(const QString& service, const QString& path, const QString& window,
                    const QRect& clip, bool isRoot, QList<Widget>& out) const;

    PrivateBus m_bus;
    QProcess m_launcher;
    QString m_error;
};

} // namespace horodial::test
