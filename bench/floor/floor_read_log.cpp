// The least a headless command does: start a core application, read the log of
// a data folder and print its size. The report's whole-process times are
// compared with this program's in the same run.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: floor_read_log DATA_DIR\n";
        return 2;
    }
    QFile f(args.at(1) + QStringLiteral("/tarcom.don"));
    qint64 size = 0;
    if (f.open(QIODevice::ReadOnly)) {
        size = f.readAll().size();
    }
    QTextStream(stdout) << size << '\n';
    return 0;
}
