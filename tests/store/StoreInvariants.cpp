/*
 * Checks the store's binary data files for records that are whole and consistent, and collects
 * each problem as a text line instead of stopping at the first one. Each checker reads
 * little-endian fields at 1-based byte positions through at(), which gives zero past the end of
 * the data. As a result, a missing or short file reads as holding no records. readDataFiles and
 * writeDataFiles take and restore a snapshot of the same fixed file set. storeInvariantFaults runs
 * every checker over one snapshot.
 */
#include "StoreInvariants.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QtEndian>

#include <cmath>

namespace horodial::test {

namespace {

// Both reading and restoring use this list. A restore can therefore delete a file that was absent
// when the snapshot was taken.
const QStringList& dataFileNames() {
    static const QStringList names = {
        QStringLiteral("tarcom.don"),       QStringLiteral("fai.don"),
        QStringLiteral("fai2.don"),         QStringLiteral("fai3.don"),
        QStringLiteral("assoc.don"),        QStringLiteral("temp.don"),
        QStringLiteral("forfaits.journal"), QStringLiteral("volumes.don"),
    };
    return names;
}

// A little-endian value at a 1-based position; 0 past the end.
template <class T> T at(const QByteArray& bytes, qint64 pos) {
    // The value must fit whole. For example, a qint16 at position 1 reads bytes 0 and 1, and needs
    // at least 2 bytes. A missing file therefore gives a count of 0.
    if (pos < 1 || pos - 1 + qint64(sizeof(T)) > bytes.size()) {
        return T{};
    }
    return qFromLittleEndian<T>(bytes.constData() + pos - 1);
}

quint8 byteAt(const QByteArray& bytes, qint64 pos) {
    return at<quint8>(bytes, pos);
}

// True when a slot of the given size, starting at the 1-based position, ends within the data.
bool wholeSlot(const QByteArray& bytes, qint64 pos, qint64 size) {
    return pos - 1 + size <= bytes.size();
}

// tarcom.don begins with a qint16 count. Record n is 15 bytes long at position 15·n. It holds a
// float number that must round to n, a day byte at +7 (1 to 31), a month byte at +8 (1 to 12), and
// a flag at +13 that must be 0 or 1.
void checkLog(const QByteArray& log, QStringList& faults) {
    const int count = at<qint16>(log, 1);
    if (count < 0) {
        faults << QStringLiteral("tarcom.don: count %1").arg(count);
        return;
    }
    for (int n = 1; n <= count; ++n) {
        // For example, n = 2 starts at 1-based position 30.
        const qint64 pos = 15LL * n;
        if (!wholeSlot(log, pos, 15)) {
            faults << QStringLiteral("tarcom.don: counted slot %1 past the end").arg(n);
            // The first slot that runs past the end also puts every later slot past it, so
            // checking stops here.
            return;
        }
        const float numero = at<float>(log, pos);
        const quint8 jour = byteAt(log, pos + 7);
        const quint8 mois = byteAt(log, pos + 8);
        const quint8 supprime = byteAt(log, pos + 13);
        if (!std::isfinite(numero) || std::lround(numero) != n || jour < 1 || jour > 31 ||
            mois < 1 || mois > 12 || supprime > 1) {
            faults << QStringLiteral("tarcom.don: slot %1 holds no whole record (%2)")
                          .arg(n)
                          .arg(QString::fromLatin1(log.mid(pos - 1, 15).toHex(' ')));
        }
    }
}

// Checks the plan files; returns the live plans' numbers.
QSet<int> checkPlans(const QByteArray& fai, const QByteArray& fai2, const QByteArray& fai3,
                     QStringList& faults) {
    QSet<int> live;
    // fai.don keeps 20-byte plan records at 20·n. The record's first byte must equal n, the 15
    // bytes after it must not be blank, and the byte at +16 must be at most 4.
    const int count = at<qint16>(fai, 1);
    if (count < 0 || count > 255) {
        faults << QStringLiteral("fai.don: count %1").arg(count);
        return live;
    }
    for (int n = 1; n <= count; ++n) {
        const qint64 pos = 20LL * n;
        if (!wholeSlot(fai, pos, 20) || byteAt(fai, pos) != n ||
            fai.mid(pos, 15).trimmed().isEmpty() || byteAt(fai, pos + 16) > 4) {
            faults << QStringLiteral("fai.don: plan %1 has no whole plan record").arg(n);
        }
        // fai2.don keeps one 10-byte slot per plan: a qint16 tag of 2, then the reset day (1 to
        // 31).
        const qint16 tag = at<qint16>(fai2, 10LL * n);
        const qint16 day = at<qint16>(fai2, 10LL * n + 2);
        if (tag != 2 || day < 1 || day > 31) {
            faults << QStringLiteral("fai2.don: plan %1 has no reset day").arg(n);
        }
        // fai3.don keeps 16-byte slots at 16·n. A plan is live only when the slot is whole, its
        // float state is 1 or 2, both qint16 fields at +4 and +14 are 0 or 100, and the state is
        // 2.
        const qint64 spos = 16LL * n;
        const float etat = at<float>(fai3, spos);
        const qint16 arrondi = at<qint16>(fai3, spos + 4);
        const qint16 ajout35 = at<qint16>(fai3, spos + 14);
        if (!wholeSlot(fai3, spos, 16) || (etat != 1.0f && etat != 2.0f) ||
            (arrondi != 0 && arrondi != 100) || (ajout35 != 0 && ajout35 != 100)) {
            faults << QStringLiteral("fai3.don: plan %1 has no settings").arg(n);
        } else if (etat == 2.0f) {
            live.insert(n);
        }
    }
    // The first plan names itself the default before it is counted.
    const int faidef = at<qint16>(fai3, 1);
    if (faidef != 0 && !live.contains(faidef) && !(count == 0 && faidef == 1)) {
        faults << QStringLiteral("fai3.don: the default plan %1 is not a live plan").arg(faidef);
    }
    return live;
}

void checkAssocs(const QByteArray& assoc, QStringList& faults) {
    // assoc.don keeps a qint16 count at byte 1 and a blocking flag at byte 5 that must be 0 or 1.
    // Records are 27 bytes at 27·i: a 25-byte name, trimmed of spaces, then a qint16 plan number
    // (1 to 255).
    const int count = at<qint16>(assoc, 1);
    if (count < 0) {
        faults << QStringLiteral("assoc.don: count %1").arg(count);
        return;
    }
    const qint16 blocked = at<qint16>(assoc, 5);
    if (blocked != 0 && blocked != 1) {
        faults << QStringLiteral("assoc.don: blocking %1").arg(blocked);
    }
    QSet<QByteArray> names;
    QSet<int> plans;
    for (int i = 1; i <= count; ++i) {
        const qint64 pos = 27LL * i;
        const QByteArray name = assoc.mid(pos - 1, 25).trimmed();
        const int plan = at<qint16>(assoc, pos + 25);
        if (!wholeSlot(assoc, pos, 27) || name.isEmpty() || plan < 1 || plan > 255) {
            faults << QStringLiteral("assoc.don: record %1 is blank").arg(i);
            // A blank record is skipped, so it never counts as a duplicate of a later record.
            continue;
        }
        // No two whole records may share a name or a plan number.
        if (names.contains(name) || plans.contains(plan)) {
            faults << QStringLiteral("assoc.don: record %1 (%2, plan %3) is there twice")
                          .arg(i)
                          .arg(QString::fromLatin1(name))
                          .arg(plan);
        }
        names.insert(name);
        plans.insert(plan);
    }
}

void checkState(const QByteArray& state, QStringList& faults) {
    // temp.don holds five values, 20 bytes apart, starting at position 5. Tags 0, 2 and 7 pass as
    // they are. Tag 8 is a text whose qint16 length at +2 must be non-negative and must keep the
    // text within the file. For example, a tag at 5 with length 4 needs a size of at least 12.
    for (qint64 pos : {5, 25, 45, 65, 85}) {
        const qint16 tag = at<qint16>(state, pos);
        const bool textFits = tag == 8 && at<qint16>(state, pos + 2) >= 0 &&
                              pos + 3 + at<qint16>(state, pos + 2) <= state.size();
        if (tag != 0 && tag != 2 && tag != 7 && !textFits) {
            faults << QStringLiteral("temp.don: value at %1 is not whole").arg(pos);
        }
    }
}

} // namespace

// A file that cannot be opened is left out of the map. Later checks then read it as empty.
FolderBytes readDataFiles(const QString& folder) {
    FolderBytes files;
    for (const QString& name : dataFileNames()) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly)) {
            files.insert(name, f.readAll());
        }
    }
    return files;
}

