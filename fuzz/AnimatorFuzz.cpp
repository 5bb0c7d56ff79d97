// Animator controller files: parsed with the JSON limits and built.

#include "engine/anim/AnimatorController.h"
#include "engine/data/JsonLimits.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json json;
    std::string error;
    if (!engine::ParseJsonText(cellbreak_fuzz::Text(data, size), json, error)) return 0;
    engine::AnimatorController::FromJson(json, "Fuzz.json", error);
    return 0;
}
