#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace horodial {

// Writes a whole file, or nothing: the bytes go beside it and are renamed over
// it once all are on disk, so that a failure leaves the file as it was. On
// failure, the reason in the user's language.
std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace horodial
