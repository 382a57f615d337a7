/*
 * Runs a private X session for window tests and inspects it through command-line X tools. The
 * constructor checks that the tools exist, starts Xvfb and reads the display number it picks, then
 * starts openbox and, when asked, trayer, waiting for each to show. A failing step sets m_error
 * and stops there. Every long-lived program goes through spawn, is kept in m_processes and is
 * ended in reverse order by the destructor. tool runs a short command under the same environment
 * and returns its output, which the query methods parse. PropertyWatch keeps an xprop -spy running
 * to gather property changes as they happen.
 */
#include "XSession.h"

#include "ProgramProcess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace horodial::test {

namespace {

// Bounds the wait for Xvfb's display number and each spawned program's start.
constexpr int kStartTimeoutMs = 20000;

} // namespace

QStringList XSession::missingTools() {
    QStringList missing;
    // Every tool is checked, so m_error names all the missing ones at once.
    for (const char* tool : {"Xvfb", "openbox", "trayer", "xdotool", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            missing << QString::fromLatin1(tool);
        }
    }
    return missing;
}

XSession::XSession(Options options) : m_options(options) {
    if (const QStringList missing = missingTools(); !missing.isEmpty()) {
        m_error = QStringLiteral("missing: ") + missing.join(QLatin1Char(' '));
        return;
    }
    // Xvfb picks a free display and writes its number on its output.
    QProcess& server =
        spawn(QStringLiteral("Xvfb"),
              {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
               QStringLiteral("0"),
               QStringLiteral("%1x%2x24").arg(options.screen.width()).arg(options.screen.height()),
               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // The -displayfd 1 option makes Xvfb write the number on its standard output. The wait ends on
    // a full line, at the deadline, or when Xvfb exits.
    while (!server.canReadLine() && !deadline.hasExpired() &&
           server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(200);
    }
    const QString number = QString::fromLatin1(server.readLine().trimmed());
    // Empty when Xvfb exited or timed out before writing a line.
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb did not start: ") +
                  QString::fromLocal8Bit(server.readAllStandardError());
        return;
    }
    // For example a line "5" gives ":5". environment() sets that as DISPLAY for everything started
    // after this, openbox included.
    m_display = QLatin1Char(':') + number;

    spawn(QStringLiteral("openbox"), {});
    // openbox counts as up once the root window carries _NET_SUPPORTING_WM_CHECK. Until then xprop
    // says "not found", which valueOf turns into an empty string.
    if (!waitUntil([this] {
            return !valueOf(tool(QStringLiteral("xprop"),
                                 {QStringLiteral("-root"), QStringLiteral("-notype"),
                                  QStringLiteral("_NET_SUPPORTING_WM_CHECK")}))
                        .isEmpty();
        })) {
        m_error = QStringLiteral("openbox did not come up");
        return;
    }
    if (options.notificationArea) {
        // Empty when trayer came up, so m_error stays empty.
        m_error = startNotificationArea();
    }
}

QString XSession::startNotificationArea() {
    spawn(QStringLiteral("trayer"),
          {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
           QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
           QStringLiteral("--width"), QStringLiteral("100"), QStringLiteral("--height"),
           QStringLiteral("24"), QStringLiteral("--transparent"), QStringLiteral("false")});
    if (!waitUntil([this] {
            return !tool(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--class"),
                          QStringLiteral("trayer")})
                        .trimmed()
                        .isEmpty();
        })) {
        return QStringLiteral("trayer did not come up");
    }
    return QString();
}

XSession::~XSession() {
    // Reverse order ends trayer and openbox before the Xvfb they were started on.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
        QProcess& p = **it;
        if (p.state() == QProcess::NotRunning) {
            continue;
        }
        p.terminate();
        // Three seconds after SIGTERM, then SIGKILL.
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished(3000);
        }
    }
}

