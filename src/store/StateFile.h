#pragma once

#include "store/StoreError.h"
#include "store/StoredValue.h"

#include <QString>
#include <utility>
#include <vector>

namespace horodial {

// temp.don, the state of the last connection: seven fields 20 bytes apart. The
// first five are stored values; the plan (105) and the minute mark (125) are
// plain 16-bit Integers.
class StateFile {
  public:
    static QString fileName() { return QStringLiteral("temp.don"); }

    enum Field : int {
        Start = 5,     // time of day the connection was seen coming up
        End = 25,      // Integer 0 while it runs, then the time it was seen going down
        Duration = 45, // Integer 0 while it runs, then the text hh:mm:ss
        Minutes = 65,  // elapsed minutes at the last minute debit (2-character text)
        Hours = 85,    // elapsed hours at the last minute debit
        Plan = 105,    // plan number of the running connection (Integer)
        Mark = 125,    // 1 = positions 65 to 105 were written by a timed connection
    };

    struct State {
        StoredValue start;
        StoredValue end;
        StoredValue duration;
        StoredValue minutes;
        StoredValue hours;
        qint16 plan = 0;
        qint16 mark = 0;
    };

    // One write of a stored value (or, for Plan and Mark, of an Integer).
    struct Write {
        Field field;
        StoredValue value;
    };

    explicit StateFile(QString folder);
    QString path() const;

    StoreResult<State> read() const;
    // The record's size: the last field ends at byte 126.
    static constexpr int kRecordSize = 126;

    // Puts the values into the record and writes it whole with one write, then
    // puts it on disk.
    StoreError write(const std::vector<Write>& writes);
    StoreError writeInteger(Field field, qint16 value);

    StoreError ensureExists() const;

  private:
    QString m_folder;
};

} // namespace horodial
