/*
 * Turns a history view into export data and writes it as CSV or JSON bytes. exportTable builds the
 * history for a request with a sink that drops the line texts. It then collects one ExportRow per
 * shown record, along with plan names, per-plan totals, overall totals and the time left on active
 * plans. exportCsv and exportJson append every field straight into one QByteArray through shared
 * helpers for numbers, dates, durations and amounts. exportBytes picks between them.
 */
#include "history/Export.h"

#include "shared/Money.h"
#include "shared/Tariff.h"

#include <array>
#include <charconv>

namespace horodial {

namespace {

// A plan's name as the history shows it, without its padding.
QString planName(const PlanFiles::Snapshot& plans, int plan) {
    // Plan numbers count from 1, so 0 or a number past the list gives an empty name.
    if (plan < 1 || plan > static_cast<int>(plans.plans.size())) {
        return QString();
    }
    QString s = plans.plans[static_cast<std::size_t>(plan - 1)].rec.nom;
    // NUL characters in the stored name become spaces, so trimmed() removes that padding along
    // with blanks.
    s.replace(QChar(0), QLatin1Char(' '));
    return s.trimmed();
}

ExportRow rowOf(const TarcomRec& r, int slot) {
    ExportRow row;
    row.record = slot;
    row.year = r.annee;
    row.month = r.mois;
    row.day = r.jour;
    row.hours = r.heure;
    row.minutes = r.minute;
    row.seconds = r.seconde;
    row.plan = r.fai;
    row.tariff = r.tarif;
    // The cost comes from the tariff class and the duration through chargeOf. The exports write
    // its francs and, divided by the rate, its euros.
    row.francs = chargeOf(r.tarif, r.heure, r.minute, r.seconde).francs;
    return row;
}

// ---- Bytes ----
// A full log makes tens of thousands of rows: they are written straight into
// the output's bytes, each piece once.

template <class Integer> void appendNumber(QByteArray& out, Integer v) {
    // 24 characters hold any 64-bit integer with its sign.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end - digits);
}

void appendTwoDigits(QByteArray& out, qint64 v) {
    // Only the last two digits are written: 7 gives "07" and 123 gives "23".
    out.append(char('0' + v / 10 % 10));
    out.append(char('0' + v % 10));
}

void appendDate(QByteArray& out, const ExportRow& r) {
    // The year takes four digits: 1999 writes "1" and "9" here and then "99". hasDate keeps the
    // year within 1..9999, so four digits always suffice.
    out.append(char('0' + r.year / 1000));
    out.append(char('0' + r.year / 100 % 10));
    appendTwoDigits(out, r.year);
    out.append('-');
    appendTwoDigits(out, r.month);
    out.append('-');
    appendTwoDigits(out, r.day);
}

void appendDuration(QByteArray& out, qint64 seconds) {
    // The sign is written once, before the magnitude is formatted. For example, 3725 gives
    // "1:02:05" and -61 gives "-0:01:01". Hours are not wrapped at 24.
    if (seconds < 0) {
        out.append('-');
        seconds = -seconds;
    }
    appendNumber(out, seconds / 3600);
    out.append(':');
    appendTwoDigits(out, seconds / 60 % 60);
    out.append(':');
    appendTwoDigits(out, seconds % 60);
}

void appendAmount(QByteArray& out, double v) {
    // When hundredthsOf gives a value for a non-negative amount, the integer is split: 1234 gives
    // "12.34" and 5 gives "0.05". Other amounts fall back to QByteArray::number with two decimals.
    if (const auto h = v >= 0 ? hundredthsOf(v) : std::nullopt) {
        appendNumber(out, *h / 100);
        out.append('.');
        appendTwoDigits(out, *h % 100);
    } else {
        out.append(QByteArray::number(v, 'f', 2));
    }
}

double euros(double francs) {
    return francs / tariff::kFrancsPerEuro;
}

// ---- CSV ----

const char kCsvHeader[] = "numero,date,secondes,duree,forfait,nom_forfait,tarif,nom_tarif,"
                          "euros,francs,octets_recus,octets_envoyes\r\n";

QByteArray csvField(const QString& field) {
    // A field is quoted only when it must be, with inner quotes doubled: a"b,c becomes "a""b,c".
    QByteArray bytes = field.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') ||
        bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        bytes.prepend('"');
        bytes.append('"');
    }
    return bytes;
}

// A text a spreadsheet would read as a formula keeps its characters behind an
// apostrophe, which the spreadsheet shows as text.
QString notAFormula(const QString& text) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    // Only plan names pass through here, and only for CSV. For example, "=X" becomes "'=X".
    if (!text.isEmpty() && starts.contains(text.at(0))) {
        return QLatin1Char('\'') + text;
    }
    return text;
}

