#include "platform/ProgramStyle.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

namespace horodial {

namespace {

// The toolkit's pictures of the menu bar's extension button (shown when the
// menus do not fit), at each size it has. An empty icon when one cannot be
// read, so that the style's own is used instead.
QIcon pngIcon(const QString& prefix, std::initializer_list<int> sizes) {
    QIcon icon;
    for (const int size : sizes) {
        QImageReader reader(prefix + QString::number(size) + QStringLiteral(".png"),
                            QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            return QIcon();
        }
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    // The toolkit's own styles take these pictures from its common style, in
    // every icon theme; another style's own pictures are left to it.
    const QString base = baseStyle()->name();
    const bool common = base.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
                        base.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
    if (which == SP_ToolBarHorizontalExtensionButton && common) {
        const bool rtl = option != nullptr ? option->direction == Qt::RightToLeft
                                           : QGuiApplication::isRightToLeft();
        const QIcon icon = pngIcon(
            rtl ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-")
                : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-"),
            {8, 16, 32});
        if (!icon.isNull()) {
            return icon;
        }
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

} // namespace horodial
