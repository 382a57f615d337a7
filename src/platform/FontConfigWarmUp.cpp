#include "platform/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace horodial {

namespace {

std::mutex warmUpMutex;
std::thread warmUpThread;

} // namespace

FontConfigWarmUp::FontConfigWarmUp() {
    const std::lock_guard<std::mutex> lock(warmUpMutex);
    if (warmUpThread.joinable()) {
        return;
    }
    try {
        // FcInit loads the configuration that every later caller shares; the
        // library settles callers that race to load it.
        warmUpThread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads the configuration itself.
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    awaitFontConfiguration();
}

void awaitFontConfiguration() {
    const std::lock_guard<std::mutex> lock(warmUpMutex);
    if (warmUpThread.joinable()) {
        warmUpThread.join();
    }
}

} // namespace horodial
