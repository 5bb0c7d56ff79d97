/*
 * Schedules a delayed call on each enable that deactivates its own object.
 */
#include "frontend/Loading.h"

#include "engine/core/GameObject.h"

namespace KalvorSdk::IronSource {

void Loading::OnEnable() {
    Invoke("Hide", _duration, [this] { GetGameObject().SetActive(false); });
}

}  // namespace KalvorSdk::IronSource
