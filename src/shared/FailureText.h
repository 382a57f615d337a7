#pragma once

#include <QString>

namespace horodial {

// The forms in which the handlers' failure rules show a run-time error: each
// handler says which one it uses.

// The error number alone: "61".
inline QString errorNumber(int code) {
    return QString::number(code);
}

// The number, a spaced colon, then the text: "61 : le disque est plein".
inline QString errorNumberColonText(int code, const QString& text) {
    return QString::number(code) + QStringLiteral(" : ") + text;
}

// The number, a slash, then the text: "61/le disque est plein".
inline QString errorNumberSlashText(int code, const QString& text) {
    return QString::number(code) + QLatin1Char('/') + text;
}

// The number, two spaces, then the text: "61  le disque est plein".
inline QString errorNumberSpacedText(int code, const QString& text) {
    return QString::number(code) + QStringLiteral("  ") + text;
}

// "ERROR #", the number, a spaced colon, then the text: "ERROR #61 : le disque est plein".
inline QString errorHashNumberColonText(int code, const QString& text) {
    return QStringLiteral("ERROR #") + errorNumberColonText(code, text);
}

} // namespace horodial
