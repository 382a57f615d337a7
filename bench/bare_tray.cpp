// bare_tray: a Qt Widgets program that is nothing more than an icon in the
// notification area and a one-second timer, the least a tray program that
// waits and ticks can cost. The idle measurement runs the program, hidden in
// the tray, beside it.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // No window ever shows: nothing closes to end the program but a signal.
    QApplication::setQuitOnLastWindowClosed(false);
    // One plain square of the program's icon size (128 × 128), so that the
    // icon's pixels weigh on both alike.
    QPixmap square(128, 128);
    square.fill(QColor(0x2a, 0x6f, 0xb0));
    QSystemTrayIcon icon{QIcon(square)};
    icon.show();
    long ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&ticks] { ++ticks; });
    timer.start(1000);
    return QApplication::exec();
}
