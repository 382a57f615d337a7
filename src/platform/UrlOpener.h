/*
 * An interface that opens a URL and reports the outcome as a bool.
 */
#pragma once

#include <QString>

namespace horodial {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& url) = 0;
};

} // namespace horodial
