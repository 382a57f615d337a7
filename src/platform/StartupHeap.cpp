#include "platform/StartupHeap.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace horodial {

namespace {

// The C library's own settings (mallopt(3)), given back by the release.
constexpr int kUsualTopPad = 128 * 1024;
constexpr int kUsualMmapThreshold = 128 * 1024;
// The largest block of the start that should come from the heap: the list's
// records of a full log (about 512 KB) and a window's backing store drawn in the
// process (about 2 MB for 800 x 600) come below it.
constexpr int kStartMmapThreshold = 4 * 1024 * 1024;

// A sanitizer's allocator replaces the C library's: its settings mean nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLibraryAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
constexpr bool kLibraryAllocator = false;
#else
constexpr bool kLibraryAllocator = true;
#endif
#else
constexpr bool kLibraryAllocator = true;
#endif

// Whether the allocator's settings are the start's, to be given back once.
bool held = false;

} // namespace

StartupHeap reserveStartupHeap(std::size_t bytes) {
    if (!kLibraryAllocator || bytes == 0 || bytes > kStartMmapThreshold * std::size_t(4)) {
        return {};
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) {
        return {};
    }
    const auto page = static_cast<std::uintptr_t>(pageSize);
    held = true;
    ::mallopt(M_MMAP_THRESHOLD, kStartMmapThreshold);
    // Each time the heap grows it grows by this much more than asked, and a trim
    // leaves this much at its top.
    ::mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // A block just larger than the free top of the heap makes it grow now; freed,
    // it goes back to the top, which keeps the padding.
    const std::size_t freeTop = ::mallinfo2().keepcost;
    if (freeTop + page >= static_cast<std::size_t>(kStartMmapThreshold)) {
        return {};
    }
    // Through a volatile pointer: an allocation freed unused may otherwise be
    // left out by the compiler.
    void* volatile block = std::malloc(freeTop + page);
    if (block == nullptr) {
        return {};
    }
    const auto blockAt = reinterpret_cast<std::uintptr_t>(static_cast<void*>(block));
    std::free(block);

    // The free top of the heap now ends at the program break. Where the heap is
    // not one piece below the break (the allocator then maps memory elsewhere),
    // the block is not inside that stretch and nothing is reserved.
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::size_t top = ::mallinfo2().keepcost;
    if (end == std::uintptr_t(-1) || top > end || blockAt < end - top - page || blockAt >= end) {
        return {};
    }
    // From the page where the free top begins: the part of that page below it is
    // in use, so already faulted in.
    const std::uintptr_t from = (end - top) & ~(page - 1);
    return {reinterpret_cast<char*>(from), static_cast<std::size_t>(end - from)};
}

bool prefaultStartupHeap(const StartupHeap& heap) {
    if (heap.size == 0) {
        return false;
    }
    // Faults every page in as a write would, without writing.
    return ::madvise(heap.from, heap.size, MADV_POPULATE_WRITE) == 0;
}

void releaseStartupHeap() {
    if (!held) {
        return;
    }
    held = false;
    ::mallopt(M_TOP_PAD, kUsualTopPad);
    ::mallopt(M_MMAP_THRESHOLD, kUsualMmapThreshold);
    ::malloc_trim(0);
}

} // namespace horodial
