#pragma once

#include <QLoggingCategory>

namespace horodial {

// What the monitor saw and did (edges, the last connection, the entry panel's
// duration): informational messages, shown with --verbose.
Q_DECLARE_LOGGING_CATEGORY(lcMonitor)

} // namespace horodial
