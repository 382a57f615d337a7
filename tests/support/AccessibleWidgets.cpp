/*
 * Finds another program's widgets through AT-SPI for tests. The constructor starts a dbusmock
 * launcher on a PrivateBus and gives it a GetAddress method returning that same bus. A program
 * started with the environment from forProgram therefore publishes its accessibility tree there.
 * application() scans the bus's unique names for one whose root reports the role application,
 * widgets() walks that tree depth-first through addWidgets, and find() picks one widget by window,
 * name and role. A failed set-up is kept in m_error instead of being thrown.
 */
#include "AccessibleWidgets.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace horodial::test {

namespace {

// Bound on each blocking D-Bus call, so a client that never answers costs at most five seconds per
// call.
constexpr int kCallTimeoutMs = 5000;
// AT-SPI's coordinates relative to the screen (ATSPI_COORD_TYPE_SCREEN).
constexpr uint kScreenCoordinates = 0;

QString launcherName() {
    return QStringLiteral("org.a11y.Bus");
}

QString rootPath() {
    return QStringLiteral("/org/a11y/atspi/accessible/root");
}

QString accessibleInterface() {
    return QStringLiteral("org.a11y.atspi.Accessible");
}

} // namespace

AccessibleWidgets::AccessibleWidgets() {
    if (!m_bus.startError().isEmpty()) {
        m_error = m_bus.startError();
        return;
    }
    // dbusmock runs as a Python module given a bus name, object path and interface, the interface
    // named like the bus, and it claims that name on the private bus.
    m_bus.startOnBus(m_launcher, PrivateBus::python(),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), launcherName(),
                      QStringLiteral("/org/a11y/bus"), launcherName()});
    // Waiting for the name keeps AddMethod from being sent before the mock owns it.
    if (!m_launcher.waitForStarted() || !m_bus.waitForName(launcherName())) {
        m_error = QStringLiteral("the mock of the accessibility bus launcher did not start");
        return;
    }
    // The launcher's one method the toolkit calls: the accessibility bus is this bus.
    QDBusMessage add = QDBusMessage::createMethodCall(
        launcherName(), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
    // AddMethod takes the interface, the method name, an empty input signature, the output
    // signature s, and Python code returning this bus's address as a string.
    add << launcherName() << QStringLiteral("GetAddress") << QString() << QStringLiteral("s")
        << QStringLiteral("ret = '%1'").arg(m_bus.address());
    const QDBusMessage reply = m_bus.bus().call(add, QDBus::Block, kCallTimeoutMs);
    // Only a method reply counts; an error reply's message is added to m_error.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = QStringLiteral("the launcher's mock took no GetAddress: ") + reply.errorMessage();
    }
}

AccessibleWidgets::~AccessibleWidgets() {
    // Stops the mock launcher process started in the constructor.
    PrivateBus::stop(m_launcher);
}

// env is taken by value, so the caller's environment is left as it was and the changed copy is
// returned.
QProcessEnvironment AccessibleWidgets::forProgram(QProcessEnvironment env) const {
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    // Forces Qt's AT-SPI bridge on even when no desktop session turns accessibility on.
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // Set, it would name another bus than this one.
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    return env;
}

QString AccessibleWidgets::application() const {
    const QDBusMessage names =
        m_bus.bus().call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"),
                                                        QStringLiteral("ListNames")),
                         QDBus::Block, kCallTimeoutMs);
    for (const QString& name : names.arguments().value(0).toStringList()) {
        // Only unique names, those starting with ':', are asked, skipping this test's own
        // connection.
        if (!name.startsWith(QLatin1Char(':')) || name == m_bus.bus().baseService()) {
            continue;
        }
        const QDBusMessage role =
            m_bus.bus().call(QDBusMessage::createMethodCall(name, rootPath(), accessibleInterface(),
                                                            QStringLiteral("GetRoleName")),
                             QDBus::Block, kCallTimeoutMs);
        // An error reply, as from a client without an accessible root, is passed over. The first
        // match wins, and an empty string means no application was found.
        if (role.type() == QDBusMessage::ReplyMessage &&
            role.arguments().value(0).toString() == QLatin1String("application")) {
            return name;
        }
    }
    return QString();
}

