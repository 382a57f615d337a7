// The least a program with a window does: a bare widget with one label, shown
// full screen. It prints a line on standard error when it is first painted, as
// the program does with --verbose, then quits.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class FirstPaint : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint) {
            m_seen = true;
            QTextStream(stderr) << "first window painted\n";
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Horodial"), &window));
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.showFullScreen();
    return app.exec();
}
