#pragma once

#include "store/StoreError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace horodial {

// forfaits.journal, beside the plan files: what a change of fai.don, fai2.don and
// fai3.don is about to replace, put on disk before the first of them is touched
// and removed once all of them are. A change cut short (the program killed, a
// disk failing between two files) is put back whole from it at the next start.
// Little-endian:
//
//   0  4  "HFOR"
//   4  2  version, 1
//   6  2  number of ranges k
//   8  4  length of the journal in bytes, this header and the checksum included
//  12 24  sizes of fai.don, fai2.don and fai3.don before the change, 8 bytes each
//  36  …  k ranges, each: 1 byte the file (1 fai.don, 2 fai2.don, 3 fai3.don),
//         4 bytes the 1-based position, 2 bytes the length L, then the L bytes
//         the file held there (those inside its size before the change)
//  end 2  CRC-16 (ISO 3309) of every byte before it
//
// A journal that is short or fails its mark, version, length, checksum or ranges
// was cut while it was being written: no plan file had been touched yet.
class PlanJournal {
  public:
    static QString fileName() { return QStringLiteral("forfaits.journal"); }

    enum File : quint8 { Fai = 1, Fai2 = 2, Fai3 = 3 };
    static constexpr int kFiles = 3;

    // Bytes of one plan file as they were before the change.
    struct Range {
        File file = Fai;
        qint64 pos = 1;
        QByteArray old;
        bool operator==(const Range&) const = default;
    };

    struct Contents {
        std::array<qint64, kFiles> oldSizes{}; // by File - 1
        std::vector<Range> ranges;

        qint64 oldSize(File file) const { return oldSizes[static_cast<std::size_t>(file - 1)]; }
        // The bytes of file before the change, given what it holds now (or the
        // first bytes of it).
        QByteArray before(File file, QByteArray now) const;
        bool operator==(const Contents&) const = default;
    };

    // What a start finds: no journal, one that checks out, or one that does not.
    struct Leftover {
        bool found = false;
        std::optional<Contents> contents;
    };

    explicit PlanJournal(QString folder);
    QString path() const;

    StoreResult<Leftover> read() const;
    // Writes the journal whole and puts it on disk, its folder entry too.
    StoreError write(const Contents& contents) const;
    // Removes the journal and puts the removal on disk; nothing to do when there
    // is none.
    StoreError remove() const;

    static QByteArray encode(const Contents& contents);
    static std::optional<Contents> decode(const QByteArray& bytes);

  private:
    QString m_folder;
};

} // namespace horodial
