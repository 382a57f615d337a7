#pragma once

#include "platform/LinePrinter.h"

#include <QDateTime>

#include <memory>
#include <string>
#include <vector>

namespace horodial {

// The printer of a printed document: the system's default printer or, where the
// system has none, a PDF in pdfFolder named after `now`. The printer lives in
// the program's printing module, loaded from `folders` on the first print. When
// it cannot be loaded, the printer returned prints nothing and its endDocument
// says why.
std::unique_ptr<LinePrinter> defaultPrinterFromModule(const QString& pdfFolder,
                                                      const QDateTime& now,
                                                      const std::vector<std::string>& folders);

} // namespace horodial
