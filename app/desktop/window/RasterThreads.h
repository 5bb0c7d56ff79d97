#pragma once
// Mesa's software renderer rasterises on threads of its own ("llvmpipe-0", "llvmpipe-1", ...)
// that all wake at once for each batch of drawing. On a process held to a few cores the kernel
// often wakes two of them onto one core while another core stands idle, and that frame's
// drawing takes as long as one thread doing the work of two (the slowest frames, about 1.7
// times the mean). Each raster thread gets a core of its own, in turn.

#include <string>
#include <utility>
#include <vector>

namespace cellbreak::desktop {

struct ThreadName {
    int id = 0;
    std::string name;
};

// (thread id, core) for each raster thread: "llvmpipe-N" on cores[N % cores.size()]; other
// threads are not placed.
std::vector<std::pair<int, int>> RasterThreadCores(const std::vector<ThreadName>& threads,
                                                   const std::vector<int>& cores);

// Places this process's raster threads so, when the process may run on fewer cores than the
// machine has (it was pinned; otherwise the kernel has idle cores to spread them on). Call once
// the GL context is made. Returns how many threads were placed.
int SpreadRasterThreads();

}  // namespace cellbreak::desktop
