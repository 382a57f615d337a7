#pragma once

#include <QByteArray>
#include <QString>

namespace horodial::cp1252 {

// Texts in the data files are single-byte Windows-1252.
QString decode(const char* data, qsizetype size);
inline QString decode(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

// Characters that Windows-1252 cannot hold become '?', one byte for each
// character (a character outside the Basic Multilingual Plane counts as one).
QByteArray encode(const QString& text);

// Encodes, then cuts or pads with spaces to exactly width bytes.
QByteArray encodeFixed(const QString& text, int width);

// True when every character of the text has a Windows-1252 byte.
bool representable(const QString& text);

} // namespace horodial::cp1252
