#pragma once

#include <QString>

namespace horodial::bench {

// Writes a data folder at its largest: a log of 32767 connections over twenty
// years, spread over 255 plans (the first six active fixed-hours plans).
bool writeFullDataFolder(const QString& folder);

} // namespace horodial::bench
