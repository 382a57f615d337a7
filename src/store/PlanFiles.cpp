#include "store/PlanFiles.h"

#include "store/Cp1252.h"
#include "store/PlanJournal.h"
#include "store/RecordTable.h"

#include <algorithm>
#include <array>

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

// The count of an open fai.don, or the damage that keeps it from being one.
StoreResult<int> countOf(const RecordFile& fai) {
    auto stored = fai.read(1, 2);
    if (!stored.ok()) {
        return stored.error();
    }
    auto size = fai.length();
    if (!size.ok()) {
        return size.error();
    }
    return checkedCount(fai.path(), stored.value().int16At(1), size.value());
}

StoreError outOfRange(int n) {
    return StoreError{StoreError::BadRecordNumber,
                      QStringLiteral("Forfait n° %1 inexistant.").arg(n)};
}

using File = PlanJournal::File;

// One write of a change of the plan files.
struct PlanWrite {
    File file;
    qint64 pos;
    QByteArray data;
};

// The three plan files opened for one change.
struct OpenPlanFiles {
    std::array<RecordFile, PlanJournal::kFiles> files;

    RecordFile& operator[](File file) { return files[static_cast<std::size_t>(file - 1)]; }

    StoreError open(const PlanFiles& plans) {
        const QString paths[] = {plans.faiPath(), plans.fai2Path(), plans.fai3Path()};
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (auto e = files[i].open(paths[i], RecordFile::Mode::ReadWrite)) {
                return e;
            }
        }
        return {};
    }
};

// The start of every change of the plans: one cut short put back, the three
// files opened, and the plan count.
StoreResult<int> beginChange(PlanFiles& plans, OpenPlanFiles& open) {
    if (auto e = plans.rollBackJournal()) {
        return e;
    }
    if (auto e = open.open(plans)) {
        return e;
    }
    return countOf(open[File::Fai]);
}

// The settings record of plan n, once n is known to be a plan.
StoreResult<Fai3Rec> settingsOf(OpenPlanFiles& open, int n, int count) {
    if (n < 1 || n > count) {
        return outOfRange(n);
    }
    auto old = open[File::Fai3].read(fai3Pos(n), Fai3Rec::kSize);
    if (!old.ok()) {
        return old.error();
    }
    return PlanFiles::decodeSettings(old.value(), fai3Pos(n));
}

// Puts the files back as the journal says they were: the old bytes, newest
// range first, then the old sizes, each file on disk.
StoreError putBack(const PlanJournal::Contents& journal, OpenPlanFiles& open) {
    for (auto it = journal.ranges.rbegin(); it != journal.ranges.rend(); ++it) {
        if (!it->old.isEmpty()) {
            if (auto e = open[it->file].write(it->pos, it->old)) {
                return e;
            }
        }
    }
    for (File file : {File::Fai, File::Fai2, File::Fai3}) {
        if (auto e = open[file].truncate(journal.oldSize(file))) {
            return e;
        }
        if (auto e = open[file].sync()) {
            return e;
        }
    }
    return {};
}

StoreError notPutBack(StoreError error, const StoreError& why) {
    error.text += QStringLiteral(" (les données n'ont pas pu être remises comme avant : ") +
                  why.text + QLatin1Char(')');
    return error;
}

// Writes one change of the plan files whole: what the writes replace goes to the
// journal first, then each write goes to disk in turn, then the journal is
// removed. A failure puts back what was written; what cannot be put back now is
// put back from the journal at the next start.
StoreError writeWhole(const PlanJournal& journal, OpenPlanFiles& open,
                      const std::vector<PlanWrite>& writes) {
    PlanJournal::Contents before;
    for (File file : {File::Fai, File::Fai2, File::Fai3}) {
        auto size = open[file].length();
        if (!size.ok()) {
            return size.error();
        }
        before.oldSizes[static_cast<std::size_t>(file - 1)] = size.value();
    }
    for (const PlanWrite& w : writes) {
        const qint64 inside =
            std::clamp<qint64>(before.oldSize(w.file) - (w.pos - 1), 0, w.data.size());
        auto old = open[w.file].read(w.pos, inside);
        if (!old.ok()) {
            return old.error();
        }
        before.ranges.push_back({w.file, w.pos, old.value().bytes()});
    }
    if (auto e = journal.write(before)) {
        // No plan file touched; a journal cut short checks out as none anyway.
        (void)journal.remove();
        return e;
    }
    const auto failed = [&](StoreError e) {
        if (auto why = putBack(before, open)) {
            return notPutBack(std::move(e), why);
        }
        // The files are as the journal says; left behind, it changes nothing.
        (void)journal.remove();
        return e;
    };
    for (const PlanWrite& w : writes) {
        RecordFile& f = open[w.file];
        if (auto e = f.write(w.pos, w.data)) {
            return failed(std::move(e));
        }
        if (auto e = f.sync()) {
            return failed(std::move(e));
        }
    }
    // A journal left behind would put back a change that is whole: until it is
    // gone, the change has not happened.
    if (auto e = journal.remove()) {
        return failed(std::move(e));
    }
    return {};
}

