#pragma once

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace horodial::test {

// A real X server for one test: Xvfb at a given screen size, the openbox window
// manager and, when asked, the trayer notification area at the bottom right.
// The test drives it with xdotool and reads it with xprop and xwininfo. Every
// process is stopped when the object goes, and killed by the kernel if the test
// process dies first. Nothing here sleeps a fixed time: a test waits for what
// it needs to see (waitUntil), up to a deadline.
class XSession {
  public:
    struct Options {
        QSize screen{1024, 768};
        bool notificationArea = true;
    };

    explicit XSession(Options options);
    XSession() : XSession(Options{}) {}
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The programs a session needs that are not installed; empty when all are.
    static QStringList missingTools();

    // Empty when everything started, otherwise what went wrong.
    QString startError() const { return m_error; }
    // The environment of a program shown on this server (that of every program
    // a test starts, on this display).
    QProcessEnvironment environment() const;

    // Starts the notification area (trayer), as a panel that comes after the
    // programs; empty when it came up, otherwise what went wrong.
    QString startNotificationArea();

    // Runs a tool (xdotool, xprop, ...) on this server; its standard output.
    QString tool(const QString& program, const QStringList& arguments) const;

    // Windows found by "xdotool search" with these arguments.
    QStringList windowsMatching(const QStringList& search) const;
    // Windows whose name is exactly this text, in xdotool's order.
    QStringList windowsNamed(const QString& name) const;
    // The first such window, waiting for it at most timeoutMs.
    QString waitForWindow(const QString& name, int timeoutMs = 20000) const;
    // What xprop says of a property of a window, the name stripped ("" when unset).
    QString property(const QString& window, const QString& name) const;
    bool isViewable(const QString& window) const;
    // ICCCM state of a managed window: "Normal", "Iconic" or "" (withdrawn).
    QString wmState(const QString& window) const;
    // The window's own area, in root coordinates.
    QRect geometry(const QString& window) const;
    // The window with its frame, in root coordinates (from _NET_FRAME_EXTENTS).
    QRect frameGeometry(const QString& window) const;
    // The window that has the keyboard focus.
    QString activeWindow() const;
    // The area of the notification area's windows, in root coordinates (empty
    // without a notification area).
    QRect notificationArea() const;

    // What "xprop -spy" prints of some properties of a window, from now on: the
    // values it has, then each change as it comes. It ends when the window goes.
    class PropertyWatch {
      public:
        PropertyWatch() = default;
        ~PropertyWatch();
        PropertyWatch(const PropertyWatch&) = delete;
        PropertyWatch& operator=(const PropertyWatch&) = delete;

        // All it printed so far.
        QString seen();
        // The window went (xprop ended).
        bool ended();

      private:
        friend class XSession;
        QProcess m_xprop;
        QString m_seen;
    };
    std::unique_ptr<PropertyWatch> watchProperties(const QString& window,
                                                   const QStringList& names) const;

    void click(QPoint at, int button = 1) const;
    // Keys in xdotool's names ("Return", "alt+F4"), sent to the focused window.
    void key(const QString& keys) const;
    void type(const QString& text) const;

    // Waits until the condition holds, letting the server work; false on time-out.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

    QSize screenSize() const { return m_options.screen; }

  private:
    // The value in what xprop printed for one property ("" when unset).
    static QString valueOf(const QString& xpropOutput);
    QProcess& spawn(const QString& program, const QStringList& arguments);

    Options m_options;
    QString m_display;
    QString m_error;
    std::vector<std::unique_ptr<QProcess>> m_processes; // started in order, stopped in reverse
};

} // namespace horodial::test
