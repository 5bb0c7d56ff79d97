// Network and device profiles: the "device" and "remote" sections read by the platform, and
// the AdMob and MAX profiles of "networks".

#include "engine/core/Engine.h"
#include "engine/data/JsonLimits.h"
#include "fuzz/FuzzInput.h"
#include "platform/Platform.h"
#include "platform/gma/GmaProfile.h"
#include "platform/max/MaxProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Engine engine;
    nlohmann::json profile;
    std::string error;
    if (!engine::ParseJsonText(cellbreak_fuzz::Text(data, size), profile, error)) return 0;
    { platform::Platform platform(engine.Ctx(), profile); }
    if (profile.is_object() && profile.contains("networks") && profile["networks"].is_object()) {
        const nlohmann::json& networks = profile["networks"];
        if (networks.contains("admob"))
            platform::gma::GmaProfile::Parse(networks["admob"], error, "networks.admob");
        std::vector<std::string> errors;
        if (networks.contains("max"))
            platform::max::MaxProfile::FromJson(networks["max"], "networks.max", errors);
    }
    return 0;
}
