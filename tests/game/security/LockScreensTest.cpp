// The door's two lock screens as the player meets them: the keypad and the classic pin lock.

#include "tests/game/security/SecurityFixture.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UILabel.h"
#include "game/level/Gamemanager.h"
#include "game/security/ClassLockPicking.h"
#include "game/security/DigitalLock.h"
#include "game/security/DoorManager.h"
#include "game/security/PickLocks.h"
#include "game/security/SecurityPrefabs.h"

#include <set>
#include <string>

namespace securitytest {
namespace {

// The tests share the two lock screens that the base fixture built, while every MakeDoor call adds
// a new door that borrows them when opened. Helpers press real buttons by path and read the
// screens' own labels and fields. The four object pointers follow the latest door, so a test that
// makes several doors must check one before making the next.
class LockScreens : public SecurityFixture {
protected:
    // A door of the given type with a door tween and one object to switch each way.
    DoorManager& MakeDoor(LockType type, float timeLimit, bool winMessage = false) {
        auto& w = world();
        w.BeginBuild();
        doorLeaf = &w.CreateGameObject("DoorLeaf");
        auto& slide = doorLeaf->AddComponent<engine::TweenPosition>();
        slide.to = {0, 0, 3};
        slide.duration = 1;
        // The tween starts disabled, so finding it enabled later proves that the door was opened.
        slide.SetEnabled(false);
        doorZone = &w.CreateGameObject("DoorZone");
        auto& door = doorZone->AddComponent<DoorManager>();
        door._lockType = type;
        door._timeLimit = timeLimit;
        door._sendGameWinMessage = winMessage;
        door._doorTweenReference = &slide;
        toActivate = &w.CreateGameObject("Reward");
        // The reward starts off and the barrier on, so opening the door has to change both to pass
        // a check.
        toActivate->SetActive(false);
        toDeactivate = &w.CreateGameObject("Barrier");
        door._objectToActivate = {toActivate};
        door._objectsToDActivate = {toDeactivate};
        w.EndBuild();
        Frames(1);
        return door;
    }

    std::string Entry() const { return keypad->_passwordField->text; }
    std::string Tries() const { return keypad->_triesCount->text; }
    // ASSERT_EQ can only be used in a function returning void, and a failure leaves this helper
    // but not the calling test.
    void Type(const std::string& digits) {
        for (char c : digits) ASSERT_EQ(Click("Canvas/DigitalLock/Keypad/" + std::string(1, c)), "");
    }
    void Return() { ASSERT_EQ(Click("Canvas/DigitalLock/Keypad/Return"), ""); }
    std::string RightCode() const {
        // Read this only after the keypad has been opened, since its codes and the right index
        // belong to the current showing.
        return std::to_string(keypad->_passwords[static_cast<std::size_t>(keypad->_rightPasswordIndex)]);
    }

    // Puts the pick's tip at slide factor f (x = -2 + 4 f) and taps the lock.
    void TapAt(float factor) {
        // The factor is set just before the click, with no frame between them, so the slide cannot
        // carry the pick away from the chosen spot.
        classic->_tweenReference->SetTweenFactor(factor);
        ASSERT_EQ(Click("Canvas/ClassicLock/Container"), "");
    }
    // Inverts x = -2 + 4 f for pins that stand 0.8 apart from x = -1.6. Pin 0 gives 0.1, pin 2
    // gives 0.5 and pin 4 gives 0.9.
    static float FactorOverPin(int i) { return (-1.6f + 0.8f * static_cast<float>(i) + 2.0f) / 4.0f; }
    // Lets a lift and the lowering after it run out (six lift ticks, five lower ticks).
    void FinishLift() { RunSeconds(1.0); }

