#pragma once

#include "store/Records.h"
#include "store/StoreError.h"

#include <QString>
#include <vector>

namespace horodial {

class ByteView;
class RecordTable;

// assoc.don: the number of associations at 1, the blocking of the association
// question at 5, and 27-byte records (entry name, plan number) at 27 x i.
class AssocFile {
  public:
    static constexpr int kMaxRecords = 32767;
    static QString fileName() { return QStringLiteral("assoc.don"); }

    struct Snapshot {
        int count = 0; // nbasso (0 for a negative stored value)
        bool blocked = false;
        std::vector<AssocRec> records; // record i at index i - 1
    };

    explicit AssocFile(QString folder);
    QString path() const;

    StoreResult<int> readCount() const;
    StoreResult<bool> readBlocked() const;
    StoreError writeBlocked(bool blocked);
    StoreResult<AssocRec> readRecord(int i) const;
    StoreResult<Snapshot> readAll() const;

    // Stores the trimmed name, cut to 25 characters, with the plan number.
    StoreError append(const QString& entryName, int plan);
    // Removes record i: the last record moves into its place, or is blanked when
    // it is the one removed; the count goes down by one.
    StoreError remove(int i);
    // Removes the records at these indices one after another, each as remove()
    // would, with the file rewritten once, whole.
    StoreError removeEach(const std::vector<int>& indices);
    // Index (1-based) of the first record whose trimmed name equals the trimmed
    // name given, or 0.
    StoreResult<int> findByName(const QString& entryName) const;
    StoreResult<int> findByPlan(int plan) const;

    StoreError ensureExists() const;

    static AssocRec decode(const ByteView& view, qint64 pos);
    static QByteArray encode(const AssocRec& rec);

  private:
    RecordTable table() const;
    QString m_folder;
};

} // namespace horodial
