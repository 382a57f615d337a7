#include "history/Export.h"

#include "shared/Tariff.h"

#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace horodial {

namespace {

// A plan's name as the history shows it, without its padding.
QString planName(const PlanFiles::Snapshot& plans, int plan) {
    if (plan < 1 || plan > static_cast<int>(plans.plans.size())) {
        return QString();
    }
    QString s = plans.plans[static_cast<std::size_t>(plan - 1)].rec.nom;
    s.replace(QChar(0), QLatin1Char(' '));
    return s.trimmed();
}

ExportRow rowOf(const TarcomRec& r, int slot, const PlanFiles::Snapshot& plans) {
    ExportRow row;
    row.record = slot;
    row.date = QDate(r.annee, r.mois, r.jour);
    row.hours = r.heure;
    row.minutes = r.minute;
    row.seconds = r.seconde;
    row.plan = r.fai;
    row.planName = planName(plans, r.fai);
    row.tariff = r.tarif;
    row.tariffName = tariffText(r.tarif).trimmed();
    row.francs = chargeOf(r.tarif, r.heure, r.minute, r.seconde).francs;
    return row;
}

// ---- CSV ----

const QLatin1StringView kCsvHeader("numero,date,secondes,duree,forfait,nom_forfait,tarif,"
                                   "nom_tarif,euros,francs\r\n");

void appendCsvField(QString& out, const QString& field) {
    const bool quoted = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                        field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
    if (!quoted) {
        out += field;
        return;
    }
    out += QLatin1Char('"');
    out += QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    out += QLatin1Char('"');
}

// A text a spreadsheet would read as a formula keeps its characters behind an
// apostrophe, which the spreadsheet shows as text.
QString notAFormula(const QString& text) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && starts.contains(text.at(0))) {
        return QLatin1Char('\'') + text;
    }
    return text;
}

// ---- JSON ----

QJsonValue amountValue(const std::optional<double>& v) {
    return v ? QJsonValue(exportAmount(*v).toDouble()) : QJsonValue(QJsonValue::Null);
}

QJsonObject durationObject(qint64 seconds) {
    return QJsonObject{{QStringLiteral("secondes"), seconds},
                       {QStringLiteral("duree"), exportDuration(seconds)}};
}

} // namespace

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
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    const qint64 s = seconds < 0 ? -seconds : seconds;
    return sign + QString::number(s / 3600) + QLatin1Char(':') +
           QStringLiteral("%1").arg(s / 60 % 60, 2, 10, QLatin1Char('0')) + QLatin1Char(':') +
           QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString exportAmount(double v) {
    // The digits the history's locale writing gives, with a point.
    return QString::number(v, 'f', 2);
}

