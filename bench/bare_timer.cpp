// bare_timer: a Qt Widgets program and nothing more than a window and a
// one-second timer. Without a display (offscreen) there is no notification area
// and the program keeps its window shown: the idle measurement then runs it
// beside this program instead of the bare tray program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* label = new QLabel(QStringLiteral("bare_timer"), &window);
    window.setCentralWidget(label);
    window.show();
    long ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&ticks] { ++ticks; });
    timer.start(1000);
    return QApplication::exec();
}
