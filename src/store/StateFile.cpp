#include "store/StateFile.h"

#include "store/RecordTable.h"

namespace horodial {

StateFile::StateFile(QString folder) : m_folder(std::move(folder)) {}

QString StateFile::path() const {
    return dataFilePath(m_folder, fileName());
}

StoreResult<StateFile::State> StateFile::read() const {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    State s;
    for (auto [field, target] :
         {std::pair{Start, &s.start}, std::pair{End, &s.end}, std::pair{Duration, &s.duration},
          std::pair{Minutes, &s.minutes}, std::pair{Hours, &s.hours}}) {
        auto v = readStoredValue(f, field);
        if (!v.ok()) {
            return v.error();
        }
        *target = v.value();
    }
    auto tail = f.read(Plan, Mark - Plan + 2);
    if (!tail.ok()) {
        return tail.error();
    }
    s.plan = tail.value().int16At(Plan);
    s.mark = tail.value().int16At(Mark);
    return s;
}

StoreError StateFile::write(const std::vector<Write>& writes) {
    RecordFile f;
    if (auto e = f.open(path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    // The whole record is put together from what the file holds (the bytes
    // between the fields stay as they are) and written with one write, so that
    // a crash leaves either the old record or the new one, never half of each.
    QByteArray record(kRecordSize, '\0');
    if (auto read = f.readInto(1, record.data(), kRecordSize); !read.ok()) {
        return read.error();
    }
    for (const Write& w : writes) {
        const QByteArray data = (w.field == Plan || w.field == Mark)
                                    ? bytes::int16(w.value.toInteger())
                                    : w.value.encode();
        const int room = w.field == Mark ? 2 : 20;
        if (data.size() > room) {
            return StoreError{StoreError::Overflow,
                              QStringLiteral("%1 : valeur trop longue").arg(fileName())};
        }
        record.replace(w.field - 1, data.size(), data);
    }
    UndoLog undo;
    if (auto e = undo.write(f, 1, record)) {
        return undo.undo(e);
    }
    if (auto e = f.sync()) {
        return undo.undo(e);
    }
    return {};
}

StoreError StateFile::writeInteger(Field field, qint16 value) {
    return write({{field, StoredValue::integer(value)}});
}

StoreError StateFile::ensureExists() const {
    RecordFile f;
    return f.open(path(), RecordFile::Mode::ReadWrite);
}

} // namespace horodial
