// The main menu: sound faces, the legacy grid and cash label, the buttons, the back key and the
// quit dialog, and the start of a chosen level.

#include "tests/frontend/FrontendFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "frontend/MainMenuManager.h"
#include "frontend/ShowCoins.h"
#include "game/level/Gamemanager.h"
#include "game/level/SavedProgress.h"

namespace fronttest {
namespace {

// A legacy-layout menu with a grid of fifteen locked level buttons.
struct LegacyMenu {
    // These point into the menu scene that was loaded last. Build fills them again on each load,
    // and they must not be used once another scene has replaced the menu.
    MainMenuManager* menu = nullptr;
    std::vector<engine::GameObject*> buttons;
    ShowCoins* coins = nullptr;
};

class MainMenuTest : public FrontendFixture {
protected:
    // Can be called several times in one test. Boot and the registrations run once, and each
    // further call reloads the scene, so a new menu starts from the preferences as they are then.
    void Open(bool newLayout = false) {
        if (!booted) Boot();
        if (!ctx().scenes->Has("MainMenu")) {
            Register("MainMenu", [this](engine::Context& c) { Build(c); });
            Register("01", [](engine::Context& c) { c.world->CreateGameObject("Level"); });
        }
        // Build reads this member while the scene loads, so it has to be set before Load.
        newLayout_ = newLayout;
        Load("MainMenu");
    }

    void Build(engine::Context& c) {
        auto& w = *c.world;
        auto& root = w.CreateGameObject("MainMenu");
        auto& m = root.AddComponent<MainMenuManager>();
        m.isNewMainMenu = newLayout_;
        const auto child = [&](const char* name, bool active = true) {
            auto& o = w.CreateGameObject(name, &root);
            o.SetActive(active);
            return &o;
        };
        // Several objects start in the state opposite to the one expected on a fresh install: main
        // panel and top bar off, description and quit panel on, sound faces swapped. A check on
        // them therefore passes only if the menu's own start-up set them.
        m.mainmenu = child("MainPanel", false);
        m.descriptoinpannel = child("Description");
        m.quitpannel = child("QuitPanel");
        m.topbar = child("TopBar", false);
        m.soundon = child("SoundOn", false);
        m.soundoff = child("SoundOff", true);
        m._quitWindow = child("QuitWindow", false);
        m._levelDescriptionContainer = child("LevelDescription", false);
        m._topBar = child("TopBar2");
        m.timeSelection = child("TimeSelection", false);
        m.LevelSelection = child("LevelSelection", false);
        m._playerXPLevel = &child("XP")->AddComponent<engine::UISprite>();
        m._playerCash = &child("Cash")->AddComponent<engine::UILabel>();
        m._levelContainer = child("Levels");
        m._buttonClick = c.audio->Clips().Register("click", 0.1f);
        m._rateusLink = "https://example.com/rate";
        // Not a web address on purpose, so the link test can show that the menu does not open it.
        m._QuorvaneLink = "file:///etc/passwd";
        // The offset of 100 keeps slot and level number apart: slot 4 holds level 104, so storing
        // the slot by mistake would show up.
        for (int i = 0; i < 15; ++i) m._levels.push_back({i + 100});
        // Build runs on each load. Without this the list would grow to thirty entries, the first
        // fifteen of them from the scene before.
        legacy.buttons.clear();
        for (int i = 0; i < 15; ++i) {
            auto& b = w.CreateGameObject("Level" + std::to_string(i), m._levelContainer);
            // A button starts locked in three ways: collider off, grey sprite and a visible lock.
            // The lock must stay the first child, because EnabledButtons looks it up by index 0.
            b.AddComponent<engine::BoxCollider>().SetEnabled(false);
            b.AddComponent<engine::UISprite>().color = {0.3f, 0.3f, 0.3f, 1};
            w.CreateGameObject("Lock", &b);
            legacy.buttons.push_back(&b);
        }
        legacy.coins = &root.AddComponent<ShowCoins>();
        legacy.coins->CoinText = &child("Coins")->AddComponent<engine::Text>();
        legacy.menu = &m;
    }

    // Counts the enabled colliders and checks on the way that the three signs of each button
    // agree: an open one has its lock hidden and its sprite white.
    int EnabledButtons() const {
        int n = 0;
        for (auto* b : legacy.buttons) {
            const bool on = b->GetComponent<engine::BoxCollider>()->Enabled();
            EXPECT_EQ(on, !b->GetTransform().GetChild(0)->GetGameObject().ActiveSelf());
            EXPECT_EQ(on, b->GetComponent<engine::UISprite>()->color == (engine::Color{1, 1, 1, 1}));
            n += on ? 1 : 0;
        }
        return n;
    }