// A name missing from the map deletes the file. A write that fails or is short aborts the run, so
// a folder is never left half restored.
void writeDataFiles(const QString& folder, const FolderBytes& files) {
    for (const QString& name : dataFileNames()) {
        const QString path = QDir(folder).filePath(name);
        if (!files.contains(name)) {
            QFile::remove(path);
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(files.value(name)) != files.value(name).size()) {
            qFatal("cannot restore %s", qPrintable(path));
        }
    }
}

// Each count is the qint16 at byte 1 of its file, and is 0 when the file is absent.
StoreCounts readCounts(const FolderBytes& files) {
    StoreCounts c;
    c.log = at<qint16>(files.value(QStringLiteral("tarcom.don")), 1);
    c.plans = at<qint16>(files.value(QStringLiteral("fai.don")), 1);
    c.assocs = at<qint16>(files.value(QStringLiteral("assoc.don")), 1);
    return c;
}

// from is a 0-based offset. The checksum is Qt's ISO 3309 CRC.
quint16 crc16(const QByteArray& bytes, qint64 from, qint64 size) {
    return qChecksum(QByteArrayView(bytes.constData() + from, size), Qt::ChecksumIso3309);
}

// volumes.don: no file, a header of zeros (its first write cut short) or a sound
// header; every counted entry all zeros or numbered for its slot with its CRC.
void checkVolumes(const QByteArray& v, QStringList& faults) {
    // An empty file, or one whose first bytes (up to 16) are all zero, passes without any entry
    // checks.
    if (v.isEmpty() || v.left(16).count('\0') == std::min<qsizetype>(16, v.size())) {
        return;
    }
    // The 16-byte header holds "HVOL", a quint16 equal to 1 at byte 5, and the entry size of 36 at
    // byte 7. It also holds the quint32 entry count at byte 9 and, at byte 13, the CRC of the
    // first 12 bytes.
    if (v.size() < 16 || !v.startsWith("HVOL") || at<quint16>(v, 5) != 1 ||
        at<quint16>(v, 7) != 36 || at<quint16>(v, 13) != crc16(v, 0, 12)) {
        faults << QStringLiteral("volumes.don: header %1")
                      .arg(QString::fromLatin1(v.left(16).toHex(' ')));
        return;
    }
    const quint32 count = at<quint32>(v, 9);
    for (quint32 n = 1; n <= count; ++n) {
        // Entry n starts at position 17 + 36·(n−1). So entry 1 starts at 17 and entry 2 at 53.
        const qint64 pos = 17 + 36LL * (n - 1);
        const QByteArray entry = v.mid(pos - 1, 36);
        if (entry.size() != 36) {
            faults << QStringLiteral("volumes.don: counted entry %1 past the end").arg(n);
            return;
        }
        // An entry of all zeros passes as unwritten.
        if (entry.count('\0') == 36) {
            continue;
        }
        // A written entry starts with its own number n as a quint32. It ends with the CRC of its
        // first 32 bytes at byte 33.
        if (at<quint32>(entry, 1) != n || at<quint16>(entry, 33) != crc16(entry, 0, 32)) {
            faults << QStringLiteral("volumes.don: entry %1 is not whole").arg(n);
        }
    }
}

QStringList storeInvariantFaults(const FolderBytes& files) {
    QStringList faults;
    // A missing file reaches its checker as an empty array. The faults appear in the order of
    // these calls.
    checkLog(files.value(QStringLiteral("tarcom.don")), faults);
    checkPlans(files.value(QStringLiteral("fai.don")), files.value(QStringLiteral("fai2.don")),
               files.value(QStringLiteral("fai3.don")), faults);
    checkAssocs(files.value(QStringLiteral("assoc.don")), faults);
    checkState(files.value(QStringLiteral("temp.don")), faults);
    checkVolumes(files.value(QStringLiteral("volumes.don")), faults);
    return faults;
}

} // namespace horodial::test
