#pragma once

#include <functional>

namespace horodial {

// The system's font configuration takes several milliseconds to read, and the
// toolkit reads it when the first text is measured. The warm-up reads it on a
// second thread while the program does other work, so that the toolkit finds
// it loaded. awaitFontConfiguration() waits for the reading: called before the
// first text is measured, it keeps the toolkit from reading the configuration a
// second time beside it. Work given to the warm-up runs on its thread once the
// configuration is read; awaitFontConfiguration() does not wait for it.
// One warm-up at a time; its end waits for its thread.
class FontConfigWarmUp {
  public:
    explicit FontConfigWarmUp(std::function<void()> then = {});
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;
};

// Returns once no warm-up is reading the configuration (at once when none was started).
void awaitFontConfiguration();

// Returns once the warm-up's thread has ended, its work done (at once when none runs).
void awaitWarmUp();

} // namespace horodial