    MainMenuManager& menu() { return *legacy.menu; }
    LegacyMenu legacy;
    bool newLayout_ = false;
};

TEST_F(MainMenuTest, FreshInstallShowsSoundOnOneLevelNoCashAndABarAtOneFifteenth) {
    Open();
    EXPECT_TRUE(menu().soundon->ActiveSelf());
    EXPECT_FALSE(menu().soundoff->ActiveSelf());
    EXPECT_FALSE(ctx().app->AudioPaused());
    EXPECT_TRUE(menu().mainmenu->ActiveSelf());
    EXPECT_TRUE(menu().topbar->ActiveSelf());
    EXPECT_FALSE(menu().quitpannel->ActiveSelf());
    EXPECT_FALSE(menu().descriptoinpannel->ActiveSelf());
    EXPECT_EQ(EnabledButtons(), 1);
    EXPECT_EQ(menu()._playerCash->text, ": 0$");
    // The bar's width is the number of unlocked levels over fifteen. Nothing is stored here, and
    // that counts as one level.
    EXPECT_FLOAT_EQ(menu()._playerXPLevel->GetTransform().LocalScale().x, 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(menu()._playerXPLevel->GetTransform().LocalScale().y, 1.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Main_Menu"}));
    EXPECT_NE(menu()._interfaceAudioSource, nullptr);
}

// Face and pause follow different rules. Status 0 shows the on face, and anything else in the
// table shows the off face, but only 1 pauses the audio, so 2 shows "off" while the audio keeps
// running.
TEST_F(MainMenuTest, StoredSoundStatusPicksTheFaces) {
    const struct {
        int status;
        bool onShown, offShown, paused;
    } cases[] = {{0, true, false, false}, {1, false, true, true}, {2, false, true, false}};
    for (const auto& c : cases) {
        prefs().SetInt(SavedProgress::kSoundStatus, c.status);
        // The pause state outlives a scene load. Without this reset the case for status 2 would
        // inherit the pause from status 1.
        ctx().app->SetAudioPaused(false);
        Open();
        EXPECT_EQ(menu().soundon->ActiveSelf(), c.onShown) << c.status;
        EXPECT_EQ(menu().soundoff->ActiveSelf(), c.offShown) << c.status;
        EXPECT_EQ(ctx().app->AudioPaused(), c.paused) << c.status;
    }
}

TEST_F(MainMenuTest, SoundButtonsStoreTheSettingAndPauseTheAudio) {
    Open();
    // The methods are named after the face that is pressed: soundons is a press on the "on" face
    // and turns the sound off, storing 1, and soundoffs does the reverse.
    menu().soundons();
    EXPECT_EQ(prefs().GetInt(SavedProgress::kSoundStatus), 1);
    EXPECT_TRUE(ctx().app->AudioPaused());
    EXPECT_FALSE(menu().soundon->ActiveSelf());
    EXPECT_TRUE(menu().soundoff->ActiveSelf());
    menu().soundoffs();
    // The default of 7 makes sure that the 0 is really stored and not merely the result of a
    // missing key.
    EXPECT_EQ(prefs().GetInt(SavedProgress::kSoundStatus, 7), 0);
    EXPECT_FALSE(ctx().app->AudioPaused());
    EXPECT_TRUE(menu().soundon->ActiveSelf());
}

// The stored count can be one more than the number of buttons. Opening the grid must stop at its
// fifteen buttons, while the bar is not capped and reaches 16/15.
TEST_F(MainMenuTest, LegacyGridStopsAtItsButtonsAfterTheLastLevel) {
    prefs().SetInt(SavedProgress::kUnlockLevels, 16);
    prefs().SetInt(SavedProgress::kPlayerCoins, 1234);
    Open();
    EXPECT_EQ(EnabledButtons(), 15);
    EXPECT_FLOAT_EQ(menu()._playerXPLevel->GetTransform().LocalScale().x, 16.0f / 15.0f);
    EXPECT_EQ(menu()._playerCash->text, ": 1234$");
}

// Five unlocked levels would open five buttons in the legacy layout. Here the grid keeps its
// locked look and the cash label stays empty.
TEST_F(MainMenuTest, NewLayoutLeavesTheLegacyGridAlone) {
    prefs().SetInt(SavedProgress::kUnlockLevels, 5);
    Open(true);
    EXPECT_EQ(EnabledButtons(), 0);
    EXPECT_EQ(menu()._playerCash->text, "");
}

TEST_F(MainMenuTest, TwoEarnedFreeCoinRewardsAddFourHundred) {
    Open();
    // Both requests are queued before either is paid. Each reward adds 200 to the stored coins, so
    // a second one must build on the first for the total of 400.
    menu().FreeCoins();
    menu().FreeCoins();
    EXPECT_EQ(ads.rewarded, 2);
    EXPECT_TRUE(ads.GrantReward());
    EXPECT_TRUE(ads.GrantReward());
    EXPECT_EQ(prefs().GetInt(SavedProgress::kPlayerCoins), 400);
    // The coin label follows the stored value on a frame, not at the moment the reward is paid.
    Tick();
    EXPECT_EQ(legacy.coins->CoinText->text, "400");
}

TEST_F(MainMenuTest, UnearnedFreeCoinsPayNothingAndLateOnesStillPay) {
    Open();
    menu().FreeCoins();
    ads.DeclineReward();
    EXPECT_EQ(prefs().GetInt(SavedProgress::kPlayerCoins), 0);
    menu().FreeCoins();
    // The menu is gone before the reward arrives.
    Register("Other", [](engine::Context&) {});
    Load("Other");
    // The menu object no longer exists when this callback runs, so the callback must work without
    // it. The 200 coins go straight to the preferences.
    EXPECT_TRUE(ads.GrantReward());
    EXPECT_EQ(prefs().GetInt(SavedProgress::kPlayerCoins), 200);
}

TEST_F(MainMenuTest, EveryThirdCountedPressAsksForAnInterstitial) {
    Open();
    for (int press = 1; press <= 9; ++press) {
        menu().ShowAdCount();
        // Integer division gives the expected total: presses 1 and 2 give 0, press 3 gives 1 and
        // press 9 gives 3. The counter goes back to 0 after each third press.
        EXPECT_EQ(ads.interstitials, press / 3) << press;
    }
    EXPECT_EQ(menu().cliclCount, 0);
}

// The static flag outlives a scene, so the menu must clear it when it acts on it. Otherwise the
// second Open would land in level selection again.
TEST_F(MainMenuTest, ReturnThroughNextOpensLevelSelectionOnce) {
    Gamemanager::_nextLevel = true;
    Open();
    EXPECT_TRUE(menu().LevelSelection->ActiveSelf());
    EXPECT_FALSE(Gamemanager::_nextLevel);
    Open();
    EXPECT_FALSE(menu().LevelSelection->ActiveSelf());
}

// The mode button: level selection only for a first-session player while "FirstSessionFlow" is on.
void ExpectModeButton(MainMenuTest& t, MainMenuManager& menu, engine::Prefs& prefs, bool flowOn) {
    for (int firstSession : {0, 1}) {
        prefs.SetInt(SavedProgress::kFirstSession, firstSession);
        // Both panels are closed before each press, so a panel left open by the pass before cannot
        // be taken for the result of this one.
        menu.LevelSelection->SetActive(false);
        menu.timeSelection->SetActive(false);
        menu.NextMode();
        const bool levels = flowOn && firstSession == 0;
        EXPECT_EQ(menu.LevelSelection->ActiveSelf(), levels) << firstSession << flowOn;
        EXPECT_EQ(menu.timeSelection->ActiveSelf(), !levels) << firstSession << flowOn;
    }
    (void)t;
}

TEST_F(MainMenuTest, ModeButtonWithTheFirstSessionFlowOn) {
    // Open boots the platform, which reads the remote values, so the flag comes first.
    remote["FirstSessionFlow"] = "true";
    Open();
    ExpectModeButton(*this, menu(), prefs(), true);
    EXPECT_EQ(Events().back(), "Select_Mode");
}

TEST_F(MainMenuTest, ModeButtonWithTheFirstSessionFlowOff) {
    remote["FirstSessionFlow"] = "false";
    Open();
    ExpectModeButton(*this, menu(), prefs(), false);
}

TEST_F(MainMenuTest, ChosenLevelIsStoredAndStartsThreeSecondsLater) {
    Open();
    menu().OnLevelSelection(4);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kSelectedLevel), 104);
    EXPECT_TRUE(menu().descriptoinpannel->ActiveSelf());
    EXPECT_TRUE(menu()._levelDescriptionContainer->ActiveSelf());
    EXPECT_FALSE(menu().topbar->ActiveSelf());
    EXPECT_FALSE(menu()._topBar->ActiveSelf());
    EXPECT_EQ(ctx().audio->CountPlays("click"), 1);
    // The two waits sit on either side of the delay: at 2.95 seconds the menu is still active, and
    // at 3.1 the level has replaced it.
    RunSeconds(2.95);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    // A background load: a few frames after the three seconds.
    RunSeconds(0.15);
    EXPECT_EQ(ActiveScene(), "01");
}

TEST_F(MainMenuTest, SlotOutsideTheLevelTableStartsNothing) {
    Open();
    prefs().SetInt(SavedProgress::kSelectedLevel, 3);
    // The table has slots 0 to 14, so 15 and -1 are the nearest values outside it. The four-second
    // run outlasts the start delay, which shows that no start was scheduled.
    menu().OnLevelSelection(15);
    menu().OnLevelSelection(-1);
    RunSeconds(4);
    EXPECT_EQ(prefs().GetInt(SavedProgress::kSelectedLevel), 3);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

TEST_F(MainMenuTest, BackKeyOpensTheQuitDialogOnlyFromTheMainPanel) {
    Open();
    // A tapped key is seen by the menu on the next frame, hence the Tick before the checks.
    ctx().input->TapKey(engine::KeyCode::Escape);
    Tick();
    EXPECT_TRUE(menu()._quitDialogStatus);
    EXPECT_TRUE(menu()._quitWindow->ActiveSelf());
    EXPECT_FALSE(menu().topbar->ActiveSelf());
    EXPECT_EQ(Lines("out"), 1);
    EXPECT_EQ(ctx().audio->CountPlays("click"), 1);
    // With the dialog open the key does nothing.
    ctx().input->TapKey(engine::KeyCode::Escape);
    Tick();
    EXPECT_EQ(Lines("out"), 1);
    EXPECT_EQ(ctx().audio->CountPlays("click"), 1);
    menu().OnQuitNo();
    EXPECT_FALSE(menu()._quitDialogStatus);
    EXPECT_FALSE(menu()._quitWindow->ActiveSelf());
    EXPECT_TRUE(menu().mainmenu->ActiveSelf());
    EXPECT_TRUE(menu().topbar->ActiveSelf());
    EXPECT_FALSE(ctx().app->QuitRequested());
    // Yes only raises the quit request on the app, and the test goes on running to read it.
    menu().OnQuitYes();
    EXPECT_TRUE(ctx().app->QuitRequested());
}

TEST_F(MainMenuTest, BackButtonOpensTheDialogOnceUntilItIsAnswered) {
    Open();
    menu().OnBack();
    // The stack value doubles as the state: 0 is the main panel and -1 the open quit dialog. While
    // it is -1, neither the button nor the key opens the dialog again or lowers the value further.
    EXPECT_EQ(menu()._openedWindowStack, -1);
    EXPECT_TRUE(menu().quitpannel->ActiveSelf());
    EXPECT_FALSE(menu().mainmenu->ActiveSelf());
    EXPECT_TRUE(menu()._quitWindow->ActiveSelf());
    EXPECT_EQ(Lines("out"), 1);
    menu().OnBack();
    ctx().input->TapKey(engine::KeyCode::Escape);
    Tick();
    EXPECT_EQ(menu()._openedWindowStack, -1);
    EXPECT_EQ(Lines("out"), 1);
    menu().OnQuitNo();
    EXPECT_EQ(menu()._openedWindowStack, 0);
    ctx().input->TapKey(engine::KeyCode::Escape);
    Tick();
    // Answering No brought the value back to 0, so the key works again and logs its second line.
    EXPECT_EQ(Lines("out"), 2);
}

TEST_F(MainMenuTest, BackButtonFromAnOpenedWindowReturnsToTheMainPanel) {
    Open();
    // Puts the menu by hand into the state of one opened window. Going back lowers the value from
    // 1 to 0 and shows the main panel, without raising the quit dialog.
    menu()._openedWindowStack = 1;
    menu().mainmenu->SetActive(false);
    menu().OnBack();
    EXPECT_EQ(menu()._openedWindowStack, 0);
    EXPECT_TRUE(menu().mainmenu->ActiveSelf());
    EXPECT_FALSE(menu()._quitDialogStatus);
}

TEST_F(MainMenuTest, LinksOpenOnlyWebAddresses) {
    Open();
    menu().OnRateUs();
    menu().QuorvaneOpen();
    EXPECT_EQ(ctx().app->OpenedUrls(), (std::vector<std::string>{"https://example.com/rate"}));
    // Both presses play the click although only one link opens, so the sound does not depend on
    // the address being accepted.
    EXPECT_EQ(ctx().audio->CountPlays("click"), 2);
}

// The fixture's services set up no MAX client for this test, so the call has to end in a log line.
TEST_F(MainMenuTest, MediationDebuggerWithoutAMaxClientOnlyWarns) {
    Open();
    menu().ShowMediationDebugger();
    EXPECT_EQ(Lines("MainMenuManager: no MAX client, mediation debugger not opened"), 1);
}

}  // namespace
}  // namespace fronttest