// ---- JSON ----

void appendJsonString(QByteArray& out, const QString& text) {
    out.append('"');
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.append('\\');
            out.append(c);
        } else if (b < 0x20) {
            static const char hexDigits[] = "0123456789abcdef";
            out.append("\\u00");
            out.append(hexDigits[b >> 4]);
            out.append(hexDigits[b & 15]);
        } else {
            out.append(c);
        }
    }
    out.append('"');
}

QByteArray jsonString(const QString& text) {
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

void appendJsonAmount(QByteArray& out, const std::optional<double>& v) {
    if (v) {
        appendAmount(out, *v);
    } else {
        out.append("null");
    }
}

// A cost given in francs, as its two members: euros first, then francs.
void appendJsonCost(QByteArray& out, const std::optional<double>& francs) {
    out.append(",\"euros\":");
    appendJsonAmount(out, francs ? std::optional<double>(euros(*francs)) : std::nullopt);
    out.append(",\"francs\":");
    appendJsonAmount(out, francs);
}

void appendJsonDuration(QByteArray& out, qint64 seconds) {
    out.append("\"secondes\":");
    appendNumber(out, seconds);
    out.append(",\"duree\":\"");
    appendDuration(out, seconds);
    out.append('"');
}

// The bytes received and sent, each a number or null.
void appendJsonVolume(QByteArray& out, const std::optional<TrafficVolume>& v) {
    out.append(",\"octets_recus\":");
    if (v) {
        appendNumber(out, v->received);
        out.append(",\"octets_envoyes\":");
        appendNumber(out, v->sent);
    } else {
        out.append("null,\"octets_envoyes\":null");
    }
}

// The names of the tariff classes, each once.
const std::array<QByteArray, 256>& tariffNames(bool json) {
    // Both tables are built on the first call whatever json says, because both static declarations
    // are reached; later calls only return one. The 256 entries cover every value of tariff &
    // 0xFF.
    static const auto table = [](bool quoted) {
        std::array<QByteArray, 256> t;
        for (int c = 0; c < 256; ++c) {
            const QString name = tariffText(c).trimmed();
            t[static_cast<std::size_t>(c)] = quoted ? jsonString(name) : csvField(name);
        }
        return t;
    };
    static const std::array<QByteArray, 256> csv = table(false);
    static const std::array<QByteArray, 256> js = table(true);
    return json ? js : csv;
}

const QByteArray& nameOf(const std::vector<QByteArray>& names, int plan) {
    // A plan number outside the list gets the shared empty name.
    static const QByteArray none;
    return plan >= 0 && static_cast<std::size_t>(plan) < names.size()
               ? names[static_cast<std::size_t>(plan)]
               : none;
}

} // namespace

