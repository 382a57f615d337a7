#pragma once

#include "store/RecordFile.h"

#include <QString>
#include <QTime>

namespace horodial {

// A self-describing value at a fixed position: a 16-bit type tag, then the payload.
// Tag 0 empty; 2 a 16-bit Integer; 7 a date/time double counting days since
// 30 December 1899 (a time of day alone has day part 0); 8 a text (16-bit length,
// then the Windows-1252 characters).
class StoredValue {
  public:
    enum Tag : qint16 { Empty = 0, Integer = 2, Date = 7, Text = 8 };

    StoredValue() = default;
    static StoredValue integer(qint16 v);
    static StoredValue dateTime(double days);
    static StoredValue timeOfDay(const QTime& t);
    static StoredValue text(const QString& s);

    Tag tag() const { return m_tag; }
    bool isEmpty() const { return m_tag == Empty; }
    qint16 toInteger() const { return m_int; }
    double toDouble() const { return m_double; }
    const QString& toText() const { return m_text; }

    // Empty and the Integer 0 both count as zero (an end time never written).
    bool equalsZero() const;
    // The value as a whole number: an Integer, a number held by a text, 0 otherwise.
    int toInt() const;
    // A date/time's time of day as hh:mm:ss; an Integer or text as its text.
    QString toTimeText() const;
    QTime toTime() const;

    QByteArray encode() const;
    // Reads a value at pos. An unknown tag, or a text whose length runs past the
    // end of the bytes read, reads as empty.
    static StoredValue decode(const ByteView& view, qint64 pos);
    // Largest encoded size that decode may look at (tag, length, longest text).
    static constexpr int kMaxTextLength = 4096;

    bool operator==(const StoredValue& other) const = default;

  private:
    Tag m_tag = Empty;
    qint16 m_int = 0;
    double m_double = 0;
    QString m_text;
};

} // namespace horodial

namespace horodial {
// Reads the stored value at pos of an open file.
StoreResult<StoredValue> readStoredValue(const RecordFile& file, qint64 pos);
} // namespace horodial
