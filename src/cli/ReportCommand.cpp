#include "cli/ReportCommand.h"

#include "history/Report.h"

#include "history/HistoryFiles.h"
#include "history/Pacing.h"
#include "shared/VolumeText.h"

namespace horodial {

QString planVolumeLine(const PlanFiles::Snapshot& plans, const PlanTotal& total) {
    QString line =
        plans.plans[static_cast<std::size_t>(total.plan - 1)].rec.name() + QStringLiteral(" : ");
    if (total.withVolume == 0) {
        return line + QStringLiteral("volume inconnu");
    }
    line += receivedSentText(total.volume.received, total.volume.sent);
    if (total.withVolume < total.connections) {
        line += QStringLiteral(" (volume connu pour %1 connexion%2 sur %3)")
                    .arg(total.withVolume)
                    .arg(total.withVolume > 1 ? QStringLiteral("s") : QString())
                    .arg(total.connections);
    }
    return line;
}

int reportMain(const ReportRequest& o, QTextStream& out, QTextStream& err) {
    QString why;
    const std::optional<HistoryFiles> files = readHistoryFiles(o.folder, why);
    if (!files) {
        err << QStringLiteral("horodial --report : ") << why << Qt::endl;
        return 2;
    }
    // The history list is written as it is built: a whole log's lines are
    // never all held at once.
    class Printer : public HistoryLineSink {
      public:
        explicit Printer(QTextStream& s) : m_out(s) {}
        void line(QStringView text, int, int) override { m_out << text << '\n'; }

      private:
        QTextStream& m_out;
    } printer(out);
    const HistoryResult result = files->build(o, &printer);
    out << '\n';
    for (const ListLine& l : result.list3) {
        out << l.text << '\n';
    }
    out << '\n' << result.label68 << '\n';

    // The plan lines show what the last build of the current period for all
    // plans put there: the window builds one at start-up before any filter.
    HistoryResult periodBars;
    const HistoryResult* bars = &result;
    if (!HistoryFiles::isPeriodBuild(o)) {
        periodBars = files->periodBuild(o);
        bars = &periodBars;
    }
    for (std::size_t k = 0; k < files->active.lines.size(); ++k) {
        out << bars->bars[k].caption << '\n';
    }
    if (!files->volumeProblem.isEmpty()) {
        err << QStringLiteral("horodial --report : ") << files->volumeProblem << Qt::endl;
    }
    if (o.pacing) {
        // A plan with a data allowance gets a second line, for its volume. An
        // allowance file that cannot be read is told, and the time lines stay.
        const auto volumes = readPlanVolumes(o.folder);
        if (!volumes.ok()) {
            err << QStringLiteral("horodial --report : ") << volumes.error().text << Qt::endl;
        }
        for (const PlanUse& use : planUses(*bars, files->log, files->plans, files->active, o.today,
                                           volumes.ok() ? &volumes.value() : nullptr)) {
            const PlanPacing p = pace(use, o.today);
            out << pacingLine(p) << '\n';
            if (p.allowanceBytes) {
                out << volumePacingLine(p) << '\n';
            }
        }
    }
    if (o.volume) {
        for (const PlanTotal& t : result.planTotals) {
            out << planVolumeLine(files->plans, t) << '\n';
        }
    }
    out.flush();
    return 0;
}

} // namespace horodial
