#include "cli/ChartCommand.h"

#include "cli/CommandLine.h"
#include "history/HistoryFiles.h"
#include "history/UsageChart.h"
#include "history/UsageChartView.h"

#include <QApplication>
#include <QImage>
#include <QSaveFile>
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
    const std::optional<UsageChart> chart = usageChart(*files, plan, r.today);
    if (!chart) {
        err << failure(plan == 0 ? QStringLiteral("aucun forfait dans ") + r.folder
                                 : QStringLiteral("aucun forfait numéro ") +
                                       QString::number(plan))
            << Qt::endl;
        return 2;
    }

    UsageChartView view;
    view.showChart(*chart);
    // Written whole or not at all: a file that was there keeps what it held.
    QSaveFile file(r.path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && r.kind == ChartKind::Png) {
        QImage picture(r.size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        view.drawOn(picture, r.size);
        written = picture.save(&file, "PNG");
    } else if (written) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(r.size);
        svg.setViewBox(QRect(QPoint(0, 0), r.size));
        svg.setTitle(QStringLiteral("Horodial - ") + chart->name);
        view.drawOn(svg, r.size);
        written = file.error() == QFileDevice::NoError;
    }
    if (!written || !file.commit()) {
        err << failure(QStringLiteral("impossible d'écrire ") + r.path + QStringLiteral(" : ") +
                       file.errorString())
            << Qt::endl;
        return 1;
    }
    return 0;
}

int runChartCommand(int argc, char** argv) {
    // The arguments are read as given: the application object would take the
    // toolkit's own options out of them, which this command refuses.
    const QByteArrayList arguments = commandArguments(argc, argv);
    // A picture needs no display, whatever the session has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