    engine::GameObject* doorLeaf = nullptr;
    engine::GameObject* doorZone = nullptr;
    engine::GameObject* toActivate = nullptr;
    engine::GameObject* toDeactivate = nullptr;
};

// Opening a door

TEST_F(LockScreens, WalkingIntoADoorOpensItsScreenHidesTheControlsAndHoldsTheLevelCountdown) {
    for (LockType type : {LockType::Digital, LockType::Classic}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto& door = MakeDoor(type, 30);
        controls->SetActive(true);
        door.openLockScreen();
        engine::GameObject& screen =
            type == LockType::Digital ? keypad->GetGameObject() : classic->GetGameObject();
        EXPECT_TRUE(Visible(&screen));
        EXPECT_FALSE(Visible(controls));
        EXPECT_TRUE(manager->_pickingLock);
        const float levelTime = manager->_timer;
        RunSeconds(2);
        // Exact equality is intended: a held countdown is not touched at all, so there is no
        // rounding to allow for.
        EXPECT_EQ(manager->_timer, levelTime);
        // No lock was solved, so the screen is closed by hand and the manager released before the
        // next type is tried.
        screen.SetActive(false);
        manager->OnPickLockingComplete();
    }
}

TEST_F(LockScreens, WithLessThanOneSecondLeftEitherScreenFailsAndLosesTheLevel) {
    struct Case {
        LockType type;
        const char* expected;
    };
    for (const Case& c : {Case{LockType::Digital, "Time:000"}, Case{LockType::Classic, "Count Down:000"}}) {
        SCOPED_TRACE(c.expected);
        // A limit of 0.9 shows as 000 because the label drops the fraction, and the screen fails
        // with that part of a second still left.
        auto& door = MakeDoor(c.type, 0.9f);
        door.openLockScreen();
        Frames(1);
        const engine::UILabel* label =
            c.type == LockType::Digital ? keypad->_countDownTimer : classic->_countDownTimerReference;
        EXPECT_EQ(label->text, c.expected);
        EXPECT_FALSE(Visible(&keypad->GetGameObject()));
        EXPECT_FALSE(Visible(&classic->GetGameObject()));
        EXPECT_FALSE(doorZone->ActiveSelf()) << "a failed door cannot fire again";
        EXPECT_TRUE(Decided());
        EXPECT_TRUE(LoseShown());
        EXPECT_FALSE(manager->_pickingLock);
        // The loss is undone so that the second case cannot pass on what the first one left
        // behind.
        manager->_gameDecision = false;
        loseDialog->SetActive(false);
    }
}

// Keypad

TEST_F(LockScreens, KeypadShowsTimeAndTriesWithThreeDigitsAtLeast) {
    // The half second keeps the reading away from a whole-second edge: 45.5 shows 045, and one
    // second later about 44.5 shows 044, even if the run is a frame off.
    auto& door = MakeDoor(LockType::Digital, 45.5f);
    door.openLockScreen();
    EXPECT_EQ(keypad->_countDownTimer->text, "Time:045");
    EXPECT_EQ(Entry(), "Enter Code");
    EXPECT_EQ(Tries(), "Try:3");
    RunSeconds(1.0);
    EXPECT_EQ(keypad->_countDownTimer->text, "Time:044");
}

TEST_F(LockScreens, ReturnWithoutTypingCostsATry) {
    MakeDoor(LockType::Digital, 60).openLockScreen();
    // The entry still holds its prompt here, and submitting that counts as a wrong code.
    Return();
    EXPECT_EQ(Entry(), "Access Denied");
    EXPECT_EQ(Tries(), "Try:2");
    EXPECT_EQ(Plays(securityclips::kAccessDenied), 1);
    EXPECT_FALSE(Decided());
}

TEST_F(LockScreens, AfterAccessDeniedTheNextDigitReplacesTheMessage) {
    MakeDoor(LockType::Digital, 60).openLockScreen();
    Type("12");
    Return();
    ASSERT_EQ(Entry(), "Access Denied");
    // Only the first digit after the message replaces it; the 3 and 5 typed next are appended,
    // giving 735.
    Type("7");
    EXPECT_EQ(Entry(), "7");
    Type("35");
    EXPECT_EQ(Entry(), "735");
}

TEST_F(LockScreens, AFifthCharacterIsIgnored) {
    MakeDoor(LockType::Digital, 60).openLockScreen();
    Type("12345");
    EXPECT_EQ(Entry(), "1234");
    // The click sound is tied to the key press and not to the entry changing, so five presses
    // count even though four digits are kept.
    EXPECT_EQ(Plays(securityclips::kLockButtonClick), 5) << "every key still clicks";
}

TEST_F(LockScreens, BackSpaceRemovesTheLastCharacterOfWhateverTheEntryHoldsAndStopsWhenEmpty) {
    MakeDoor(LockType::Digital, 60).openLockScreen();
    ASSERT_EQ(Click("Canvas/DigitalLock/Keypad/BackSpace"), "");
    EXPECT_EQ(Entry(), "Enter Cod");
    Type("");
    // Nine characters are left of the prompt, so twelve presses empty the entry and the last three
    // act on an empty string.
    for (int i = 0; i < 12; ++i) ASSERT_EQ(Click("Canvas/DigitalLock/Keypad/BackSpace"), "");
    EXPECT_EQ(Entry(), "");
    Type("9");
    EXPECT_EQ(Entry(), "9") << "an emptied entry takes digits again";
}

TEST_F(LockScreens, TheThreeCodesAreDistinctFourDigitNumbersAndExactlyOneOpens) {
    MakeDoor(LockType::Digital, 600);
    // Collects which of the three positions held the right code; over 300 rounds an even pick
    // leaves practically no chance of missing one.
    std::set<int> rightIndices;
    for (int round = 0; round < 300; ++round) {
        // Each round switches the screen on again, having switched it off at the end of the last,
        // so that it sets itself up afresh.
        keypad->GetGameObject().SetActive(true);
        const auto codes = keypad->_passwords;
        EXPECT_NE(codes[0], codes[1]);
        EXPECT_NE(codes[0], codes[2]);
        EXPECT_NE(codes[1], codes[2]);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_GE(codes[i], 1000);
            // Numbers from 1000 up always have four digits, so to_string needs no padding to match
            // what a player would type.
            EXPECT_LE(codes[i], 9998);
            EXPECT_EQ(keypad->_combinations[i]->text, std::to_string(codes[i]));
        }
        rightIndices.insert(keypad->_rightPasswordIndex);
        int opened = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            // The entry is written directly to skip the keys, and the tries are refilled so that
            // wrong guesses never use them up and decide the screen.
            keypad->_passwordString = std::to_string(codes[i]);
            keypad->_triesCounter = 3;
            keypad->OnReturn();
            if (keypad->_localDecision) {
                ++opened;
                EXPECT_EQ(static_cast<int>(i), keypad->_rightPasswordIndex);
                // A decided screen ignores return, so the flag is cleared to let the remaining
                // codes be tried in the same round.
                keypad->_localDecision = false;
            }
        }
        EXPECT_EQ(opened, 1);
        // A right code schedules the door to open two seconds later; dropping that call keeps it
        // from staying pending into later rounds.
        keypad->CancelInvoke();
        keypad->GetGameObject().SetActive(false);
    }
    EXPECT_EQ(rightIndices, (std::set<int>{0, 1, 2}));
}