ExportTable exportTable(const HistoryFiles& files, const ReportRequest& request) {
    const HistoryResult shown = files.build(request);
    ExportTable t;
    t.rows.reserve(shown.shownSlots.size());
    for (const int slot : shown.shownSlots) {
        t.rows.push_back(
            rowOf(files.log.records[static_cast<std::size_t>(slot - 1)], slot, files.plans));
    }
    for (const PlanTotal& p : shown.planTotals) {
        const FaiRec& rec = files.plans.plans[static_cast<std::size_t>(p.plan - 1)].rec;
        ExportPlanTotal total;
        total.plan = p.plan;
        total.name = planName(files.plans, p.plan);
        total.seconds = p.seconds;
        total.forfaitSeconds = p.forfaitSeconds;
        if (rec.fixedHours()) {
            total.hours = rec.heures;
        }
        total.active = rec.active();
        t.totals.push_back(total);
    }
    t.totalSeconds = shown.totalSeconds;
    if (shown.totalFrancs != 0) {
        t.totalFrancs = shown.totalFrancs;
    }
    t.outsidePlanSeconds = shown.outsidePlanSeconds;

    HistoryResult period;
    const HistoryResult* bars = &shown;
    if (!HistoryFiles::isPeriodBuild(request)) {
        period = files.periodBuild(request);
        bars = &period;
    }
    for (std::size_t k = 0; k < files.active.lines.size(); ++k) {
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
    QString out = kCsvHeader;
    out.reserve(static_cast<qsizetype>(table.rows.size()) * 80 + out.size());
    for (const ExportRow& r : table.rows) {
        out += QString::number(r.record);
        out += QLatin1Char(',');
        if (r.date.isValid()) {
            out += r.date.toString(Qt::ISODate);
        }
        out += QLatin1Char(',');
        out += QString::number(r.totalSeconds());
        out += QLatin1Char(',');
        out += exportDuration(r.totalSeconds());
        out += QLatin1Char(',');
        out += QString::number(r.plan);
        out += QLatin1Char(',');
        appendCsvField(out, notAFormula(r.planName));
        out += QLatin1Char(',');
        out += QString::number(r.tariff);
        out += QLatin1Char(',');
        appendCsvField(out, r.tariffName);
        out += QLatin1Char(',');
        if (r.francs) {
            out += exportAmount(*r.francs / tariff::kFrancsPerEuro);
        }
        out += QLatin1Char(',');
        if (r.francs) {
            out += exportAmount(*r.francs);
        }
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QByteArray exportJson(const ExportTable& table) {
    QJsonArray rows;
    for (const ExportRow& r : table.rows) {
        rows.append(QJsonObject{
            {QStringLiteral("numero"), r.record},
            {QStringLiteral("date"),
             r.date.isValid() ? QJsonValue(r.date.toString(Qt::ISODate)) : QJsonValue()},
            {QStringLiteral("secondes"), r.totalSeconds()},
            {QStringLiteral("duree"), exportDuration(r.totalSeconds())},
            {QStringLiteral("forfait"), r.plan},
            {QStringLiteral("nom_forfait"), r.planName},
            {QStringLiteral("tarif"), r.tariff},
            {QStringLiteral("nom_tarif"), r.tariffName},
            {QStringLiteral("euros"),
             amountValue(r.francs ? std::optional<double>(*r.francs / tariff::kFrancsPerEuro)
                                  : std::nullopt)},
            {QStringLiteral("francs"), amountValue(r.francs)},
        });
    }

    QJsonArray totals;
    for (const ExportPlanTotal& p : table.totals) {
        QJsonObject o = durationObject(p.seconds);
        o.insert(QStringLiteral("forfait"), p.plan);
        o.insert(QStringLiteral("nom"), p.name);
        o.insert(QStringLiteral("secondes_forfait"), p.forfaitSeconds);
        o.insert(QStringLiteral("heures"), p.hours ? QJsonValue(*p.hours) : QJsonValue());
        o.insert(QStringLiteral("actif"), p.active);
        totals.append(o);
    }

    QJsonObject total = durationObject(table.totalSeconds);
    total.insert(QStringLiteral("euros"),
                 amountValue(table.totalFrancs ? std::optional<double>(*table.totalFrancs /
                                                                       tariff::kFrancsPerEuro)
                                               : std::nullopt));
    total.insert(QStringLiteral("francs"), amountValue(table.totalFrancs));

    QJsonArray left;
    for (const ExportTimeLeft& l : table.timeLeft) {
        left.append(QJsonObject{{QStringLiteral("forfait"), l.plan},
                                {QStringLiteral("nom"), l.name},
                                {QStringLiteral("heures"), l.hours},
                                {QStringLiteral("minutes_restantes"), l.minutesLeft},
                                {QStringLiteral("texte"), l.caption}});
    }

    QJsonObject document{{QStringLiteral("connexions"), rows},
                         {QStringLiteral("totaux"), totals},
                         {QStringLiteral("total"), total},
                         {QStringLiteral("temps_restant"), left}};
    if (table.outsidePlanSeconds) {
        document.insert(QStringLiteral("hors_forfait"), durationObject(*table.outsidePlanSeconds));
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray exportBytes(const ExportTable& table, ExportFormat format) {
    return format == ExportFormat::Csv ? exportCsv(table) : exportJson(table);
}

int exportMain(const ReportRequest& request, ExportFormat format, QTextStream& out,
               QTextStream& err) {
    const QString prefix = QStringLiteral("horodial --export : ");
    QString why;
    const std::optional<HistoryFiles> files = readHistoryFiles(request.folder, why);
    if (!files) {
        err << prefix << why << Qt::endl;
        return 2;
    }
    const QByteArray bytes = exportBytes(exportTable(*files, request), format);

    // The bytes go to the stream's device as they are; a stream without one
    // (a text in memory) takes them as text.
    out.flush();
    bool written = out.status() == QTextStream::Ok;
    QString reason;
    if (QIODevice* device = out.device(); written && device) {
        auto* file = qobject_cast<QFileDevice*>(device);
        written = device->write(bytes) == bytes.size() && (!file || file->flush());
        reason = device->errorString();
    } else if (written) {
        out << QString::fromUtf8(bytes);
        out.flush();
        written = out.status() == QTextStream::Ok;
    }
    if (!written) {
        err << prefix << QStringLiteral("écriture impossible sur la sortie standard")
            << (reason.isEmpty() ? QString() : QStringLiteral(" : ") + reason) << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace horodial
