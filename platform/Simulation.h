#pragma once
// Base of the simulated clients: the Platform pumps each of them once per frame, in the
// routine phase, so their completions arrive at a fixed point of the frame and a run repeats
// exactly.

namespace platform {

class Simulation {
public:
    virtual ~Simulation() = default;
    // Delivers whatever became due by `realNow` (the engine's real time, seconds).
    virtual void Pump(double realNow) = 0;
};

}  // namespace platform
