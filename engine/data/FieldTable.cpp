/*
 * Supplies the non-template half of the field tables: the range check run while a field is read,
 * and the JSON Schema fragments stored beside each reader.
 */
#include "engine/data/FieldTable.h"

#include <cmath>
#include <sstream>

namespace engine::detail {

namespace {

// Stream formatting drops trailing zeros: 0.5 gives "0.5", where std::to_string would give
// "0.500000".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

bool CheckRange(double value, const FieldRange& range, FieldReader& r, const std::string& path) {
    // NaN fails both comparisons, so it is refused too.
    if (value >= range.min && value <= range.max) return true;
    r.Fail(path, range.expected.empty() ? "a number from " + Number(range.min) + " to " + Number(range.max)
                                        : range.expected);
    return false;
}

nlohmann::json RangeSchema(nlohmann::json schema, const FieldRange& range) {
    // Replaces bounds the codec's schema already has, such as int's full range.
    schema["minimum"] = range.min;
    schema["maximum"] = range.max;
    return schema;
}

nlohmann::json EnumSchema(const std::vector<std::pair<std::string, long long>>& names) {
    nlohmann::json byName = nlohmann::json::array();
    nlohmann::json byValue = nlohmann::json::array();
    for (const auto& [name, value] : names) {
        byName.push_back(name);
        byValue.push_back(value);
    }
    // Names are strings and values integers, so no input matches both branches.
    return {{"oneOf",
             nlohmann::json::array({nlohmann::json{{"enum", byName}}, nlohmann::json{{"enum", byValue}}})}};
}

// Resolves from the root of the final schema document, which must define $defs/event.
nlohmann::json EventSchema() { return {{"$ref", "#/$defs/event"}}; }

nlohmann::json NameSchema(std::string_view kind) {
    return {{"type", "string"}, {"description", "the name of a registered " + std::string(kind)}};
}

}  // namespace engine::detail
