#pragma once

#include <cstddef>

namespace horodial {

// The memory the window's start works in, made ready ahead of use.
//
// Each page the process touches for the first time costs it a page fault, and on
// a virtual machine a fault costs many microseconds: the start of the window
// touches a few megabytes, one page at a time. reserveStartupHeap() has the C
// library's allocator keep a stretch of untouched memory at the top of its heap
// and serve the start's larger blocks from the heap as well;
// prefaultStartupHeap(), run on a second thread, has the system fault the whole
// stretch in at once, so that the main thread finds its pages there. The
// stretch's contents are left as they are: the allocator may already be handing
// out its first blocks. Once the window is up, releaseStartupHeap() gives the
// allocator back its usual settings and returns the memory left unused.
struct StartupHeap {
    char* from = nullptr;
    std::size_t size = 0; // 0: nothing reserved (another allocator, or a heap that did not grow)
};

// Main thread, before the allocations it is meant for.
StartupHeap reserveStartupHeap(std::size_t bytes);

// Any thread. False when nothing was faulted in (nothing reserved, or a system
// that cannot: the memory is then faulted in page by page as it is used).
bool prefaultStartupHeap(const StartupHeap& heap);

// Main thread, once the start is over: the allocator's usual settings, and the
// free memory at the top of the heap and in whole free pages given back. Only
// the first call after a reservation does anything.
void releaseStartupHeap();

} // namespace horodial
