#include "history/Report.h"

#include "history/HistoryBuilder.h"
#include "history/ScreenLayout.h"
#include "store/LogFile.h"
#include "store/PlanFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>

namespace horodial {

namespace {

// A date written YYYY-MM-DD that exists in the calendar.
std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) {
        return std::nullopt;
    }
    return d;
}

RangeEnd rangeEndOf(const QDate& d) {
    return {d.year(), d.month(), QString::number(d.day())};
}

struct Options {
    QString dataDir;
    QDate today = QDate::currentDate();
    int planFilter = -1;
    DateMode mode = DateMode::CurrentPeriod;
    RangeEnd start;
    RangeEnd end;
};

// Reads the options; on failure returns the message to print.
std::optional<QString> parseOptions(const QStringList& arguments, Options& o) {
    bool range = false;
    bool all = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--report")) {
            continue;
        }
        if (a == QLatin1String("--all")) {
            all = true;
            continue;
        }
        const bool takesValue = a == QLatin1String("--data-dir") || a == QLatin1String("--date") ||
                                a == QLatin1String("--plan") || a == QLatin1String("--range");
        if (!takesValue) {
            return QStringLiteral("horodial --report : argument inconnu : ") + a;
        }
        if (i + 1 >= arguments.size()) {
            return QStringLiteral("horodial --report : valeur manquante après ") + a;
        }
        const QString v = arguments.at(++i);
        if (a == QLatin1String("--data-dir")) {
            if (v.isEmpty()) {
                return QStringLiteral("horodial --report : dossier de données vide");
            }
            o.dataDir = v;
        } else if (a == QLatin1String("--date")) {
            const auto d = parseDate(v);
            if (!d) {
                return QStringLiteral(
                           "horodial --report : date non valide (AAAA-MM-JJ attendu) : ") +
                       v;
            }
            o.today = *d;
        } else if (a == QLatin1String("--plan")) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok || n < 1 || n > PlanFiles::kMaxPlans) {
                return QStringLiteral(
                           "horodial --report : numéro de forfait non valide (1 à 255) : ") +
                       v;
            }
            o.planFilter = n - 1;
        } else {
            const QStringList ends = v.split(QLatin1Char(':'));
            const auto s = ends.size() == 2 ? parseDate(ends.at(0)) : std::nullopt;
            const auto e = ends.size() == 2 ? parseDate(ends.at(1)) : std::nullopt;
            if (!s || !e) {
                return QStringLiteral("horodial --report : plage non valide (AAAA-MM-JJ:AAAA-MM-JJ "
                                      "attendu) : ") +
                       v;
            }
            if (*s > *e) {
                return QStringLiteral("horodial --report : la date de départ ne peut être après "
                                      "celle de fin : ") +
                       v;
            }
            o.start = rangeEndOf(*s);
            o.end = rangeEndOf(*e);
            range = true;
        }
    }
    if (range && all) {
        return QStringLiteral("horodial --report : --range et --all s'excluent");
    }
    o.mode = range ? DateMode::ChosenRange : all ? DateMode::All : DateMode::CurrentPeriod;
    return std::nullopt;
}

QString defaultDataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/horodial/");
}

} // namespace

int reportMain(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    Options o;
    if (auto message = parseOptions(arguments, o)) {
        err << *message << Qt::endl;
        return 2;
    }
    QString folder = o.dataDir.isEmpty() ? defaultDataDir() : o.dataDir;
    if (!QFileInfo(folder).isDir()) {
        err << QStringLiteral("horodial --report : dossier de données introuvable : ") << folder
            << Qt::endl;
        return 2;
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }

    const auto log = LogFile(folder).readAll();
    if (!log.ok()) {
        err << QStringLiteral("horodial --report : ") << log.error().text << Qt::endl;
        return 2;
    }
    const auto plans = PlanFiles(folder).readAll();
    if (!plans.ok()) {
        err << QStringLiteral("horodial --report : ") << plans.error().text << Qt::endl;
        return 2;
    }

    // Without a screen the report uses the stored layout, or the largest one.
    const int resol = 1024;
    const int layout = effectiveLayout(log.value().tailecr, resol);
    const ActivePlans active = activePlansFrom(plans.value());

    HistoryInput in;
    in.log = &log.value();
    in.plans = &plans.value();
    in.planFilter = o.planFilter;
    in.mode = o.mode;
    in.rangeStart = o.start;
    in.rangeEnd = o.end;
    in.todayDay = o.today.day();
    in.todayMonth = o.today.month();
    in.todayYear = o.today.year();
    in.active = &active;
    in.resol = resol;
    in.barFullWidth = layoutPlacement(layout).label9First.width.value_or(0);
    const HistoryResult result = buildHistory(in);

    for (const HistoryLine& l : result.list2) {
        out << l.text << '\n';
    }
    out << '\n';
    for (const ListLine& l : result.list3) {
        out << l.text << '\n';
    }
    out << '\n' << result.label68 << '\n';

    // The plan lines show what the last build of the current period for all
    // plans put there: the window builds one at start-up before any filter.
    HistoryResult periodBars;
    const HistoryResult* bars = &result;
    if (o.mode != DateMode::CurrentPeriod || o.planFilter != -1) {
        HistoryInput period = in;
        period.mode = DateMode::CurrentPeriod;
        period.planFilter = -1;
        periodBars = buildHistory(period);
        bars = &periodBars;
    }
    for (std::size_t k = 0; k < active.lines.size(); ++k) {
        out << bars->bars[k].caption << '\n';
    }
    out.flush();
    return 0;
}

} // namespace horodial
