#pragma once
// Where a window frame's time goes, part by part, with what the simulation did in it (fixed
// steps, saves, path searches) and the main thread's own CPU time and page faults: the means
// over the counted frames and over the slowest 1 % of them, so a run shows which part grows in
// its slow frames (parts that took no time are left out). The rows are kept only when asked for
// (--frame-parts) and allocated up front; each part's time in the frame being laid out and its
// mean over every frame are kept always, for the frame figures.

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace cellbreak::desktop {

class FrameParts {
public:
    enum Part {
        Events,
        Simulate,
        UiList,
        WorldList,
        WorldSubmit,
        WorldFinish,
        UiBuild,
        UiSubmit,
        UiFinish,
        Swap,
        kParts
    };
    struct Row {
        std::array<double, kParts> ms{};
        double cpuMs = 0;
        int fixedSteps = 0, saves = 0, pathSearches = 0;
        long pageFaults = 0;
        double Whole() const;
    };

    // Keeps up to `frames` counted frames from now on.
    void Enable(std::size_t frames);
    bool Enabled() const { return enabled_; }
    // The time since the last lap (or the end of the last frame) goes to `part`.
    void Lap(Part part);
    // Closes the frame (after its last lap): its counters are read from `ctx`; kept when
    // enabled, `counted` and there is room.
    void EndFrame(const engine::Context& ctx, bool counted);
    // `part`'s time in the frame not yet closed, and its mean over the frames closed so far.
    double Current(Part part) const { return current_.ms[part]; }
    double Mean(Part part) const;
    // A frame's row as measured (the summary's input).
    void Add(const Row& row);
    // "frame parts, ms, mean (slowest 1 %): events ..., swap ...; ...", empty with no rows.
    std::string Describe() const;

private:
    bool enabled_ = false;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    Row current_;
    std::array<double, kParts> totals_{};
    long long frames_ = 0;
    double cpuAtStart_ = 0;
    long faultsAtStart_ = 0;
    long long commitsAtStart_ = 0, searchesAtStart_ = 0;
    std::vector<Row> rows_;
    std::size_t count_ = 0;
};

}  // namespace cellbreak::desktop
