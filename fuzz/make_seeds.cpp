// Writes the seed inputs of fuzz_readers into the folder given: data folders of
// realistic size (a year or three of connections, a handful of plans and
// associations, a connection state) in the framing of FuzzInput.h, each with the
// settings of a history build.
#include "FuzzInput.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace horodial;

namespace {

// Writes a 16-bit value over two bytes at a 1-based position, the way the record files count, so
// position 1 means the first two bytes of the header.
void putInt16(QByteArray& bytes, qint64 pos, qint16 value) {
    bytes.replace(static_cast<qsizetype>(pos - 1), 2, bytes::int16(value));
}

// Grows the array with zero bytes so the data fits, then writes it at a 1-based position: for
// example, 5 bytes at position 30 in a 20-byte array resize it to 34 bytes and leave offsets 20 to
// 28 zero.
void putAt(QByteArray& bytes, qint64 pos, const QByteArray& data) {
    const qint64 end = pos - 1 + data.size();
    if (bytes.size() < end) {
        bytes.resize(static_cast<qsizetype>(end), '\0');
    }
    bytes.replace(static_cast<qsizetype>(pos - 1), data.size(), data);
}

struct PlanSeed {
    const char* name;
    int tarif;
    int heures;
    bool active;
    int resetDay;
    bool deleted;
};

// The third plan is active but marked deleted.
const PlanSeed kPlans[] = {
    {"Orange", 1, 20, true, 5, false},      {"Club Internet", 1, 10, true, 1, false},
    {"Ancien", 1, 15, true, 12, true},      {"Nuit", 0, 0, false, 1, false},
    {"Libertysurf", 4, 0, false, 1, false}, {"Wanadoo", 1, 50, true, 28, false},
};

// The fai array starts with a 20-byte header, and plan n goes at position 20*n. The header's first
// two bytes end up holding the plan count, 6. fai2 has no header bytes set aside, and each reset
// day goes at position 10*n. fai3 has a 16-byte header whose first value is set to 1.
void writePlans(fuzz::Input& in) {
    QByteArray fai(20, '\0');
    QByteArray fai2;
    QByteArray fai3(16, '\0');
    int n = 0;
    for (const PlanSeed& p : kPlans) {
        ++n;
        FaiRec rec;
        rec.num = static_cast<quint8>(n);
        rec.nom = QString::fromLatin1(p.name);
        rec.tarif = static_cast<quint8>(p.tarif);
        rec.heures = static_cast<quint8>(p.heures);
        rec.actif = p.active ? -1 : 0;
        putAt(fai, 20 * n, PlanFiles::encodePlan(rec));
        putAt(fai2, 10 * n, StoredValue::integer(static_cast<qint16>(p.resetDay)).encode());
        Fai3Rec settings;
        settings.etat = p.deleted ? Fai3Rec::kDeleted : Fai3Rec::kLive;
        // Odd-numbered plans (1, 3, 5) get rounding and even ones (2, 4, 6) get the 35 addition,
        // so each setting is used by half the plans.
        settings.arrondi = n % 2 ? 100 : 0;
        settings.ajout35 = n % 2 ? 0 : 100;
        putAt(fai3, 16 * n, PlanFiles::encodeSettings(settings));
    }
    putInt16(fai, 1, static_cast<qint16>(n));
    putInt16(fai3, 1, 1);
    in.files[0] = fai;
    in.files[1] = fai2;
    in.files[2] = fai3;
}

// A 26-byte header, then association i at position 27*i. The header holds the count, 3. The
// associations point to plans 1, 2 and 6.
void writeAssociations(fuzz::Input& in) {
    QByteArray assoc(26, '\0');
    const std::pair<const char*, int> pairs[] = {
        {"Orange Modem", 1}, {"Club RNIS", 2}, {"Wanadoo 56k", 6}};
    int i = 0;
    for (const auto& [name, plan] : pairs) {
        ++i;
        AssocRec rec;
        rec.nomconex = QString::fromLatin1(name);
        rec.fai = static_cast<qint16>(plan);
        putAt(assoc, 27 * i, AssocFile::encode(rec));
    }
    putInt16(assoc, 1, static_cast<qint16>(i));
    in.files[3] = assoc;
}

// putAt grows the array as needed and leaves any gap as zeros, so the fields can be written at
// their StateFile positions in any order.
void writeState(fuzz::Input& in) {
    QByteArray state;
    putAt(state, StateFile::Start, StoredValue::timeOfDay(QTime(21, 14, 3)).encode());
    putAt(state, StateFile::End, StoredValue::timeOfDay(QTime(22, 1, 40)).encode());
    putAt(state, StateFile::Duration, StoredValue::text(QStringLiteral("00:47:37")).encode());
    putAt(state, StateFile::Minutes, StoredValue::text(QStringLiteral("47")).encode());
    putAt(state, StateFile::Hours, StoredValue::text(QStringLiteral("0")).encode());
    putAt(state, StateFile::Plan, bytes::int16(1));
    putAt(state, StateFile::Mark, bytes::int16(1));
    in.files[4] = state;
}

// About three connections a day from first, with every tariff class, some
// without a plan, some deleted and some charged to the deleted plan.
void writeLog(fuzz::Input& in, int records, QDate first) {
    // A 14-byte header, then record n at position 15*n. The count goes at position 1 and the value
    // 1 at position 10.
    QByteArray log(14, '\0');
    const quint8 classes[] = {1, 1, 1, 0, 2, 4, 7, 3, 8};
    for (int n = 1; n <= records; ++n) {
        // The day moves on every third record: records 1 and 2 fall on first, records 3 to 5 on
        // the next day.
        const QDate day = first.addDays(n / 3);
        TarcomRec r;
        r.numero = static_cast<float>(n);
        r.heure = static_cast<quint8>(n % 7 == 0 ? 2 : 0);
        r.minute = static_cast<quint8>(n * 13 % 60);
        r.seconde = static_cast<quint8>(n * 29 % 60);
        r.jour = static_cast<quint8>(day.day());
        r.mois = static_cast<quint8>(day.month());
        r.annee = static_cast<qint16>(day.year());
        // Every eleventh record has no plan (0). The others cycle through plans 1 to 6, so records
        // 2 and 8 are charged to deleted plan 3.
        r.fai = static_cast<quint8>(n % 11 == 0 ? 0 : n % 6 + 1);
        r.supprime = n % 17 == 0 ? 1 : 0;
        // Cycles through the nine tariff classes by n modulo 9.
        r.tarif = classes[n % 9];
        putAt(log, 15 * n, LogFile::encode(r));
    }
    putInt16(log, 1, static_cast<qint16>(records));
    putInt16(log, 10, 1);
    in.files[5] = log;
}

fuzz::Input realistic(int records, QDate first) {
    fuzz::Input in;
    writePlans(in);
    writeAssociations(in);
    writeState(in);
    writeLog(in, records, first);
    return in;
}

// Checks the round trip before writing, so a seed that the framing would read back differently is
// never saved.
bool save(const QString& folder, const char* name, const fuzz::Input& in) {
    const QByteArray bytes = fuzz::encode(in);
    if (!(fuzz::decode(reinterpret_cast<const uint8_t*>(bytes.constData()),
                       static_cast<std::size_t>(bytes.size())) == in)) {
        std::fprintf(stderr, "seed %s does not read back as written\n", name);
        return false;
    }
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s\n", name);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);

    // All files are empty and the settings are defaults. Its encoding is only the integer tail: 17
    // bytes of settings plus five 4-byte lengths, 37 bytes.
    fuzz::Input empty;

    // A year of connections, today in the current period of every plan.
    fuzz::Input year = realistic(1100, QDate(2001, 3, 1));
    // The log starts on 1 March 2001, and 1100/3 = 366 days later is 2 March 2002, so today falls
    // just after the last connection.
    year.settings.todayDay = 15;
    year.settings.todayMonth = 3;
    year.settings.todayYear = 2002;
    // Layout 2 selects 1024, and layout 0 below selects 640.
    year.settings.layout = 2;
    year.settings.barFullWidth = 3600;

    // The same folder over a chosen range, one plan shown, on a small screen.
    fuzz::Input range = year;
    range.settings.mode = 1;
    // historyInput subtracts one, so planFilter 2 becomes 1.
    range.settings.planFilter = 2;
    range.settings.startYear = 2001;
    range.settings.startMonth = 6;
    // A day box holds the number minus one: 2 gives "1" and 32 gives "31", the last day of
    // January.
    range.settings.startDay = 2;
    range.settings.endYear = 2002;
    range.settings.endMonth = 1;
    range.settings.endDay = 32;
    range.settings.layout = 0;

    // Three years, everything shown.
    fuzz::Input years = realistic(3300, QDate(1999, 1, 1));
    // 3300 records cover 1100 days from 1 January 1999, up to 5 January 2002. The settings are
    // copied from the year seed, so today is still 15 March 2002.
    years.settings = year.settings;
    years.settings.mode = 2;
    years.settings.layout = 1;

    // && stops at the first seed that fails, and the later seeds are not written.
    const bool ok = save(folder, "seed-empty", empty) && save(folder, "seed-year", year) &&
                    save(folder, "seed-range", range) && save(folder, "seed-three-years", years);
    return ok ? 0 : 1;
}
