/*
 * Maps the Android API level to a graphics quality level once, when the component wakes, and
 * passes it to the device layer; with no device or a failed read, the current quality level stays.
 */
#include "frontend/Device_Spec.h"

#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "platform/device/Device.h"

int Device_Spec::QualityForApiLevel(int apiLevel) {
    if (apiLevel >= 26) return 5;
    if (apiLevel == 25) return 4;
    if (apiLevel == 24) return 3;
    if (apiLevel == 23) return 2;
    if (apiLevel >= 20) return 1;
    return 0;
}

void Device_Spec::Awake() {
    auto* device = Ctx().Get<platform::device::Device>();
    if (!device) {
        Ctx().log->Warning("Device_Spec: no device layer, quality level left as it is");
        return;
    }
    const auto sdk = device->Android().GetStaticInt(platform::device::kBuildVersionClass, "SDK_INT");
    if (!sdk.Ok()) {
        // Off Android there is no API level; the build's own quality level stays.
        Ctx().log->Warning("Device_Spec: API level not read (" + sdk.error +
                           "), quality level left as it is");
        return;
    }
    // Reached only after a good read, so SDK_INT stays 0 on both early returns.
    SDK_INT = sdk.value;
    device->SetQualityLevel(QualityForApiLevel(SDK_INT));
}
