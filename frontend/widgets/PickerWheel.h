#pragma once
// A prize wheel: pieces with a label, an amount and a chance (relative weight). A spin picks a
// piece by chance from the run's seeded generator, turns the wheel to it over `spinDuration`
// seconds of game time, slowing to a stop, and then calls the spin-end handler with the piece.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace cellbreak {

struct WheelPiece {
    std::string Label;
    int Amount = 0;
    float Chance = 1;  // relative weight; 0 or less never wins
};

class PickerWheel : public engine::Component {
public:
    // Scene values.
    std::vector<WheelPiece> wheelPieces;
    engine::Transform* wheelCircle = nullptr;  // the part that turns; this object when unset
    float spinDuration = 6;
    int spinRounds = 5;  // whole turns before the wheel settles

    // Engine hooks.
    void OnDisable() override;

    // Sets the handler called with the winning piece at the end of every spin.
    void OnSpinEnd(std::function<void(const WheelPiece&)> handler) { onSpinEnd_ = std::move(handler); }
    // Starts a spin; does nothing while one runs or when no piece can win.
    void Spin();
    bool IsSpinning() const { return spinning_; }

    // The piece a uniform draw `r` in [0, total chance] picks; -1 when none can win.
    int PickIndex(float r) const;
    float TotalChance() const;

private:
    engine::Routine SpinRoutine(int index);
    std::function<void(const WheelPiece&)> onSpinEnd_;
    bool spinning_ = false;
};

}  // namespace cellbreak
