// bare_timer: a Qt Widgets program and nothing more than a window and a
// one-second timer. The idle script measures the program beside it.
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
