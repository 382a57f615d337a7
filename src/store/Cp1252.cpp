#include "store/Cp1252.h"

#include <array>

namespace horodial::cp1252 {

namespace {

// Bytes 0x80..0x9F; 0 marks the five bytes that have no character.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns the byte for a UTF-16 code unit, or -1.
int byteFor(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    if (c >= 0x80 && c <= 0x9F && kHigh[c - 0x80] == 0) {
        return c; // the undefined bytes come back as they were read
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

} // namespace

QString decode(const char* data, qsizetype size) {
    if (size <= 0) {
        return {};
    }
    // One character a byte, written in place.
    QString out(size, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t c = kHigh[b - 0x80];
            // Undefined bytes map to the C1 control of the same value, as Windows does.
            to[i] = c != 0 ? c : char16_t(b);
        } else {
            to[i] = char16_t(b);
        }
    }
    return out;
}

QByteArray encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // one replacement for the whole pair
            out.append('?');
            continue;
        }
        const int b = byteFor(c.unicode());
        out.append(b >= 0 ? static_cast<char>(b) : '?');
    }
    return out;
}

QByteArray encodeFixed(const QString& text, int width) {
    QByteArray out = encode(text);
    if (out.size() > width) {
        out.truncate(width);
    } else {
        out.append(QByteArray(width - out.size(), ' '));
    }
    return out;
}

bool representable(const QString& text) {
    for (const QChar c : text) {
        if (byteFor(c.unicode()) < 0) {
            return false;
        }
    }
    return true;
}

} // namespace horodial::cp1252
