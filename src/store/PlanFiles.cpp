#include "store/PlanFiles.h"

#include "store/Cp1252.h"
#include "store/RecordFile.h"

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

int clampCount(qint16 stored) {
    return std::clamp<int>(stored, 0, PlanFiles::kMaxPlans);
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
    auto v = readInt16At(faiPath(), 1);
    if (!v.ok()) {
        return v.error();
    }
    return clampCount(v.value());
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

StoreError PlanFiles::writePlanRecords(int n, const PlanInput& in, bool keepLibre) {
    RecordFile fai2;
    if (auto e = fai2.open(fai2Path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    RecordFile fai;
    if (auto e = fai.open(faiPath(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    RecordFile fai3;
    if (auto e = fai3.open(fai3Path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }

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

    Fai3Rec settings;
    if (keepLibre) {
        auto old = fai3.read(fai3Pos(n), Fai3Rec::kSize);
        if (!old.ok()) {
            return old.error();
        }
        settings = decodeSettings(old.value(), fai3Pos(n));
    }
    settings.etat = Fai3Rec::kLive;
    settings.arrondi = in.arrondi ? 100 : 0;
    settings.ajout35 = in.ajout35 ? 100 : 0;

    const StoredValue day = StoredValue::integer(static_cast<qint16>(in.resetDay));
    if (keepLibre) {
        // Update: the plan record, its reset day, then its settings.
        if (auto e = fai.write(faiPos(n), encodePlan(rec))) {
            return e;
        }
        if (auto e = fai.sync()) {
            return e;
        }
        if (auto e = fai2.write(fai2Pos(n), day.encode())) {
            return e;
        }
        if (auto e = fai2.sync()) {
            return e;
        }
    } else {
        // Creation: the reset day, then the plan record.
        if (auto e = fai2.write(fai2Pos(n), day.encode())) {
            return e;
        }
        if (auto e = fai2.sync()) {
            return e;
        }
        if (auto e = fai.write(faiPos(n), encodePlan(rec))) {
            return e;
        }
        if (auto e = fai.sync()) {
            return e;
        }
        if (n == 1) {
            if (auto e = fai3.writeInt16(1, 1)) {
                return e;
            }
            if (auto e = fai3.sync()) {
                return e;
            }
        }
    }
    if (auto e = fai3.write(fai3Pos(n), encodeSettings(settings))) {
        return e;
    }
    return fai3.sync();
}

StoreResult<int> PlanFiles::create(const PlanInput& input) {
    RecordFile fai;
    if (auto e = fai.open(faiPath(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto head = fai.read(1, 2);
    if (!head.ok()) {
        return head.error();
    }
    const int count = head.value().int16At(1);
    if (count >= kMaxPlans) {
        return StoreError{
            StoreError::Overflow,
            QStringLiteral("Nombre maximum de forfaits atteint (%1).").arg(kMaxPlans)};
    }
    const int n = std::max(0, count) + 1;
    if (auto e = fai.writeInt16(1, static_cast<qint16>(n))) {
        return e;
    }
    if (auto e = fai.sync()) {
        return e;
    }
    if (auto e = writePlanRecords(n, input, false)) {
        // The plan's records did not all reach the disk: give the number back so
        // that no half-written plan stays counted.
        if (!fai.writeInt16(1, static_cast<qint16>(std::max(0, count)))) {
            (void)fai.sync();
        }
        return e;
    }
    return n;
}

StoreError PlanFiles::update(int n, const PlanInput& input) {
    auto count = readCount();
    if (!count.ok()) {
        return count.error();
    }
    if (n < 1 || n > count.value()) {
        return outOfRange(n);
    }
    return writePlanRecords(n, input, true);
}

StoreError PlanFiles::remove(int n, bool wasDefault, const QList<int>& listedPlans) {
    auto count = readCount();
    if (!count.ok()) {
        return count.error();
    }
    if (n < 1 || n > count.value()) {
        return outOfRange(n);
    }
    RecordFile fai3;
    if (auto e = fai3.open(fai3Path(), RecordFile::Mode::ReadWrite)) {
        return e;
    }
    auto old = fai3.read(fai3Pos(n), Fai3Rec::kSize);
    if (!old.ok()) {
        return old.error();
    }
    Fai3Rec settings = decodeSettings(old.value(), fai3Pos(n));
    settings.etat = Fai3Rec::kDeleted;
    if (auto e = fai3.write(fai3Pos(n), encodeSettings(settings))) {
        return e;
    }
    if (auto e = fai3.sync()) {
        return e;
    }
    if (wasDefault) {
        int next = 0;
        if (listedPlans.size() == 2) {
            next = listedPlans.at(0) == n ? listedPlans.at(1) : listedPlans.at(0);
        }
        if (auto e = fai3.writeInt16(1, static_cast<qint16>(next))) {
            return e;
        }
        return fai3.sync();
    }
    return {};
}

StoreError PlanFiles::repairResetDays() {
    auto all = readAll();
    if (!all.ok()) {
        return all.error();
    }
    RecordFile fai2;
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
        if (auto e = fai2.write(fai2Pos(p.n), StoredValue::integer(1).encode())) {
            return e;
        }
    }
    return opened ? fai2.sync() : StoreError{};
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
    Snapshot s;
    s.count = clampCount(faiBytes.value().int16At(1));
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

StoreResult<std::vector<PlanFiles::Plan>> PlanFiles::listLive() const {
    auto all = readAll();
    if (!all.ok()) {
        return all.error();
    }
    std::vector<Plan> live;
    for (const Plan& p : all.value().plans) {
        if (p.live()) {
            live.push_back(p);
        }
    }
    return live;
}

StoreResult<std::vector<PlanFiles::Plan>> PlanFiles::activeLines() const {
    auto all = readAll();
    if (!all.ok()) {
        return all.error();
    }
    std::vector<Plan> lines;
    for (const Plan& p : all.value().plans) {
        if (p.live() && p.rec.active() && lines.size() < kMaxActive) {
            lines.push_back(p);
        }
    }
    return lines;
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