TEST_F(LockScreens, ARightCodeOnTheLastTryOpensTheDoorTwoSecondsLaterAndTheScreenStopsCounting) {
    auto& door = MakeDoor(LockType::Digital, 10, /*winMessage=*/true);
    // Cleared first, so the true value checked at the end can only have come from this door's
    // setting.
    manager->sendWinMessage = false;
    controls->SetActive(true);
    door.openLockScreen();
    // Two returns without typing use up two of the three tries, which leaves the right code for
    // the last one.
    Return();
    Return();
    ASSERT_EQ(Tries(), "Try:1");
    Type(RightCode());
    Return();
    EXPECT_EQ(Entry(), "Access Granted");
    EXPECT_EQ(Plays(securityclips::kAccessGranted), 1);
    const std::string shownTime = keypad->_countDownTimer->text;
    // The two runs bracket the delay: at 1.9 s the screen must still show, and at 2.1 s it must be
    // gone. A clock still counting would also have changed the label by then.
    RunSeconds(1.9);
    EXPECT_TRUE(Visible(&keypad->GetGameObject())) << "the door opens only after 2 s";
    EXPECT_EQ(keypad->_countDownTimer->text, shownTime);
    RunSeconds(0.2);
    EXPECT_FALSE(Visible(&keypad->GetGameObject()));
    EXPECT_TRUE(doorLeaf->GetComponent<engine::TweenPosition>()->Enabled()) << "the door slides open";
    EXPECT_FALSE(doorZone->ActiveSelf());
    EXPECT_TRUE(toActivate->ActiveSelf());
    EXPECT_FALSE(toDeactivate->ActiveSelf());
    EXPECT_TRUE(NotificationShown());
    EXPECT_EQ(NotificationText(), "Lock Opened Successfully.");
    EXPECT_TRUE(manager->sendWinMessage);
    EXPECT_FALSE(manager->_pickingLock);
    // Opening the door only passes the win setting to the manager; the level is decided when the
    // notification is acknowledged.
    EXPECT_FALSE(Decided());
}

