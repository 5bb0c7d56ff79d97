/*
 * Checks that a session made from an empty scenario registers its three scenes at fixed indices,
 * without starting any.
 */
#include "content/GameSession.h"
#include "engine/core/Scenes.h"

#include <gtest/gtest.h>

namespace {

TEST(Scenes, BuildOrderIsSplashMainMenuGameplay) {
    cellbreak::GameSession session(nlohmann::json::object());
    auto& scenes = *session.Ctx().scenes;
    EXPECT_EQ(scenes.IndexOf("Splash"), 0);
    EXPECT_EQ(scenes.IndexOf("MainMenu"), 1);
    EXPECT_EQ(scenes.IndexOf("01"), 2);
}

}  // namespace
