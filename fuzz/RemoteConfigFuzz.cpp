// Remote-config values: the text conversions the game reads them through, on the whole input
// and on every value of an input that is a JSON object of key to text.

#include "engine/data/JsonLimits.h"
#include "fuzz/FuzzInput.h"
#include "platform/firebase/FirebaseClient.h"

namespace {

void Convert(const std::string& text) {
    platform::firebase::ConfigValue value{text};
    (void)value.BooleanValue();
    (void)value.LongValue();
    (void)value.DoubleValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = cellbreak_fuzz::Text(data, size);
    Convert(text);
    nlohmann::json values;
    std::string error;
    if (!engine::ParseJsonText(text, values, error) || !values.is_object()) return 0;
    for (auto it = values.begin(); it != values.end(); ++it)
        Convert(it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
    return 0;
}
