#pragma once

#include "platform/UrlOpener.h"

#include <QStringList>

namespace horodial::test {

// Records every address asked to be opened, in order.
class FakeUrlOpener final : public UrlOpener {
  public:
    bool open(const QString& url) override {
        opened << url;
        return true;
    }
    QStringList opened;
};

} // namespace horodial::test
