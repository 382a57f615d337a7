#pragma once

#include "platform/Autostart.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace horodial::test {

// Records the commands registered; the marker is a flag. Either step can be
// made to fail.
class FakeAutostart final : public Autostart {
  public:
    bool markerSet() const override { return marker; }
    std::optional<SystemError> enable(const QStringList& command) override {
        if (enableFailure) {
            return enableFailure;
        }
        commands << command;
        return std::nullopt;
    }
    std::optional<SystemError> writeMarker() override {
        if (markerFailure) {
            return markerFailure;
        }
        marker = true;
        return std::nullopt;
    }

    bool marker = false;
    QList<QStringList> commands;
    std::optional<SystemError> enableFailure;
    std::optional<SystemError> markerFailure;
};

} // namespace horodial::test
