#include "platform/ProgramIcon.h"

#include "platform/ProgramIconPixels.h"

#include <QImage>
#include <QPixmap>

namespace horodial {

QIcon programIcon() {
    // The pixels are in memory, made from the PNG at build time: decoding it
    // here would take the image readers' start-up cost on the way to the first
    // window.
    const QImage picture(reinterpret_cast<const uchar*>(program_icon::kPixels),
                         program_icon::kWidth, program_icon::kHeight, program_icon::kWidth * 4,
                         QImage::Format_ARGB32_Premultiplied);
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace horodial
