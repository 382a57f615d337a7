// The entry point of the program's printing module: the printer and its
// libraries are loaded when the user prints, never at the start of the window.
#include "platform/QtLinePrinter.h"

extern "C" __attribute__((visibility("default"))) horodial::LinePrinter*
horodial_print_default_printer(const QString* pdfFolder, const QDateTime* now) {
    return horodial::QtLinePrinter::forDefaultPrinter(*pdfFolder, *now).release();
}