StoreError rollBackFailed(const QString& journal, const StoreError& why) {
    return StoreError{why.code,
                      QStringLiteral("Les forfaits n'ont pas pu être remis comme avant la "
                                     "modification interrompue (%1) : %2")
                          .arg(journal, why.text)};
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
    RecordFile fai;
    if (auto e = fai.open(faiPath(), RecordFile::Mode::ReadOnly)) {
        return e;
    }
    return countOf(fai);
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
    if (auto e = rollBackJournal()) {
        return e;
    }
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
    OpenPlanFiles open;
    auto stored = beginChange(*this, open);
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
    // The count goes last: a reader that knows nothing of the journal (another
    // installation) counts the plan only once its three records are whole.
    std::vector<PlanWrite> writes{
        {File::Fai, faiPos(n), encodePlan(planRecord(n, input))},
        {File::Fai2, fai2Pos(n), resetDayCell(input)},
    };
    if (n == 1) {
        // The first plan ever created becomes the default plan.
        writes.push_back({File::Fai3, 1, bytes::int16(1)});
    }
    writes.push_back({File::Fai3, fai3Pos(n), encodeSettings(settings)});
    writes.push_back({File::Fai, 1, bytes::int16(static_cast<qint16>(n))});
    if (auto e = writeWhole(PlanJournal(m_folder), open, writes)) {
        return e;
    }
    return n;
}

StoreError PlanFiles::update(int n, const PlanInput& input) {
    OpenPlanFiles open;
    auto count = beginChange(*this, open);
    if (!count.ok()) {
        return count.error();
    }
    auto old = settingsOf(open, n, count.value());
    if (!old.ok()) {
        return old.error();
    }
    Fai3Rec settings = old.value();
    settings.etat = Fai3Rec::kLive;
    settings.arrondi = input.arrondi ? 100 : 0;
    settings.ajout35 = input.ajout35 ? 100 : 0;
    return writeWhole(PlanJournal(m_folder), open,
                      {
                          {File::Fai, faiPos(n), encodePlan(planRecord(n, input))},
                          {File::Fai2, fai2Pos(n), resetDayCell(input)},
                          {File::Fai3, fai3Pos(n), encodeSettings(settings)},
                      });
}

StoreError PlanFiles::remove(int n, bool wasDefault, const QList<int>& listedPlans) {
    OpenPlanFiles open;
    auto count = beginChange(*this, open);
    if (!count.ok()) {
        return count.error();
    }
    auto old = settingsOf(open, n, count.value());
    if (!old.ok()) {
        return old.error();
    }
    Fai3Rec settings = old.value();
    settings.etat = Fai3Rec::kDeleted;
    std::vector<PlanWrite> writes;
    if (wasDefault) {
        // The default moves first: a reader that knows nothing of the journal
        // never finds a deleted plan as the default.
        int next = 0;
        if (listedPlans.size() == 2) {
            next = listedPlans.at(0) == n ? listedPlans.at(1) : listedPlans.at(0);
        }
        writes.push_back({File::Fai3, 1, bytes::int16(static_cast<qint16>(next))});
    }
    writes.push_back({File::Fai3, fai3Pos(n), encodeSettings(settings)});
    return writeWhole(PlanJournal(m_folder), open, writes);
}

StoreError PlanFiles::rollBackJournal() {
    const PlanJournal journal(m_folder);
    auto left = journal.read();
    if (!left.ok()) {
        return rollBackFailed(journal.path(), left.error());
    }
    if (!left.value().found) {
        return {};
    }
    if (const auto& contents = left.value().contents) {
        OpenPlanFiles open;
        StoreError e = open.open(*this);
        if (!e) {
            e = putBack(*contents, open);
        }
        if (e) {
            return rollBackFailed(journal.path(), e);
        }
    }
    if (auto e = journal.remove()) {
        return rollBackFailed(journal.path(), e);
    }
    return {};
}

StoreError PlanFiles::repairResetDays() {
    if (auto e = rollBackJournal()) {
        return e;
    }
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
    // While a change is being written, or after one was cut short and not yet
    // put back, the plans read as they were before it.
    auto left = PlanJournal(m_folder).read();
    if (!left.ok()) {
        return left.error();
    }
    if (const auto& journal = left.value().contents) {
        faiBytes = ByteView(journal->before(File::Fai, faiBytes.value().bytes()));
        fai2Bytes = ByteView(journal->before(File::Fai2, fai2Bytes.value().bytes()));
        fai3Bytes = ByteView(journal->before(File::Fai3, fai3Bytes.value().bytes()));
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
