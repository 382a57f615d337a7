#pragma once

#include <QDate>
#include <QSize>
#include <QString>

#include <optional>

namespace horodial {

// The kind of picture the chart is written as, from its file name.
enum class ChartKind { Png, Svg };
// .png or .svg, any letter case; none for another name.
std::optional<ChartKind> chartKindOf(const QString& path);

// What --chart draws: the plan's chart as of a day, at a size, into a file.
struct ChartRequest {
    static constexpr int kMinSide = 200;
    static constexpr int kMaxSide = 10000;

    QString folder; // the data folder, ending with "/"
    QString path;   // the picture to write
    ChartKind kind = ChartKind::Png;
    QDate today = QDate::currentDate();
    int plan = 0; // plan number; 0 for the plan the chart window opens on
    QSize size{640, 480};
};

} // namespace horodial
