#pragma once

#include "platform/DialupService.h"

#include <QString>

#include <memory>

namespace horodial {

// The dial-up service named by a --dialup value: "nm" (NetworkManager), "ppp"
// (pppd), "sim:FILE" (a simulated modem file), or "" to choose: NetworkManager
// when its name has an owner on the system bus, pppd otherwise. A value of
// another form gives nullptr and a message in *error.
std::unique_ptr<DialupService> createDialupService(const QString& choice, QString* error);

// True when org.freedesktop.NetworkManager has an owner on the system bus,
// asked with a short time limit.
bool networkManagerRunning();

} // namespace horodial
