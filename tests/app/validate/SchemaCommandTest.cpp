// `cellbreak schema`: the committed schema of level files is the one the field tables give, and
// it describes what the loader reads.

#include "app/validate/SchemaCommand.h"
#include "content/levels/LevelCatalog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Json = nlohmann::json;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SchemaCommand, TheCommittedSchemaIsTheGeneratedOne) {
    const auto committed = std::filesystem::path(cellbreak::DefaultLevelFolder()) / "level.schema.json";
    EXPECT_EQ(ReadFile(committed), cellbreak::LevelSchemaText())
        << committed << " is out of date: regenerate it with `cellbreak schema > " << committed.string()
        << "`";
}

TEST(SchemaCommand, ComponentsCarryTheirDeclaredFieldsTypesAndRequiredKeys) {
    const Json schema = Json::parse(cellbreak::LevelSchemaText());
    EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
    const Json& defs = schema["$defs"];

    const Json& enemy = defs["component.Enemy"];
    EXPECT_EQ(enemy["additionalProperties"], false);
    EXPECT_EQ(enemy["properties"]["_enemyHealth"]["type"], "number");
    EXPECT_EQ(enemy["properties"]["_loopPatrol"]["type"], "boolean");
    EXPECT_EQ(enemy["properties"]["_enemyMovementType"]["oneOf"][0]["enum"],
              Json::array({"Patrolling", "Idle"}));
    EXPECT_EQ(enemy["properties"]["type"]["const"], "Enemy");

    // A record list inside a component, with its required field.
    const Json& levels = defs["component.Gamemanager"]["properties"]["_levels"];
    EXPECT_EQ(levels["type"], "array");
    EXPECT_EQ(levels["items"]["required"], Json::array({"_levelNumber", "_timeLimit"}));

    // A range declared on a field.
    const Json& direction = defs["component.CapsuleCollider"]["properties"]["direction"];
    EXPECT_EQ(direction["minimum"], 0);
    EXPECT_EQ(direction["maximum"], 2);

    // Base fields come with the derived type.
    EXPECT_TRUE(defs["component.BoxCollider"]["properties"].contains("isTrigger"));
    EXPECT_TRUE(defs["component.TweenPosition"]["properties"].contains("duration"));

    // Every registered type can be named, and nothing else.
    const Json& names = defs["component"]["properties"]["type"]["enum"];
    EXPECT_NE(std::find(names.begin(), names.end(), "DoorManager"), names.end());
    EXPECT_EQ(names.size(), defs["component"]["allOf"].size());
}

TEST(SchemaCommand, ShippedLevelsNameTheirSchema) {
    for (const auto& entry : std::filesystem::directory_iterator(cellbreak::DefaultLevelFolder())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("L") || entry.path().extension() != ".json") continue;
        const Json level = Json::parse(ReadFile(entry.path()));
        EXPECT_EQ(level.value("$schema", ""), "./level.schema.json") << name;
    }
}

}  // namespace