QProcessEnvironment XSession::environment() const {
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // This overrides the offscreen platform that programEnvironment sets. Removing WAYLAND_DISPLAY
    // leaves only the private display to connect to.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

QProcess& XSession::spawn(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    dieWithTest(*process);
    process->start(program, arguments);
    // A failed start is not checked. The process is still kept, and the destructor skips it as not
    // running.
    process->waitForStarted(kStartTimeoutMs);
    m_processes.push_back(std::move(process));
    // The unique_ptr keeps each QProcess at a fixed address as the vector grows, so the returned
    // reference stays valid.
    return *m_processes.back();
}

QString XSession::tool(const QString& program, const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    dieWithTest(p);
    p.start(program, arguments);
    // A command gets 10 s. On a timeout, whatever it printed so far is still returned.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool XSession::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with no time
    // left.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

QStringList XSession::windowsMatching(const QStringList& search) const {
    return tool(QStringLiteral("xdotool"), QStringList{QStringLiteral("search")} + search)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList XSession::windowsNamed(const QString& name) const {
    // Anchored and escaped, the name must match whole: "Horodial" does not match "Horodial - x".
    return windowsMatching(
        {QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$')});
}

QString XSession::waitForWindow(const QString& name, int timeoutMs) const {
    QString found;
    waitUntil(
        [&] {
            const QStringList w = windowsNamed(name);
            // When several windows match, the first id is used.
            found = w.isEmpty() ? QString() : w.first();
            return !found.isEmpty();
        },
        timeoutMs);
    return found;
}

QString XSession::property(const QString& window, const QString& name) const {
    return valueOf(tool(QStringLiteral("xprop"),
                        {QStringLiteral("-id"), window, QStringLiteral("-notype"), name}));
}

QString XSession::valueOf(const QString& out) {
    // "NAME = value", "NAME: window id # 0x…" or "NAME:  not found."
    if (out.contains(QLatin1String("not found")) || out.contains(QLatin1String("no such atom"))) {
        return QString();
    }
    const qsizetype eq = out.indexOf(QLatin1Char('='));
    const qsizetype colon = out.indexOf(QLatin1Char(':'));
    // Whichever of '=' and ':' comes first splits the line. "WM_NAME = \"a:b\"" splits at '=' and
    // gives "\"a:b\"". "_NET_SUPPORTING_WM_CHECK: window id # 0x1" splits at ':'.
    const qsizetype at = eq < 0 ? colon : colon < 0 ? eq : std::min(eq, colon);
    return at < 0 ? QString() : out.mid(at + 1).trimmed();
}

bool XSession::isViewable(const QString& window) const {
    return tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
        .contains(QLatin1String("IsViewable"));
}

QString XSession::wmState(const QString& window) const {
    const QString out =
        tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("window state: (\\w+)")).match(out);
    // For example "window state: Iconic" gives "Iconic"; no WM_STATE gives an empty string.
    return m.hasMatch() ? m.captured(1) : QString();
}

QRect XSession::geometry(const QString& window) const {
    const QString out = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    auto field = [&](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"))
                .match(out);
        // A field missing from xwininfo's output reads as 0.
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

QRect XSession::frameGeometry(const QString& window) const {
    const QRect inner = geometry(window);
    const QStringList e = property(window, QStringLiteral("_NET_FRAME_EXTENTS"))
                              .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // _NET_FRAME_EXTENTS lists left, right, top, bottom. For example "1, 1, 20, 1" grows the inner
    // rectangle by 1 to the left, 20 up, 1 to the right and 1 down. Without four values the inner
    // rectangle is returned.
    if (e.size() != 4) {
        return inner;
    }
    return inner.adjusted(-e[0].trimmed().toInt(), -e[2].trimmed().toInt(), e[1].trimmed().toInt(),
                          e[3].trimmed().toInt());
}

QString XSession::activeWindow() const {
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
}

QRect XSession::notificationArea() const {
    QRect area;
    for (const QString& w :
         windowsMatching({QStringLiteral("--class"), QStringLiteral("trayer")})) {
        if (isViewable(w)) {
            // The union of trayer's viewable windows; an empty QRect when none is viewable.
            area |= geometry(w);
        }
    }
    return area;
}

XSession::PropertyWatch::~PropertyWatch() {
    if (m_xprop.state() != QProcess::NotRunning) {
        m_xprop.kill();
        m_xprop.waitForFinished();
    }
}

QString XSession::PropertyWatch::seen() {
    // A zero wait only takes in pending output and lets QProcess notice that xprop ended.
    m_xprop.waitForReadyRead(0);
    m_seen += QString::fromUtf8(m_xprop.readAllStandardOutput());
    return m_seen;
}

bool XSession::PropertyWatch::ended() {
    seen(); // learns of xprop's end too
    return m_xprop.state() == QProcess::NotRunning;
}

std::unique_ptr<XSession::PropertyWatch> XSession::watchProperties(const QString& window,
                                                                   const QStringList& names) const {
    auto watch = std::make_unique<PropertyWatch>();
    watch->m_xprop.setProcessEnvironment(environment());
    dieWithTest(watch->m_xprop);
    // xprop writes into a pipe a block at a time: stdbuf has it write each line as it goes.
    watch->m_xprop.start(QStringLiteral("stdbuf"),
                         QStringList{QStringLiteral("-oL"), QStringLiteral("xprop"),
                                     QStringLiteral("-spy"), QStringLiteral("-id"), window} +
                             names);
    // The start is not checked: a watch that failed to start reports ended() at once and sees
    // nothing.
    watch->m_xprop.waitForStarted(kStartTimeoutMs);
    return watch;
}

void XSession::click(QPoint at, int button) const {
    // Moves the pointer to that point on the screen, then clicks; xdotool numbers buttons 1 for
    // left and 3 for right.
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
          QStringLiteral("click"), QString::number(button)});
}

void XSession::key(const QString& keys) const {
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

void XSession::type(const QString& text) const {
    tool(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
}

} // namespace horodial::test