QList<AccessibleWidgets::Widget> AccessibleWidgets::widgets() const {
    QList<Widget> out;
    const QString service = application();
    if (!service.isEmpty()) {
        // The root gets an empty window and clip; isRoot makes its direct children the windows.
        addWidgets(service, rootPath(), QString(), QRect(), true, out);
    }
    return out;
}

std::optional<AccessibleWidgets::Widget>
AccessibleWidgets::find(const QString& window, const QString& name, const QString& role) const {
    // The whole tree is walked again on each call, so the current state is seen. The first match
    // in depth-first order is returned.
    for (const Widget& w : widgets()) {
        if (w.window == window && w.name == name && w.role == role) {
            return w;
        }
    }
    return std::nullopt;
}

void AccessibleWidgets::addWidgets(const QString& service, const QString& path,
                                   const QString& window, const QRect& clip, bool isRoot,
                                   QList<Widget>& out) const {
    const QDBusConnection bus = m_bus.bus();
    // Returns the reply's first argument, or a null QVariant on an error reply or timeout, so a
    // missing interface reads as an empty value.
    auto call = [&](const QString& objectPath, const QString& interface, const QString& method,
                    const QVariantList& arguments = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, objectPath, interface, method);
        m.setArguments(arguments);
        const QDBusMessage reply = bus.call(m, QDBus::Block, kCallTimeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
    };

    const QVariant children = call(path, accessibleInterface(), QStringLiteral("GetChildren"));
    if (!children.canConvert<QDBusArgument>()) {
        return; // gone meanwhile, as a closed window
    }
    QList<QDBusObjectPath> paths;
    const QDBusArgument list = children.value<QDBusArgument>();
    // Each child is a struct of bus name and object path. Only the path is kept, and the same
    // service is asked about it.
    list.beginArray();
    while (!list.atEnd()) {
        QString childService;
        QDBusObjectPath childPath;
        list.beginStructure();
        list >> childService >> childPath;
        list.endStructure();
        paths << childPath;
    }
    list.endArray();

    for (const QDBusObjectPath& child : paths) {
        Widget w;
        // Properties.Get returns the name wrapped in a D-Bus variant; a failed call leaves the
        // name empty.
        w.name = call(child.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                      QStringLiteral("Get"), {accessibleInterface(), QStringLiteral("Name")})
                     .value<QDBusVariant>()
                     .variant()
                     .toString();
        w.role =
            call(child.path(), accessibleInterface(), QStringLiteral("GetRoleName")).toString();
        const QVariant extents =
            call(child.path(), QStringLiteral("org.a11y.atspi.Component"),
                 QStringLiteral("GetExtents"), {QVariant::fromValue(kScreenCoordinates)});
        // A child without the Component interface keeps its default extents.
        if (extents.canConvert<QDBusArgument>()) {
            int x = 0;
            int y = 0;
            int width = 0;
            int height = 0;
            const QDBusArgument box = extents.value<QDBusArgument>();
            box.beginStructure();
            box >> x >> y >> width >> height;
            box.endStructure();
            w.extents = QRect(x, y, width, height);
        }
        // The top-level windows are the application's children.
        w.window = isRoot ? w.name : window;
        // Windows keep their own extents, and deeper widgets are cut to their parent's visible
        // area. A child at (0,0) sized 200×50 inside a parent visible at (0,0) sized 100×100 is
        // visible as 100×50.
        w.visible = isRoot ? w.extents : clip & w.extents;
        out << w;
        // The window name and visible area are carried down; each child costs several blocking
        // calls before its own children are asked.
        addWidgets(service, child.path(), w.window, w.visible, false, out);
    }
}

} // namespace horodial::test
