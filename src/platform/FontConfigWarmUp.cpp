#include "platform/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace horodial {

namespace {

std::mutex warmUpMutex; // the thread: started, ended
std::thread warmUpThread;

std::mutex readingMutex; // whether the configuration is being read
std::condition_variable readingDone;
bool reading = false;

void endReading() {
    {
        const std::lock_guard<std::mutex> lock(readingMutex);
        reading = false;
    }
    readingDone.notify_all();
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp(std::function<void()> then) {
    const std::lock_guard<std::mutex> lock(warmUpMutex);
    if (warmUpThread.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> readingLock(readingMutex);
        reading = true;
    }
    try {
        // FcInit loads the configuration that every later caller shares; the
        // library settles callers that race to load it.
        warmUpThread = std::thread([then = std::move(then)] {
            FcInit();
            endReading();
            if (then) {
                then();
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads the configuration itself.
        endReading();
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    awaitWarmUp();
}

void awaitFontConfiguration() {
    std::unique_lock<std::mutex> lock(readingMutex);
    readingDone.wait(lock, [] { return !reading; });
}

void awaitWarmUp() {
    const std::lock_guard<std::mutex> lock(warmUpMutex);
    if (warmUpThread.joinable()) {
        warmUpThread.join();
    }
}

} // namespace horodial
