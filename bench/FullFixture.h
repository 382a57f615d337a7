#pragma once

#include <QString>

namespace horodial::bench {

// Writes a data folder at its largest: a log of 32767 connections over twenty
// years, spread over 255 plans (the first six active fixed-hours plans), and the
// dial-up entry "Club" associated with plan 1.
bool writeFullDataFolder(const QString& folder);

} // namespace horodial::bench
