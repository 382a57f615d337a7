// The memory kept for the window's start: the start's larger blocks come from
// it, faulting it in leaves what it holds as it was and spares the faults of
// its first use, and the release gives the allocator back its usual settings
// and the memory left unused.
#include "platform/StartupHeap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace horodial;

namespace {

constexpr std::size_t kKept = 2 * 1024 * 1024;

bool inside(const StartupHeap& heap, const void* block, std::size_t size) {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const auto from = reinterpret_cast<std::uintptr_t>(heap.from);
    return at >= from && at + size <= from + heap.size;
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

TEST(StartupHeap, LargerBlocksComeFromTheKeptMemoryUntilTheRelease) {
    const StartupHeap heap = reserveStartupHeap(kKept);
    if (heap.size == 0) {
        GTEST_SKIP() << "another allocator than the C library's";
    }
    EXPECT_GE(heap.size, kKept - 4096);
    // 256 KB is above the allocator's usual threshold for a mapping of its own.
    constexpr std::size_t kBlock = 256 * 1024;
    void* during = std::malloc(kBlock);
    EXPECT_TRUE(inside(heap, during, kBlock));
    std::free(during);

    releaseStartupHeap();
    // What is left free at the top of the heap is given back.
    EXPECT_LE(mallinfo2().keepcost, std::size_t(256 * 1024));
    void* after = std::malloc(kBlock);
    EXPECT_FALSE(inside(heap, after, kBlock));
    std::free(after);
}

TEST(StartupHeap, FaultingInKeepsWhatTheMemoryHoldsAndSparesItsFaults) {
    const StartupHeap heap = reserveStartupHeap(kKept);
    if (heap.size == 0) {
        GTEST_SKIP() << "another allocator than the C library's";
    }
    // A block already handed out and written, and one not touched yet.
    constexpr std::size_t kWritten = 64 * 1024;
    constexpr std::size_t kUntouched = 1024 * 1024;
    auto* written = static_cast<unsigned char*>(std::malloc(kWritten));
    auto* untouched = static_cast<unsigned char*>(std::malloc(kUntouched));
    ASSERT_TRUE(inside(heap, written, kWritten));
    ASSERT_TRUE(inside(heap, untouched, kUntouched));
    for (std::size_t i = 0; i < kWritten; ++i) {
        written[i] = static_cast<unsigned char>(i * 7 + 1);
    }

    const bool faulted = prefaultStartupHeap(heap);
    const long before = minorFaults();
    std::memset(untouched, 0xA5, kUntouched);
    const long faults = minorFaults() - before;

    for (std::size_t i = 0; i < kWritten; ++i) {
        ASSERT_EQ(written[i], static_cast<unsigned char>(i * 7 + 1)) << "byte " << i;
    }
    std::free(untouched);
    std::free(written);
    releaseStartupHeap();
    if (!faulted) {
        GTEST_SKIP() << "this system cannot fault memory in ahead";
    }
    // 256 pages written: without the faulting in, one fault each.
    EXPECT_LT(faults, 16);
}

TEST(StartupHeap, NothingReservedNothingFaulted) {
    EXPECT_FALSE(prefaultStartupHeap(StartupHeap{}));
    EXPECT_EQ(reserveStartupHeap(0).size, 0u);
}
