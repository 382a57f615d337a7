#include "cli/ChartCommand.h"

#include "cli/CommandLine.h"
#include "history/HistoryFiles.h"
#include "history/UsageChart.h"
#include "history/UsageChartView.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

namespace horodial {

namespace {

QString failure(const QString& why) {
    return QStringLiteral("horodial --chart : ") + why;
}

} // namespace

int chartMain(const ChartRequest& r, QTextStream& err) {
    QString why;
    const std::optional<HistoryFiles> files = readHistoryFiles(r.folder, why);
    if (!files) {
        err << failure(why) << Qt::endl;
        return 2;
    }
    const int plan = r.plan != 0 ? r.plan : chartDefaultPlan(*files);
    // The volumes beside the time; an allowance file that cannot be read is
    // told, and the chart shows the time alone.
    const auto volumes = readPlanVolumes(r.folder, true);
    if (!volumes.ok()) {
        err << failure(volumes.error().text) << Qt::endl;
    }
    const std::optional<UsageChart> chart =
        usageChart(*files, plan, r.today, volumes.ok() ? &volumes.value() : nullptr);
    if (!chart) {
        err << failure(plan == 0 ? QStringLiteral("aucun forfait dans ") + r.folder
                                 : QStringLiteral("aucun forfait numéro ") + QString::number(plan))
            << Qt::endl;
        return 2;
    }

    UsageChartView view;
    view.showChart(*chart);
    QBuffer picture;
    picture.open(QIODevice::WriteOnly);
    if (r.kind == ChartKind::Png) {
        QImage image(r.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        view.drawOn(image, r.size);
        image.save(&picture, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&picture);
        svg.setSize(r.size);
        svg.setViewBox(QRect(QPoint(0, 0), r.size));
        svg.setTitle(QStringLiteral("Horodial - ") + chart->name);
        view.drawOn(svg, r.size);
    }
    // Written whole or not at all: a file that was there keeps what it held.
    if (const auto reason = writeWholeFile(r.path, picture.data())) {
        err << failure(QStringLiteral("impossible d'écrire ") + r.path + QStringLiteral(" : ") +
                       *reason)
            << Qt::endl;
        return 1;
    }
    return 0;
}

namespace {

// The command's error output holds its own messages: the toolkit's remarks on
// the offscreen platform are left out, its errors kept.
void toolkitErrorsOnly(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        QTextStream(stderr) << qFormatLogMessage(type, context, text) << Qt::endl;
    }
}

} // namespace

int runChartCommand(int argc, char** argv) {
    // The arguments are read as given: the application object would take the
    // toolkit's own options out of them, which this command refuses.
    const QByteArrayList arguments = commandArguments(argc, argv);
    // A picture needs no display, whatever the session has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(toolkitErrorsOnly);
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const CommandLine line = parseCommandLine(arguments);
    if (line.command != CommandLine::Command::Chart) {
        return runCommand(line, out, err);
    }
    const int status = chartMain(line.chart, err);
    err.flush();
    return status;
}

} // namespace horodial