bool ExportRow::hasDate() const {
    // The year limit keeps appendDate to four digits. Rows failing this check get an empty CSV
    // field or a JSON null.
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

std::optional<ExportFormat> exportFormatNamed(const QString& word) {
    if (word == QLatin1String("csv")) {
        return ExportFormat::Csv;
    }
    if (word == QLatin1String("json")) {
        return ExportFormat::Json;
    }
    return std::nullopt;
}

QString exportDuration(qint64 seconds) {
    QByteArray out;
    appendDuration(out, seconds);
    return QString::fromLatin1(out);
}

QString exportAmount(double v) {
    QByteArray out;
    appendAmount(out, v);
    return QString::fromLatin1(out);
}

ExportTable exportTable(const HistoryFiles& files, const ReportRequest& request) {
    // The rows come from the records in the order shown; the lines' texts
    // are not needed.
    struct NoLines : HistoryLineSink {
        void line(QStringView, int, int) override {}
    } noLines;
    // shownSlots lists the shown records in display order, each as a record number counted from 1.
    const HistoryResult shown = files.build(request, &noLines);
    ExportTable t;
    t.rows.reserve(shown.shownSlots.size());
    for (const int slot : shown.shownSlots) {
        const TarcomRec& rec = files.log.records[static_cast<std::size_t>(slot - 1)];
        t.rows.push_back(rowOf(rec, slot));
        t.rows.back().volume = files.volumes.volumeOf(slot, rec);
    }
    // One extra entry makes the index equal the plan number; entry 0 stays empty.
    t.planNames.resize(files.plans.plans.size() + 1);
    for (std::size_t d = 1; d < t.planNames.size(); ++d) {
        t.planNames[d] = planName(files.plans, static_cast<int>(d));
    }
    for (const PlanTotal& p : shown.planTotals) {
        const FaiRec& rec = files.plans.plans[static_cast<std::size_t>(p.plan - 1)].rec;
        ExportPlanTotal total;
        total.plan = p.plan;
        total.name = t.planNames[static_cast<std::size_t>(p.plan)];
        total.seconds = p.seconds;
        total.forfaitSeconds = p.forfaitSeconds;
        // Hours are set only for a plan with fixed hours; otherwise JSON writes null.
        if (rec.fixedHours()) {
            total.hours = rec.heures;
        }
        total.active = rec.active();
        // The volume is kept only when at least one connection of the plan had one.
        if (p.withVolume > 0) {
            total.volume = p.volume;
        }
        t.totals.push_back(total);
    }
    t.totalSeconds = shown.totalSeconds;
    // A zero total is left absent, so JSON writes null euros and francs for it.
    if (shown.totalFrancs != 0) {
        t.totalFrancs = shown.totalFrancs;
    }
    t.outsidePlanSeconds = shown.outsidePlanSeconds;

    // The time-left bars always come from the current-period build. When the request asks for
    // another range, a separate period build supplies them; otherwise the shown result is reused.
    HistoryResult period;
    const HistoryResult* bars = &shown;
    if (!HistoryFiles::isPeriodBuild(request)) {
        period = files.periodBuild(request);
        bars = &period;
    }
    for (std::size_t k = 0; k < files.active.lines.size(); ++k) {
        // The bars are indexed like the active lines, and only updated bars give a time-left
        // entry.
        const BarUpdate& bar = bars->bars[k];
        if (!bar.updated) {
            continue;
        }
        const ActivePlans::Line& line = files.active.lines[k];
        t.timeLeft.push_back(
            {line.numfor, line.nomfor.trimmed(), line.heuresfor, bar.minutesLeft, bar.caption});
    }
    return t;
}

QByteArray exportCsv(const ExportTable& table) {
    std::vector<QByteArray> names;
    names.reserve(table.planNames.size());
    for (const QString& n : table.planNames) {
        names.push_back(csvField(notAFormula(n)));
    }
    const auto& tariffs = tariffNames(false);

    QByteArray out(kCsvHeader);
    // About 72 bytes per row is an estimate for the reserve; the array still grows if rows run
    // longer.
    out.reserve(static_cast<qsizetype>(table.rows.size()) * 72 + out.size());
    for (const ExportRow& r : table.rows) {
        appendNumber(out, r.record);
        out.append(',');
        // Empty fields keep their commas, so every row has the header's 12 columns.
        if (r.hasDate()) {
            appendDate(out, r);
        }
        out.append(',');
        appendNumber(out, r.totalSeconds());
        out.append(',');
        appendDuration(out, r.totalSeconds());
        out.append(',');
        appendNumber(out, r.plan);
        out.append(',');
        out.append(nameOf(names, r.plan));
        out.append(',');
        appendNumber(out, r.tariff);
        out.append(',');
        out.append(tariffs[static_cast<std::size_t>(r.tariff & 0xFF)]);
        out.append(',');
        if (r.francs) {
            appendAmount(out, euros(*r.francs));
        }
        out.append(',');
        if (r.francs) {
            appendAmount(out, *r.francs);
        }
        out.append(',');
        if (r.volume) {
            appendNumber(out, r.volume->received);
            out.append(',');
            appendNumber(out, r.volume->sent);
        } else {
            out.append(',');
        }
        out.append("\r\n");
    }
    return out;
}

QByteArray exportJson(const ExportTable& table) {
    std::vector<QByteArray> names;
    names.reserve(table.planNames.size());
    for (const QString& n : table.planNames) {
        names.push_back(jsonString(n));
    }
    const auto& tariffs = tariffNames(true);

    QByteArray out;
    out.reserve(static_cast<qsizetype>(table.rows.size()) * 170 + 4096);
    out.append("{\"connexions\":[");
    bool first = true;
    for (const ExportRow& r : table.rows) {
        // Each object starts on its own line, with a comma before every object except the first.
        out.append(first ? "\n{\"numero\":" : ",\n{\"numero\":");
        first = false;
        appendNumber(out, r.record);
        out.append(",\"date\":");
        if (r.hasDate()) {
            out.append('"');
            appendDate(out, r);
            out.append('"');
        } else {
            out.append("null");
        }
        out.append(',');
        appendJsonDuration(out, r.totalSeconds());
        out.append(",\"forfait\":");
        appendNumber(out, r.plan);
        out.append(",\"nom_forfait\":");
        const QByteArray& name = nameOf(names, r.plan);
        // nameOf returns empty bytes only for an out-of-range plan, since an empty name already
        // encodes as "". The literal keeps the JSON valid in that case.
        out.append(name.isEmpty() ? QByteArray("\"\"") : name);
        out.append(",\"tarif\":");
        appendNumber(out, r.tariff);
        out.append(",\"nom_tarif\":");
        // Masking with 0xFF keeps the index inside the 256 tariff names.
        out.append(tariffs[static_cast<std::size_t>(r.tariff & 0xFF)]);
        appendJsonCost(out, r.francs);
        appendJsonVolume(out, r.volume);
        out.append('}');
    }

    out.append("],\n\"totaux\":[");
    first = true;
    for (const ExportPlanTotal& p : table.totals) {
        out.append(first ? "\n{\"forfait\":" : ",\n{\"forfait\":");
        first = false;
        appendNumber(out, p.plan);
        out.append(",\"nom\":");
        appendJsonString(out, p.name);
        out.append(',');
        appendJsonDuration(out, p.seconds);
        out.append(",\"secondes_forfait\":");
        appendNumber(out, p.forfaitSeconds);
        out.append(",\"heures\":");
        if (p.hours) {
            appendNumber(out, *p.hours);
        } else {
            out.append("null");
        }
        out.append(p.active ? ",\"actif\":true" : ",\"actif\":false");
        appendJsonVolume(out, p.volume);
        out.append('}');
    }

    out.append("],\n\"total\":{");
    appendJsonDuration(out, table.totalSeconds);
    appendJsonCost(out, table.totalFrancs);
    out.append('}');

    // "hors_forfait" appears only when the table carries a time outside plans.
    if (table.outsidePlanSeconds) {
        out.append(",\n\"hors_forfait\":{");
        appendJsonDuration(out, *table.outsidePlanSeconds);
        out.append('}');
    }

    out.append(",\n\"temps_restant\":[");
    first = true;
    for (const ExportTimeLeft& l : table.timeLeft) {
        out.append(first ? "\n{\"forfait\":" : ",\n{\"forfait\":");
        first = false;
        appendNumber(out, l.plan);
        out.append(",\"nom\":");
        appendJsonString(out, l.name);
        out.append(",\"heures\":");
        appendNumber(out, l.hours);
        out.append(",\"minutes_restantes\":");
        appendNumber(out, l.minutesLeft);
        out.append(",\"texte\":");
        appendJsonString(out, l.caption);
        out.append('}');
    }
    out.append("]}\n");
    return out;
}

QByteArray exportBytes(const ExportTable& table, ExportFormat format) {
    // Any format other than Csv is written as JSON.
    return format == ExportFormat::Csv ? exportCsv(table) : exportJson(table);
}

} // namespace horodial
