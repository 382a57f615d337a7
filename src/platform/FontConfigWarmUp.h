#pragma once

namespace horodial {

// The system's font configuration takes several milliseconds to read, and the
// toolkit reads it when the first text is measured. The warm-up reads it on a
// second thread while the program does other work, so that the toolkit finds
// it loaded. awaitFontConfiguration() waits for the warm-up: called before the
// first text is measured, it keeps the toolkit from reading the configuration a
// second time beside it. One warm-up at a time; its end waits for its thread.
class FontConfigWarmUp {
  public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;
};

// Returns once no warm-up is reading the configuration (at once when none was started).
void awaitFontConfiguration();

} // namespace horodial
