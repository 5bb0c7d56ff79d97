#include "frontend/LerpTowardsUi.h"

#include "engine/core/Context.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "frontend/DailyRewardsManager.h"

void LerpTowardsUi::Start() {
    if (auto* manager = Ctx().world->FindObjectOfType<DailyRewardsManager>(true))
        target = manager->dailyRewAnimTargetPos;
}

void LerpTowardsUi::Update() {
    auto* goal = target.Get();
    if (!goal) return;
    auto& self = GetTransform();
    self.SetPosition(engine::MoveTowards(self.Position(), goal->Position(), speed * Ctx().time->DeltaTime()));
    if (engine::Distance(self.Position(), goal->Position()) < kArrivalDistance)
        Ctx().world->Destroy(&GetGameObject());
}
