#include "store/PlanFiles.h"

#include "store/Cp1252.h"
#include "store/RecordTable.h"

#include <algorithm>

namespace horodial {

namespace {

constexpr qint64 faiPos(int n) {
    return qint64(FaiRec::kSize) * n;
}
constexpr qint64 fai2Pos(int n) {
    return qint64(10) * n;
}
constexpr qint64 fai3Pos(int n) {
    return qint64(Fai3Rec::kSize) * n;
}

// The stored count when the file can hold that many plans: a negative count,
// one past the last plan number or one past the records in the file is damage,
// never a count of no plans.
StoreResult<int> checkedCount(const QString& path, qint16 stored, qint64 fileSize) {
    if (stored < 0 || stored > PlanFiles::kMaxPlans ||
        (stored > 0 && fileSize < faiPos(stored) + FaiRec::kSize - 1)) {
        return StoreError{StoreError::PathFileAccess,
                          QStringLiteral("Le fichier %1 est endommagé (nombre de forfaits %2).")
                              .arg(path)
                              .arg(stored)};
    }
    return int(stored);
}

StoreError outOfRange(int n) {
    return StoreError{StoreError::BadRecordNumber,
                      QStringLiteral("Forfait n° %1 inexistant.").arg(n)};
}

} // namespace

PlanFiles::PlanFiles(QString folder) : m_folder(std::move(folder)) {}

QString PlanFiles::faiPath() const {
    return dataFilePath(m_folder, faiName());
}
QString PlanFiles::fai2Path() const {
    return dataFilePath(m_folder, fai2Name());
}
QString PlanFiles::fai3Path() const {
    return dataFilePath(m_folder, fai3Name());
}

FaiRec PlanFiles::decodePlan(const ByteView& v, qint64 pos) {
    FaiRec r;
    r.num = v.byteAt(pos);
    r.nom = v.textAt(pos + 1, FaiRec::kNameLength);
    r.tarif = v.byteAt(pos + 16);
    r.heures = v.byteAt(pos + 17);
    r.actif = v.int16At(pos + 18);
    return r;
}

QByteArray PlanFiles::encodePlan(const FaiRec& r) {
    QByteArray out;
    out.append(static_cast<char>(r.num));
    out += cp1252::encodeFixed(r.nom, FaiRec::kNameLength);
    out.append(static_cast<char>(r.tarif));
    out.append(static_cast<char>(r.heures));
    out += bytes::int16(r.actif);
    return out;
}

Fai3Rec PlanFiles::decodeSettings(const ByteView& v, qint64 pos) {
    Fai3Rec r;
    r.etat = v.singleAt(pos);
    r.arrondi = v.int16At(pos + 4);
    for (int i = 0; i < 8; ++i) {
        r.libre[static_cast<std::size_t>(i)] = v.byteAt(pos + 6 + i);
    }
    r.ajout35 = v.int16At(pos + 14);
    return r;
}

QByteArray PlanFiles::encodeSettings(const Fai3Rec& r) {
    QByteArray out = bytes::single(r.etat);
    out += bytes::int16(r.arrondi);
    for (quint8 b : r.libre) {
        out.append(static_cast<char>(b));
    }
    out += bytes::int16(r.ajout35);
    return out;
}

StoreResult<int> PlanFiles::readCount() const {
    RecordTable fai(faiPath(), FaiRec::kSize);
    if (auto e = fai.open(RecordFile::Mode::ReadOnly)) {
        return e;
    }
    return countOf(fai);
}

StoreResult<int> PlanFiles::countOf(const RecordTable& fai) {
    auto stored = fai.readCount();
    if (!stored.ok()) {
        return stored.error();
    }
    auto size = fai.file().length();
    if (!size.ok()) {
        return size.error();
    }
    return checkedCount(fai.file().path(), stored.value(), size.value());
}

StoreResult<FaiRec> PlanFiles::readPlan(int n) const {
    if (n < 1 || n > kMaxPlans) {
        return outOfRange(n);
    }
    RecordFile f;
    if (auto e = f.open(faiPath(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto v = f.read(faiPos(n), FaiRec::kSize);
    if (!v.ok()) {
        return v.error();
    }
    return decodePlan(v.value(), faiPos(n));
}

StoreResult<Fai3Rec> PlanFiles::readSettings(int n) const {
    if (n < 1 || n > kMaxPlans) {
        return outOfRange(n);
    }
    RecordFile f;
    if (auto e = f.open(fai3Path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto v = f.read(fai3Pos(n), Fai3Rec::kSize);
    if (!v.ok()) {
        return v.error();
    }
    return decodeSettings(v.value(), fai3Pos(n));
}

StoreResult<StoredValue> PlanFiles::readResetDay(int n) const {
    if (n < 1 || n > kMaxPlans) {
        return outOfRange(n);
    }
    RecordFile f;
    if (auto e = f.open(fai2Path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    return readStoredValue(f, fai2Pos(n));
}

StoreResult<int> PlanFiles::readDefault() const {
    auto v = readInt16At(fai3Path(), 1);
    if (!v.ok()) {
        return v.error();
    }
    return int(v.value());
}

StoreError PlanFiles::writeDefault(int n) {
    return writeInt16At(fai3Path(), 1, static_cast<qint16>(n));
}

FaiRec PlanFiles::planRecord(int n, const PlanInput& in) {
    FaiRec rec;
    rec.num = static_cast<quint8>(n);
    rec.nom = in.name;
    rec.tarif = static_cast<quint8>(in.tarif);
    rec.heures = 0;
    rec.actif = 0;
    if (in.tarif == 1) {
        rec.heures = static_cast<quint8>(std::clamp(in.heures, 0, 255));
        rec.actif = in.active ? -1 : 0;
    }
    return rec;
}

QByteArray PlanFiles::resetDayCell(const PlanInput& in) {
    return StoredValue::integer(static_cast<qint16>(in.resetDay)).encode();
}

StoreResult<int> PlanFiles::create(const PlanInput& input) {
    RecordTable fai(faiPath(), FaiRec::kSize);
    RecordFile fai2;
    RecordTable fai3(fai3Path(), Fai3Rec::kSize);
    if (auto e = fai.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    if (auto e = fai2.open(fai2Path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    if (auto e = fai3.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto stored = countOf(fai);
    if (!stored.ok()) {
        return stored.error();
    }
    const int count = stored.value();
    if (count >= kMaxPlans) {
        return StoreError{
            StoreError::Overflow,
            QStringLiteral("Nombre maximum de forfaits atteint (%1).").arg(kMaxPlans)};
    }
    const int n = count + 1;
    Fai3Rec settings;
    settings.etat = Fai3Rec::kLive;
    settings.arrondi = input.arrondi ? 100 : 0;
    settings.ajout35 = input.ajout35 ? 100 : 0;
    // The reset day and the settings go to disk with the plan record, all before
    // the count: a plan is counted only once its three records are whole.
    return fai.append(count, encodePlan(planRecord(n, input)), [&](UndoLog& undo, int) {
        if (auto e = undo.writeSynced(fai2, fai2Pos(n), resetDayCell(input))) {
            return e;
        }
        if (n == 1) {
            // The first plan ever created becomes the default plan.
            if (auto e = undo.write(fai3.file(), 1, bytes::int16(1))) {
                return e;
            }
        }
        return fai3.writeRecord(undo, n, encodeSettings(settings));
    });
}

StoreError PlanFiles::update(int n, const PlanInput& input) {
    RecordTable fai(faiPath(), FaiRec::kSize);
    RecordFile fai2;
    RecordTable fai3(fai3Path(), Fai3Rec::kSize);
    if (auto e = fai.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    if (auto e = fai2.open(fai2Path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    if (auto e = fai3.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto count = countOf(fai);
    if (!count.ok()) {
        return count.error();
    }
    if (n < 1 || n > count.value()) {
        return outOfRange(n);
    }
    auto old = fai3.readRecord(n);
    if (!old.ok()) {
        return old.error();
    }
    Fai3Rec settings = decodeSettings(old.value(), fai3Pos(n));
    settings.etat = Fai3Rec::kLive;
    settings.arrondi = input.arrondi ? 100 : 0;
    settings.ajout35 = input.ajout35 ? 100 : 0;
    // The plan record, its reset day, then its settings; when one of them cannot
    // be written, those already written are put back as they were read.
    UndoLog undo;
    if (auto e = fai.writeRecord(undo, n, encodePlan(planRecord(n, input)))) {
        return undo.undo(e);
    }
    if (auto e = undo.writeSynced(fai2, fai2Pos(n), resetDayCell(input))) {
        return undo.undo(e);
    }
    if (auto e = fai3.writeRecord(undo, n, encodeSettings(settings))) {
        return undo.undo(e);
    }
    return {};
}

StoreError PlanFiles::remove(int n, bool wasDefault, const QList<int>& listedPlans) {
    auto count = readCount();
    if (!count.ok()) {
        return count.error();
    }
    if (n < 1 || n > count.value()) {
        return outOfRange(n);
    }
    RecordTable fai3(fai3Path(), Fai3Rec::kSize);
    if (auto e = fai3.open(RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto old = fai3.readRecord(n);
    if (!old.ok()) {
        return old.error();
    }
    Fai3Rec settings = decodeSettings(old.value(), fai3Pos(n));
    settings.etat = Fai3Rec::kDeleted;
    UndoLog undo;
    if (wasDefault) {
        // The default moves first: a plan that is deleted never stays the default,
        // even when the program is stopped before the plan is marked.
        int next = 0;
        if (listedPlans.size() == 2) {
            next = listedPlans.at(0) == n ? listedPlans.at(1) : listedPlans.at(0);
        }
        if (auto e = undo.writeSynced(fai3.file(), 1, bytes::int16(static_cast<qint16>(next)))) {
            return undo.undo(e);
        }
    }
    if (auto e = fai3.writeRecord(undo, n, encodeSettings(settings))) {
        return undo.undo(e);
    }
    return {};
}

StoreError PlanFiles::repairResetDays() {
    auto all = readAll();
    if (!all.ok()) {
        return all.error();
    }
    RecordFile fai2;
    UndoLog undo;
    bool opened = false;
    for (const Plan& p : all.value().plans) {
        if (!p.live() || !p.resetDay.isEmpty()) {
            continue;
        }
        if (!opened) {
            if (auto e = fai2.open(fai2Path(), RecordFile::Mode::ReadWrite)) {
                return e;
            }
            opened = true;
        }
        if (auto e = undo.write(fai2, fai2Pos(p.n), StoredValue::integer(1).encode())) {
            return undo.undo(e);
        }
    }
    if (auto e = fai2.sync()) {
        return undo.undo(e);
    }
    return {};
}

StoreResult<PlanFiles::Snapshot> PlanFiles::readAll() const {
    RecordFile fai, fai2, fai3;
    if (auto e = fai.open(faiPath(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    if (auto e = fai2.open(fai2Path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    if (auto e = fai3.open(fai3Path(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    auto faiBytes = fai.readPrefix(faiPos(kMaxPlans + 1));
    if (!faiBytes.ok()) {
        return faiBytes.error();
    }
    // A reset-day cell is 10 bytes; a text value in it may run a little further.
    auto fai2Bytes = fai2.readPrefix(fai2Pos(kMaxPlans + 1) + 4 + StoredValue::kMaxTextLength);
    if (!fai2Bytes.ok()) {
        return fai2Bytes.error();
    }
    auto fai3Bytes = fai3.readPrefix(fai3Pos(kMaxPlans + 1));
    if (!fai3Bytes.ok()) {
        return fai3Bytes.error();
    }
    auto count =
        checkedCount(faiPath(), faiBytes.value().int16At(1), faiBytes.value().bytes().size());
    if (!count.ok()) {
        return count.error();
    }
    Snapshot s;
    s.count = count.value();
    const int faidef = fai3Bytes.value().int16At(1);
    s.faidef = (faidef >= 1 && faidef <= s.count) ? faidef : 0;
    s.plans.reserve(static_cast<std::size_t>(s.count));
    for (int n = 1; n <= s.count; ++n) {
        Plan p;
        p.n = n;
        p.rec = decodePlan(faiBytes.value(), faiPos(n));
        p.settings = decodeSettings(fai3Bytes.value(), fai3Pos(n));
        p.resetDay = StoredValue::decode(fai2Bytes.value(), fai2Pos(n));
        s.plans.push_back(std::move(p));
    }
    return s;
}

StoreError PlanFiles::ensureExist() const {
    for (const QString& path : {faiPath(), fai2Path(), fai3Path()}) {
        RecordFile f;
        if (auto e = f.open(path, RecordFile::Mode::ReadWrite)) {
            return e;
        }
    }
    return {};
}

} // namespace horodial