TEST_F(LockScreens, AcknowledgingTheOpenedDoorsNotificationWinsOnlyWhenTheDoorSaysSo) {
    for (bool winMessage : {false, true}) {
        SCOPED_TRACE(winMessage);
        auto& door = MakeDoor(LockType::Digital, 30, winMessage);
        controls->SetActive(true);
        door.openLockScreen();
        Type(RightCode());
        Return();
        RunSeconds(2.1);
        ASSERT_TRUE(NotificationShown());
        manager->OnNotificationOK();
        EXPECT_EQ(Decided(), winMessage);
        EXPECT_EQ(Visible(controls), !winMessage) << "play resumes with the controls back";
        // The next pass needs an undecided level and game time running at normal speed, so both
        // are put back.
        manager->_gameDecision = false;
        ctx().time->SetTimeScale(1);
    }
}

TEST_F(LockScreens, ThreeWrongCodesLoseTheLevel) {
    MakeDoor(LockType::Digital, 60).openLockScreen();
    Return();
    Return();
    EXPECT_FALSE(Decided());
    Return();
    EXPECT_EQ(Tries(), "Try:0");
    EXPECT_TRUE(Decided());
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(Visible(&keypad->GetGameObject()));
    // The handler is called directly because the screen is already hidden; the denied sound
    // staying at three plays shows that nothing was processed.
    keypad->OnReturn();
    EXPECT_EQ(Plays(securityclips::kAccessDenied), 3) << "a decided screen ignores return";
}

// Classic lock

TEST_F(LockScreens, ClassicLockSlidesThePickAndShowsTheCountdown) {
    MakeDoor(LockType::Classic, 45.5f).openLockScreen();
    Frames(1);
    EXPECT_EQ(classic->_countDownTimerReference->text, "Count Down:045");
    EXPECT_TRUE(classic->_pinAnimations);
    EXPECT_EQ(classic->_tweenReference->duration, 3.0f);
    // The position is taken after the slide has begun, and ten more frames must move it; which way
    // it goes does not matter.
    const float x0 = classic->_referenceObject->Position().x;
    Frames(10);
    EXPECT_NE(classic->_referenceObject->Position().x, x0);
}

TEST_F(LockScreens, ATapUnderAPinSetsItAndTheSlideResumesAfterTheLift) {
    MakeDoor(LockType::Classic, 60).openLockScreen();
    Frames(1);
    TapAt(FactorOverPin(2));
    EXPECT_EQ(classic->_pickCount, 1);
    EXPECT_TRUE(classic->_locks[2]->_lockStatus);
    EXPECT_FALSE(classic->_tweenReference->Enabled()) << "the slide stops during the lift";
    // Either of two clips may sound when a pin sets, so the test adds their counts and expects one
    // play in total.
    EXPECT_EQ(Plays(securityclips::kPinSet[0]) + Plays(securityclips::kPinSet[1]), 1);
    FinishLift();
    EXPECT_FALSE(classic->_pickingStatus);
    EXPECT_TRUE(classic->_pinAnimations);
    EXPECT_TRUE(classic->_tweenReference->Enabled());
    // The lift turns the pick about z, so an angle near 0 shows that it was lowered fully before
    // sliding on.
    EXPECT_NEAR(classic->_tweenReference->GetTransform().EulerAnglesWorld().z, 0, 1e-3);
}

TEST_F(LockScreens, ATapBetweenPinsSetsNothing) {
    MakeDoor(LockType::Classic, 60).openLockScreen();
    Frames(1);
    // Halfway between 0.1 and 0.3 is 0.2, which puts the tip at x = -1.2, 0.4 away from both pins.
    TapAt((FactorOverPin(0) + FactorOverPin(1)) / 2);
    FinishLift();
    EXPECT_EQ(classic->_pickCount, 0);
}

