#pragma once

#include <QString>

namespace horodial {

// A short French reason for a system error number, to follow a sentence that
// says what failed: "permission refusée", "disque plein". A number the table
// does not know still gets a French text that gives it.
QString systemErrorText(int err);

} // namespace horodial
