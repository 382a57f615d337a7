/*
 * Builds, converts and serializes tagged values: the factory functions set the tag and one payload
 * field, the conversions read them back with fallbacks to zero, midnight or an empty text, and
 * encode and decode map a value to and from its tag-then-payload bytes. readStoredValue reads a
 * value straight from an open RecordFile in two reads: a fixed 12-byte head, then, only for a
 * text, the tag, length and as many characters as the length names.
 */
#include "store/StoredValue.h"

#include "store/Cp1252.h"

#include <cmath>

namespace horodial {

StoredValue StoredValue::integer(qint16 v) {
    StoredValue s;
    s.m_tag = Integer;
    s.m_int = v;
    return s;
}

StoredValue StoredValue::dateTime(double days) {
    StoredValue s;
    s.m_tag = Date;
    s.m_double = days;
    return s;
}

StoredValue StoredValue::timeOfDay(const QTime& t) {
    // The integer division drops the milliseconds before the seconds become a fraction of a day,
    // e.g. 12:00:00.750 gives 43200 / 86400 = 0.5.
    return dateTime(t.msecsSinceStartOfDay() / 1000 / 86400.0);
}

StoredValue StoredValue::text(const QString& v) {
    StoredValue s;
    s.m_tag = Text;
    s.m_text = v;
    return s;
}

// A text never equals zero, even the text "0".
bool StoredValue::equalsZero() const {
    switch (m_tag) {
    case Empty:
        return true;
    case Integer:
        return m_int == 0;
    case Date:
        return m_double == 0.0;
    case Text:
        return false;
    }
    return false;
}

int StoredValue::toInt() const {
    switch (m_tag) {
    case Integer:
        return m_int;
    case Text: {
        bool ok = false;
        const int v = m_text.trimmed().toInt(&ok);
        return ok ? v : 0;
    }
    case Date:
        // The 1e9 bound keeps the cast inside int; the cast truncates toward zero, so 2.7 gives 2
        // and -2.7 gives -2.
        return std::isfinite(m_double) && std::fabs(m_double) < 1e9 ? static_cast<int>(m_double)
                                                                    : 0;
    case Empty:
        break;
    }
    return 0;
}

QTime StoredValue::toTime() const {
    if (m_tag != Date || !std::isfinite(m_double) || std::fabs(m_double) > 1e7) {
        return QTime(0, 0, 0);
    }
    // The time of day is the fraction's distance from the day, whatever the sign.
    const double fraction = std::fabs(m_double - std::trunc(m_double));
    // For example, -1.25 has fraction 0.25, which is 21600 seconds, 06:00:00.
    long seconds = std::lround(fraction * 86400.0);
    // A fraction just under 1 rounds to 86400 seconds, the next day, so it wraps to midnight.
    if (seconds >= 86400) {
        seconds = 0;
    }
    return QTime(0, 0, 0).addSecs(static_cast<int>(seconds));
}

QString StoredValue::toTimeText() const {
    switch (m_tag) {
    case Date:
        return toTime().toString(QStringLiteral("HH:mm:ss"));
    case Integer:
        return QString::number(m_int);
    case Text:
        return m_text;
    case Empty:
        break;
    }
    return QString();
}

QByteArray StoredValue::encode() const {
    QByteArray out = bytes::int16(m_tag);
    switch (m_tag) {
    case Integer:
        out += bytes::int16(m_int);
        break;
    case Date:
        out += bytes::float64(m_double);
        break;
    case Text: {
        QByteArray chars = cp1252::encode(m_text);
        // Longer texts lose their bytes past 4096, so the length field holds a value decode
        // accepts.
        if (chars.size() > kMaxTextLength) {
            chars.truncate(kMaxTextLength);
        }
        out += bytes::int16(static_cast<qint16>(chars.size()));
        out += chars;
        break;
    }
    case Empty:
        break;
    }
    return out;
}

StoredValue StoredValue::decode(const ByteView& view, qint64 pos) {
    switch (view.int16At(pos)) {
    case Integer:
        return integer(view.int16At(pos + 2));
    case Date:
        return dateTime(view.doubleAt(pos + 2));
    case Text: {
        const qint16 length = view.int16At(pos + 2);
        // A negative or oversized length, or one past the bytes the view holds, reads as empty
        // rather than beyond the buffer.
        if (length < 0 || length > kMaxTextLength || view.available(pos + 4) < length) {
            return {};
        }
        return text(view.textAt(pos + 4, length));
    }
    default:
        return {};
    }
}

} // namespace horodial

namespace horodial {

StoreResult<StoredValue> readStoredValue(const RecordFile& file, qint64 pos) {
    // The fixed part first: the tag and up to 8 bytes of payload.
    auto head = file.read(pos, 12);
    if (!head.ok()) {
        return head.error();
    }
    const ByteView& view = head.value();
    // The view is indexed by file position, so pos addresses the head just read.
    if (view.int16At(pos) != StoredValue::Text) {
        return StoredValue::decode(view, pos);
    }
    const qint16 length = view.int16At(pos + 2);
    // The characters start at 1-based position pos + 4. For example, a 20-byte file and pos 5
    // leave 12 bytes, positions 9 to 20.
    const qint64 inFile = file.size() - (pos + 4 - 1);
    // A bad length reads as empty without a second read.
    if (length < 0 || length > StoredValue::kMaxTextLength || inFile < length) {
        return StoredValue();
    }
    auto whole = file.read(pos, 4 + length);
    if (!whole.ok()) {
        return whole.error();
    }
    return StoredValue::decode(whole.value(), pos);
}

} // namespace horodial