TEST_F(LockScreens, ASetPinIsNotCountedTwice) {
    MakeDoor(LockType::Classic, 60).openLockScreen();
    Frames(1);
    TapAt(FactorOverPin(1));
    FinishLift();
    // The second tap lands on the same pin once the first lift is over, so it is the pin's set
    // state that keeps the count at 1.
    TapAt(FactorOverPin(1));
    FinishLift();
    EXPECT_EQ(classic->_pickCount, 1);
}

TEST_F(LockScreens, TappingDuringALiftNeitherRestartsItNorResumesTheSlide) {
    MakeDoor(LockType::Classic, 60).openLockScreen();
    Frames(1);
    TapAt(FactorOverPin(3));
    // Stops partway through the lift, when the pick is already turned; the assertion below guards
    // against a run too short to show it.
    RunSeconds(0.12);
    const float lifted = classic->_tweenReference->GetTransform().LocalEulerAngles().z;
    ASSERT_GT(lifted, 0);
    // Clicks without TapAt, which would also move the pick and blur what the tap itself did.
    ASSERT_EQ(Click("Canvas/ClassicLock/Container"), "");
    EXPECT_FALSE(classic->_tweenReference->Enabled());
    EXPECT_TRUE(classic->_pickingStatus);
    // A restarted lift would drop the angle back towards 0, so it must be at least what it was
    // before the tap.
    EXPECT_GE(classic->_tweenReference->GetTransform().LocalEulerAngles().z, lifted);
    FinishLift();
    EXPECT_TRUE(classic->_tweenReference->Enabled());
    EXPECT_EQ(classic->_pickCount, 1);
}

TEST_F(LockScreens, FivePinsOpenTheLockAndTheEndOfItsAnimationOpensTheDoor) {
    MakeDoor(LockType::Classic, 60).openLockScreen();
    Frames(1);
    for (int i = 0; i < 5; ++i) {
        TapAt(FactorOverPin(i));
        // The fifth pin starts the opening animation instead of another slide, and waiting a
        // second here would run past the state checked next.
        if (i < 4) FinishLift();
    }
    EXPECT_TRUE(classic->_localDecision);
    EXPECT_EQ(Plays(securityclips::kDoorOpen), 1);
    EXPECT_FALSE(Visible(&classic->_tweenReference->GetGameObject())) << "the pick is hidden";
    EXPECT_TRUE(Visible(&classic->GetGameObject())) << "the opening animation plays first";
    RunSeconds(1.0);
    EXPECT_FALSE(Visible(&classic->GetGameObject()));
    EXPECT_TRUE(NotificationShown());
    EXPECT_EQ(NotificationText(), "Lock Opened Successfully.");
    EXPECT_FALSE(doorZone->ActiveSelf());
    EXPECT_FALSE(Decided());
    // The screen is shared between doors, so its pins must be unset again before another door
    // shows it.
    for (PickLocks* pin : classic->_locks) EXPECT_FALSE(pin->_lockStatus) << "a hidden screen is rewound";
}

TEST_F(LockScreens, TheClassicScreenServesASecondDoorAfterTheFirstOpened) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto& door = MakeDoor(LockType::Classic, 60);
        door.openLockScreen();
        Frames(1);
        // In the second round this fails if the first door's five pins were still counted.
        EXPECT_EQ(classic->_pickCount, 0);
        EXPECT_TRUE(Visible(&classic->_tweenReference->GetGameObject()));
        for (int i = 0; i < 5; ++i) {
            TapAt(FactorOverPin(i));
            if (i < 4) FinishLift();
        }
        RunSeconds(1.0);
        EXPECT_FALSE(door.GetGameObject().ActiveSelf());
        EXPECT_TRUE(NotificationShown());
        manager->OnNotificationOK();
        // The dialog is switched off so that the second round's check sees only a notification
        // raised by its own door.
        notificationDialog->SetActive(false);
    }
}

TEST_F(LockScreens, AClassicLockWithFewerThanFivePinsTimesOut) {
    MakeDoor(LockType::Classic, 3).openLockScreen();
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        TapAt(FactorOverPin(i));
        FinishLift();
        // Each FinishLift runs one second against a limit of 3, so time can run out inside the
        // loop; a tap on the screen after that would find it hidden.
        if (Decided()) break;
    }
    RunSeconds(3);
    EXPECT_TRUE(Decided());
    EXPECT_TRUE(LoseShown());
}

}  // namespace
}  // namespace securitytest
