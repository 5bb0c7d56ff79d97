#include "frontend/widgets/PickerWheel.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace cellbreak {

float PickerWheel::TotalChance() const {
    float total = 0;
    for (const auto& p : wheelPieces)
        if (p.Chance > 0) total += p.Chance;
    return total;
}

int PickerWheel::PickIndex(float r) const {
    int last = -1;
    float cumulative = 0;
    for (std::size_t i = 0; i < wheelPieces.size(); ++i) {
        if (wheelPieces[i].Chance <= 0) continue;
        cumulative += wheelPieces[i].Chance;
        last = static_cast<int>(i);
        if (r < cumulative) return last;
    }
    // A draw of exactly the total (float ranges include their maximum) lands on the last piece.
    return last;
}

void PickerWheel::OnDisable() {
    // Deactivating the object drops the spin routine; the wheel must be able to spin again.
    if (!GetGameObject().ActiveInHierarchy()) spinning_ = false;
}

void PickerWheel::Spin() {
    if (spinning_) return;
    const float total = TotalChance();
    if (total <= 0) {
        Ctx().log->Warning("PickerWheel: no piece can win, spin skipped");
        return;
    }
    const int index = PickIndex(Ctx().random->Range(0.0f, total));
    spinning_ = true;
    StartCoroutine(SpinRoutine(index));
}

engine::Routine PickerWheel::SpinRoutine(int index) {
    engine::Transform& circle = wheelCircle ? *wheelCircle : GetTransform();
    const float pieceAngle = 360.0f / static_cast<float>(wheelPieces.size());
    // Piece i sits at i pieces clockwise from the pointer; turning back by that much brings it under.
    const float startAngle = circle.LocalEulerAngles().z;
    const float target = -static_cast<float>(index) * pieceAngle;
    const float back = std::fmod(std::fmod(startAngle - target, 360.0f) + 360.0f, 360.0f);
    const float endAngle = startAngle - static_cast<float>(std::max(spinRounds, 0)) * 360.0f - back;
    float elapsed = 0;
    while (elapsed < spinDuration) {
        co_await engine::NextFrame{};
        elapsed += Ctx().time->DeltaTime();
        const float t = std::min(elapsed / std::max(spinDuration, 1e-3f), 1.0f);
        const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // slows to a stop
        circle.SetLocalEulerAngles({0, 0, startAngle + (endAngle - startAngle) * eased});
    }
    circle.SetLocalEulerAngles({0, 0, endAngle});
    spinning_ = false;
    if (onSpinEnd_) onSpinEnd_(wheelPieces[static_cast<std::size_t>(index)]);
}

}  // namespace cellbreak
