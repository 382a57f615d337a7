// Build tool: scales the program's icon to the sizes of the desktop's icon
// theme. icon_sizes SOURCE.png FOLDER SIZE... writes FOLDER/NxN/apps/horodial.png
// for each size N.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icon_sizes SOURCE.png FOLDER SIZE...\n");
        return 2;
    }
    const QImage source(QString::fromLocal8Bit(argv[1]));
    if (source.isNull()) {
        std::fprintf(stderr, "icon_sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        // atoi returns 0 for text that is not a number, and size <= 0 then rejects it. Text like
        // "48px" still reads as 48.
        const int size = std::atoi(argv[i]);
        if (size <= 0) {
            std::fprintf(stderr, "icon_sizes: not a size: %s\n", argv[i]);
            return 2;
        }
        // For example, folder out and size 48 give out/48x48/apps.
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString target = apps + QStringLiteral("/horodial.png");
        // KeepAspectRatio fits the image inside size×size: a 256×128 source scaled to 48 becomes
        // 48×24.
        const QImage scaled = source.convertToFormat(QImage::Format_ARGB32).scaled(
            size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The first failure ends the program, but the sizes already written stay on disk.
        if (!QDir().mkpath(apps) || !scaled.save(target, "PNG")) {
            std::fprintf(stderr, "icon_sizes: cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
