// floor_core_timer: the least a program that stays running can do: a core
// application (no widgets, no display) and a one-second timer. The floor of
// `horodial --status --follow` left idle.
#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, [&ticks] { ++ticks; });
    timer.start(1000);
    return QCoreApplication::exec();
}
