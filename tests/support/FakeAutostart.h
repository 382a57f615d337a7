#pragma once

#include "platform/Autostart.h"
#include "platform/UrlOpener.h"

#include <QStringList>

namespace horodial::test {

class FakeAutostart final : public Autostart {
  public:
    bool markerSet() const override { return marker; }
    QString enable(const QString& path) override {
        enabledWith = path;
        return enableFailure;
    }
    QString writeMarker() override {
        marker = true;
        return QString();
    }
    bool marker = false;
    QString enabledWith;
    QString enableFailure;
};

class FakeUrlOpener final : public UrlOpener {
  public:
    bool open(const QString& url) override {
        opened << url;
        return true;
    }
    QStringList opened;
};

} // namespace horodial::test
