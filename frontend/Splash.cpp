#include "frontend/Splash.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/Time.h"

void Splash::Awake() {
    Ctx().time->SetTimeScale(1);
    // A phone left on the splash or a menu must not dim while the run is starting.
    Ctx().app->SetSleepTimeout(-1);
}
