// Front-end components read from scene files: their values, references and button actions.

#include "tests/frontend/FrontendFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/LevelLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/CountdownTimer.h"
#include "frontend/FrontendComponents.h"
#include "frontend/ImageFiller.h"
#include "frontend/widgets/PickerWheel.h"

namespace fronttest {
namespace {

// Feeds small scene texts to a LevelLoader and checks what arrives in the built components: field
// values, references written as "#id", and the calls wired to a button. The constructor registers
// the engine and front-end types before it creates the loader, which shares that registry and
// needs the types to resolve the names in a text. A good text is then instantiated through the
// context's resources, while a bad one shows up as a failed result with an error.
class ComponentsTest : public FrontendFixture {
protected:
    ComponentsTest() {
        engine::RegisterEngineComponents(*registry);
        cellbreak::RegisterFrontendComponents(*registry);
        loader = std::make_unique<engine::LevelLoader>(ctx(), registry);
    }
    std::shared_ptr<engine::ComponentRegistry> registry = std::make_shared<engine::ComponentRegistry>();
    std::unique_ptr<engine::LevelLoader> loader;
};

TEST_F(ComponentsTest, AnEndOfLevelPromptComesFromAFileWithItsSkipButton) {
    const auto result = loader->LoadLevelText(R"({
        "objects": [
            {"id": "panel", "name": "RewardPrompt", "children": [
                {"id": "count", "name": "Count", "components": [{"type": "Text"}]},
                {"id": "bar", "name": "Loading", "components": [{"type": "Image"}, {"type": "ImageFiller",
                    "fillImage": "#bar", "fillTime": 4, "adShowWait": 0.5, "isonlyLoading": true,
                    "CanvasObj": "#panel"}]},
                {"id": "wheel", "name": "Wheel", "components": [{"type": "PickerWheel",
                    "wheelPieces": [{"Label": "50", "Amount": 50, "Chance": 3}, {"Amount": 500}]}]}],
             "components": [{"type": "CountdownTimer", "countdownText": "#count", "countdownDuration": 5,
                             "myPanel": "#panel", "ISlEVELcOMPLETE": true}]},
            {"name": "SkipButton", "components": [{"type": "Button",
                "onClick": [{"target": "#panel", "call": "MISSout"}]}]}
        ]})",
                                              "scenes/prompt.json");
    ASSERT_TRUE(result) << result.error;
    // The text loaded as "scenes/prompt.json" is instantiated under "Level/prompt", so the two
    // names have to change together.
    auto* root = ctx().resources->Instantiate("Level/prompt");
    ASSERT_NE(root, nullptr);
    // Passing true lets the search reach inactive objects, which matters because the panel holding
    // the prompt has already switched itself off.
    auto* prompt = root->GetComponentInChildren<CountdownTimer>(true);
    ASSERT_NE(prompt, nullptr);
    EXPECT_FLOAT_EQ(prompt->countdownDuration, 5);
    EXPECT_TRUE(prompt->ISlEVELcOMPLETE);
    EXPECT_EQ(prompt->myPanel->Name(), "RewardPrompt");
    // Without "CompleteMissOut" the level-complete prompt withdraws as it is shown.
    EXPECT_FALSE(prompt->myPanel->ActiveSelf());
    auto* bar = root->GetComponentInChildren<ImageFiller>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->fillTime, 4);
    EXPECT_TRUE(bar->isonlyLoading);
    EXPECT_NE(bar->fillImage, nullptr);
    auto* wheel = root->GetComponentInChildren<cellbreak::PickerWheel>(true);
    ASSERT_EQ(wheel->wheelPieces.size(), 2u);
    EXPECT_EQ(wheel->wheelPieces[1].Amount, 500);
    // The second piece gives no Chance, so 1 is the default and not a value carried over from the
    // first piece's 3.
    EXPECT_FLOAT_EQ(wheel->wheelPieces[1].Chance, 1);

    // Set by hand so that the click has something to clear: the press goes through onClick to
    // MISSout on the panel's object. The button is a sibling of the panel, so it stays active and
    // is found without passing true.
    prompt->isCountdownActive = true;
    ASSERT_TRUE(root->GetComponentInChildren<engine::Button>()->Click());
    EXPECT_FALSE(prompt->isCountdownActive);
}

TEST_F(ComponentsTest, AMisspelledFieldIsRejectedWithItsPath) {
    const auto result = loader->LoadLevelText(
        R"({"components": [{"type": "RewardSlider", "moveSpeed": 0.2}]})", "scenes/slider.json");
    EXPECT_FALSE(result);
    // Looks just for the field's name, which leaves the rest of the message free to change.
    EXPECT_NE(result.error.find("moveSpeed"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace fronttest
