#include "platform/ProgramIcon.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace horodial {

QIcon programIcon() {
    // Read with its format named: an icon made from a file name has the toolkit
    // load every image plugin of the system to probe the file's format, at the
    // start of every window.
    QImageReader reader(QStringLiteral(":/horodial.png"), QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

} // namespace horodial
