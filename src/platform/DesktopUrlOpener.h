#pragma once

#include "platform/UrlOpener.h"

namespace horodial {

// Opens web addresses and mail links with the desktop's own programs.
class DesktopUrlOpener final : public UrlOpener {
  public:
    bool open(const QString& url) override;
};

} // namespace horodial
