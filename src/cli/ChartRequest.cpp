/*
 * Picks the chart's picture kind from the extension of the file name, so --chart writes PNG or SVG
 * as its path asks.
 */
#include "cli/ChartRequest.h"

namespace horodial {

std::optional<ChartKind> chartKindOf(const QString& path) {
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && path.size() > 4) {
        return ChartKind::Png;
    }
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) && path.size() > 4) {
        return ChartKind::Svg;
    }
    return std::nullopt;
}

} // namespace horodial
