#pragma once
// Picks the graphics quality level from the Android API level at start: 26 and above 5, 25 4,
// 24 3, 23 2, 20 to 22 1, below 20 0.

#include "engine/core/Component.h"

class Device_Spec : public engine::Component {
public:
    // State: the API level read at start (0 when it could not be read).
    int SDK_INT = 0;

    void Awake() override;

    static int QualityForApiLevel(int apiLevel);
};
