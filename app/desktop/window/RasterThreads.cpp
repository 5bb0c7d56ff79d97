/*
 * Pins a software renderer's raster threads to cores: thread names are read from /proc, the
 * numbered raster threads are picked out, and each gets an affinity mask of one core.
 * SpreadRasterThreads drives the rest; the choice of cores is kept in RasterThreadCores, which
 * works on plain lists and makes no system call.
 */
#include "app/desktop/window/RasterThreads.h"

#include <sched.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace cellbreak::desktop {

namespace {

// N of "llvmpipe-N", or -1.
int RasterIndex(const std::string& name) {
    constexpr const char* kPrefix = "llvmpipe-";
    constexpr std::size_t kLength = 9;
    if (name.size() <= kLength || name.compare(0, kLength, kPrefix) != 0) return -1;
    int index = 0;
    for (std::size_t i = kLength; i < name.size(); ++i) {
        // Tested before the multiply, so index never passes 1,000,009 and cannot overflow an int.
        if (name[i] < '0' || name[i] > '9' || index > 100000) return -1;
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

std::vector<ThreadName> ProcessThreads() {
    std::vector<ThreadName> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string id = entry.path().filename().string();
        char* end = nullptr;
        const long tid = std::strtol(id.c_str(), &end, 10);
        if (end == id.c_str() || *end != '\0') continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        // A thread can exit between being listed and being read; it is then left out.
        if (!std::getline(comm, name)) continue;
        threads.push_back({static_cast<int>(tid), name});
    }
    return threads;
}

}  // namespace

std::vector<std::pair<int, int>> RasterThreadCores(const std::vector<ThreadName>& threads,
                                                   const std::vector<int>& cores) {
    std::vector<std::pair<int, int>> placed;
    if (cores.empty()) return placed;
    for (const ThreadName& thread : threads) {
        const int index = RasterIndex(thread.name);
        if (index < 0) continue;
        // With cores {2, 5}, llvmpipe-3 goes to cores[3 % 2], which is core 5.
        placed.emplace_back(thread.id, cores[static_cast<std::size_t>(index) % cores.size()]);
    }
    return placed;
}

int SpreadRasterThreads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &allowed)) cores.push_back(core);
    // A hardware_concurrency of 0, meaning unknown, also ends here.
    if (cores.empty() || cores.size() >= std::thread::hardware_concurrency()) return 0;
    int count = 0;
    for (const auto& [tid, core] : RasterThreadCores(ProcessThreads(), cores)) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        // A thread that has gone by now is just not counted.
        if (sched_setaffinity(tid, sizeof one, &one) == 0) ++count;
    }
    return count;
}

}  // namespace cellbreak::desktop
