/*
 * Splits each frame's wall time among named parts by timing the gaps between successive laps.
 * Closing a frame adds its parts to running totals and, once recording is enabled, turns the
 * thread and engine counters into per-frame differences, so each closed frame's readings become
 * the next one's baseline. Counted frames go into a buffer sized in advance, and the summary ranks
 * them by whole time to set the overall means beside those of the slowest frames.
 */
#include "app/desktop/window/FrameParts.h"

#include "engine/core/Context.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/prefs/Prefs.h"

#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>

namespace cellbreak::desktop {

namespace {

// Reads the calling thread's own clock, so Enable and EndFrame must run on the same thread for
// their difference to mean anything. 2 s and 500,000,000 ns give 2500 ms.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

long ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Indexed by Part, so the order must follow the enum; a name left out would leave a null pointer
// at the end.
constexpr const char* kPartNames[FrameParts::kParts] = {"events",    "simulate",  "UI list",      "3D list",
                                                        "3D submit", "3D finish", "UI draw list", "UI submit",
                                                        "UI finish", "swap"};

}  // namespace

double FrameParts::Row::Whole() const { return std::accumulate(ms.begin(), ms.end(), 0.0); }

void FrameParts::Enable(std::size_t frames) {
    enabled_ = true;
    rows_.assign(frames, Row{});
    count_ = 0;
    current_ = {};
    last_ = std::chrono::steady_clock::now();
    cpuAtStart_ = ThreadCpuMs();
    faultsAtStart_ = ThreadPageFaults();
}

// Adds rather than assigns, so a part lapped twice in a frame gets both stretches.
void FrameParts::Lap(Part part) {
    const auto now = std::chrono::steady_clock::now();
    current_.ms[part] += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
}

double FrameParts::Mean(Part part) const {
    return frames_ > 0 ? totals_[part] / static_cast<double>(frames_) : 0;
}

// The totals grow before the enabled check, so Mean also covers uncounted frames and those closed
// before Enable. last_ stays untouched, so time spent here falls to the next lap.
void FrameParts::EndFrame(const engine::Context& ctx, bool counted) {
    for (int p = 0; p < kParts; ++p) totals_[p] += current_.ms[p];
    ++frames_;
    if (!enabled_) {
        current_ = {};
        return;
    }
    const double cpu = ThreadCpuMs();
    const long faults = ThreadPageFaults();
    const long long commits = ctx.prefs ? ctx.prefs->Commits() : 0;
    const long long searches = ctx.navigation ? ctx.navigation->PathSearches() : 0;
    current_.cpuMs = cpu - cpuAtStart_;
    current_.pageFaults = faults - faultsAtStart_;
    current_.saves = static_cast<int>(commits - commitsAtStart_);
    current_.pathSearches = static_cast<int>(searches - searchesAtStart_);
    current_.fixedSteps = ctx.time ? ctx.time->FixedStepsThisFrame() : 0;
    if (counted) Add(current_);
    current_ = {};
    // Baselines move on even for an uncounted frame, which keeps its work out of the next row.
    cpuAtStart_ = cpu;
    faultsAtStart_ = faults;
    commitsAtStart_ = commits;
    searchesAtStart_ = searches;
}

void FrameParts::Add(const Row& row) {
    // Rows past the reserved size are dropped, so the earliest ones are kept and nothing is
    // allocated mid-run.
    if (count_ < rows_.size()) rows_[count_++] = row;
}

std::string FrameParts::Describe() const {
    if (count_ == 0) return "";
    // Sorting pointers leaves the rows themselves in recorded order.
    std::vector<const Row*> order(count_);
    for (std::size_t i = 0; i < count_; ++i) order[i] = &rows_[i];
    std::stable_sort(order.begin(), order.end(),
                     [](const Row* a, const Row* b) { return a->Whole() > b->Whole(); });
    // 250 rows give 2 slow ones; 40 give 0, raised to 1 so the division below is never by zero.
    const std::size_t slow = std::max<std::size_t>(1, count_ / 100);
    // The second figure averages the frames slowest as a whole, not the value's own highest
    // readings.
    auto means = [&](auto value) {
        double all = 0, worst = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            all += value(*order[i]);
            if (i < slow) worst += value(*order[i]);
        }
        return std::pair{all / static_cast<double>(count_), worst / static_cast<double>(slow)};
    };
    std::string out = "frame parts, ms, mean (slowest 1 %): ";
    char part[96];
    auto add = [&](const char* name, std::pair<double, double> m, const char* format) {
        std::snprintf(part, sizeof part, format, name, m.first, m.second);
        out += part;
    };
    add("whole", means([](const Row& r) { return r.Whole(); }), "%s %.2f (%.2f)");
    // A part the frame loop never laps (or that took no time at all) is left out.
    for (int p = 0; p < kParts; ++p)
        if (const auto m = means([p](const Row& r) { return r.ms[p]; }); m.first > 0)
            add(kPartNames[p], m, ", %s %.2f (%.2f)");
    add("main thread CPU", means([](const Row& r) { return r.cpuMs; }), "; %s %.2f (%.2f)");
    out += "; per frame:";
    add("fixed steps", means([](const Row& r) { return r.fixedSteps; }), " %s %.2f (%.2f)");
    // Three decimals keep rare saves visible: 1 in 500 frames is 0.002, which two would print as
    // 0.00.
    add("saves", means([](const Row& r) { return r.saves; }), ", %s %.3f (%.2f)");
    add("path searches", means([](const Row& r) { return r.pathSearches; }), ", %s %.2f (%.2f)");
    add("page faults", means([](const Row& r) { return static_cast<double>(r.pageFaults); }),
        ", %s %.2f (%.2f)");
    return out;
}

}  // namespace cellbreak::desktop
