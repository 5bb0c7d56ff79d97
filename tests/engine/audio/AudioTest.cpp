// Audio as the game hears it: clips by name, sources that play, loop and stop in real time,
// the record of what was heard, and the global pause that silences everything.

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/anim/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and each one here reads the one above it: the
    // context comes from the engine, the audio service from the context, and both clips are
    // registered through that service. Reordering them would read a reference before it is bound.
    Engine engine;
    Context& ctx = engine.Ctx();
    Audio& audio = *ctx.audio;
    AudioClip* punch = audio.Clips().Register("Punch", 0.25f);
    AudioClip* siren = audio.Clips().Register("Siren", 1.0f);

    void SetUp() override { engine.Tick(); }

    // The settings are written between BeginBuild and EndBuild because AddComponent hands back a
    // source that has no clip yet. Holding the build open lets play-on-awake see the final clip
    // and flag, which is why a source made with the flag set is already playing when this returns.
    AudioSource& MakeSource(const std::string& name, AudioClip* clip = nullptr, bool playOnAwake = false) {
        auto& go = ctx.world->CreateGameObject(name);
        ctx.world->BeginBuild();
        auto& s = go.AddComponent<AudioSource>();
        s.clip = clip;
        s.playOnAwake = playOnAwake;
        ctx.world->EndBuild();
        return s;
    }
};

}  // namespace

TEST_F(AudioTest, OneShotsAreRecordedWithSourceClipAndVolumeAndEndAfterTheirLength) {
    auto& source = MakeSource("Player");
    source.volume = 0.5f;
    source.PlayOneShot(punch, 0.8f);
    ASSERT_EQ(audio.Records().size(), 1u);
    const PlayRecord& r = audio.Records()[0];
    EXPECT_EQ(r.source, "Player");
    EXPECT_EQ(r.clip, "Punch");
    // The source's own volume scales the one-shot's: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(r.volume, 0.4f);
    EXPECT_TRUE(r.oneShot);
    // No frame runs between the play and this check, so the two times must match exactly.
    EXPECT_DOUBLE_EQ(r.time, ctx.time->RealtimeExact());
    EXPECT_TRUE(source.IsPlaying());

    engine.RunFrames(14);  // 0.23 s
    EXPECT_TRUE(source.IsPlaying());
    // Sixteen frames of 1/60 s make about 0.267 s, just past the clip's 0.25 s.
    engine.RunFrames(2);
    EXPECT_FALSE(source.IsPlaying()) << "a 0.25 s clip is over after 0.25 s";
    EXPECT_EQ(audio.CountPlays("Punch"), 1);
}

TEST_F(AudioTest, MainClipAdvancesInRealTimeAndLoopsOrStops) {
    auto& alarm = MakeSource("Alarm", siren);
    alarm.loop = true;
    auto& once = MakeSource("Once", punch);
    alarm.Play();
    once.Play();
    ctx.time->SetTimeScale(0);  // a dialog is up: audio keeps time regardless
    // Thirty frames are 0.5 s: halfway through the 1 s siren, and past the end of the 0.25 s
    // punch, which does not loop.
    engine.RunFrames(30);
    EXPECT_NEAR(alarm.Time(), 0.5f, 1e-3f);
    EXPECT_FALSE(once.IsPlaying());
    engine.RunFrames(45);  // 1.25 s: the siren has wrapped round
    EXPECT_TRUE(alarm.IsPlaying());
    EXPECT_NEAR(alarm.Time(), 0.25f, 1e-3f);
    EXPECT_EQ(audio.CountPlays("Siren"), 1) << "a loop is one play";

    alarm.Pause();
    // These ten frames must add nothing. After UnPause, six more frames add 0.1 s to the held 0.25
    // s, giving 0.35 s.
    engine.RunFrames(10);
    EXPECT_NEAR(alarm.Time(), 0.25f, 1e-3f);
    EXPECT_TRUE(alarm.IsPaused());
    alarm.UnPause();
    engine.RunFrames(6);
    EXPECT_NEAR(alarm.Time(), 0.35f, 1e-3f);
    // Unlike Pause, Stop also rewinds, so the position goes back to zero.
    alarm.Stop();
    EXPECT_FALSE(alarm.IsPlaying());
    EXPECT_EQ(alarm.Time(), 0.0f);
}

TEST_F(AudioTest, GlobalPauseSilencesEverythingUntilItEnds) {
    auto& music = MakeSource("Music", siren);
    music.loop = true;
    music.Play();
    engine.RunFrames(6);
    const float held = music.Time();

    // The pause treats three cases differently: a clip already playing freezes in place, a
    // one-shot is dropped, and a main clip started now counts as playing but is neither heard nor
    // recorded until the pause ends.
    ctx.app->SetAudioPaused(true);
    auto& ui = MakeSource("UI");
    ui.PlayOneShot(punch);
    auto& late = MakeSource("Late", siren);
    late.Play();
    // Half a second outlasts the punch, so IsPlaying would be false by now even if it had sounded.
    // The play count of zero is what shows it never did.
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(music.Time(), held) << "a playing source holds its place";
    EXPECT_FALSE(ui.IsPlaying()) << "a click during the pause is dropped";
    EXPECT_TRUE(late.IsPlaying());
    EXPECT_EQ(audio.CountPlays("Punch"), 0);
    EXPECT_EQ(audio.CountPlays("Siren"), 1) << "only the music, started before the pause, was heard";
    std::vector<Voice> voices;
    // Music and Late both report IsPlaying, yet neither gives a voice while the pause holds.
    audio.CollectVoices(voices);
    EXPECT_TRUE(voices.empty());

    ctx.app->SetAudioPaused(false);
    // The waiting source is recorded during this tick. Music resumes without a new record, so the
    // siren count rises by one, from 1 to 2.
    engine.Tick();
    EXPECT_EQ(audio.CountPlays("Siren"), 2) << "the source started in the pause is heard when it ends";
    EXPECT_EQ(audio.Records().back().source, "Late");
    EXPECT_GT(music.Time(), held);
    audio.CollectVoices(voices);
    // The two voices are Music and Late; the dropped click does not come back.
    EXPECT_EQ(voices.size(), 2u);

    // A source that ignores the pause keeps playing through it.
    ctx.app->SetAudioPaused(true);
    ui.ignoreListenerPause = true;
    ui.PlayOneShot(punch);
    // One play in total: the earlier click was not kept for later, and this one is recorded at
    // once, without a tick.
    EXPECT_EQ(audio.CountPlays("Punch"), 1);
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    auto& bg = MakeSource("Background", siren, true);
    EXPECT_TRUE(bg.IsPlaying());
    EXPECT_EQ(audio.CountPlays("Siren"), 1);
    // A one-shot is laid over the main clip so that deactivating has both kinds of playback to
    // stop.
    bg.PlayOneShot(punch);
    bg.GetGameObject().SetActive(false);
    EXPECT_FALSE(bg.IsPlaying()) << "deactivating stops the clip and its one-shots";
    EXPECT_EQ(audio.Sources().size(), 0u);
    // The flag acts on every enabling, not just the first, and each start is a new play in the
    // record.
    bg.GetGameObject().SetActive(true);
    EXPECT_TRUE(bg.IsPlaying());
    EXPECT_EQ(audio.CountPlays("Siren"), 2);

    auto& silent = MakeSource("NoClip", nullptr, true);
    EXPECT_FALSE(silent.IsPlaying()) << "nothing to play without a clip";
}

TEST_F(AudioTest, OneShotWithoutAClipWarnsAndPlaysNothing) {
    CaptureSink sink;
    ctx.log->AddSink(&sink);
    auto& s = MakeSource("Gun");
    s.PlayOneShot(nullptr);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(audio.Records().empty());
    EXPECT_EQ(sink.Count("PlayOneShot without a clip"), 1);
    // The log holds a pointer to a local sink, so the sink must be taken off before it goes out of
    // scope.
    ctx.log->RemoveSink(&sink);
}

TEST_F(AudioTest, SteadyPlaybackAllocatesNothing) {
    auto& steps = MakeSource("Feet");
    auto& alarm = MakeSource("Alarm", siren);
    alarm.loop = true;
    alarm.Play();
    // Recording would add an entry for each one-shot, and that growth would show up in the
    // allocation count.
    audio.SetRecording(false);
    // A warm-up at a heavier load than the measured loop: with one 15-frame punch started per
    // frame, about fifteen overlap, so storage for one-shots reaches its working size before
    // counting starts.
    for (int i = 0; i < 20; ++i) {
        steps.PlayOneShot(punch);
        engine.Tick();
    }
    std::vector<Voice> voices;
    voices.reserve(16);
    const auto before = engine_test::AllocationCount();
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 0) steps.PlayOneShot(punch);
        // Updates are called directly rather than through engine.Tick, so only the audio work is
        // counted.
        steps.Update();
        alarm.Update();
        audio.CollectVoices(voices);
    }
    EXPECT_EQ(engine_test::AllocationCount(), before);
}

TEST(AudioClipLibrary, RegistersByNameAndLoadsAllOrNothing) {
    AudioClipLibrary clips;
    AudioClip* a = clips.Register("Step", 0.2f);
    EXPECT_EQ(clips.Find("Step"), a);
    EXPECT_EQ(clips.Register("Step", 0.3f), a) << "re-registering keeps the clip";
    // The new length is written into the existing clip, so pointers already held by sources stay
    // good and see the change.
    EXPECT_FLOAT_EQ(a->length, 0.3f);
    // A length that is not positive falls back to 0.5 s here, the same default a JSON clip without
    // a length gets. A zero length given in JSON is refused instead.
    EXPECT_FLOAT_EQ(clips.Register("Bad", -1)->length, 0.5f);
    EXPECT_EQ(clips.Find("Nope"), nullptr);

    std::string error;
    EXPECT_TRUE(clips.LoadJson(nlohmann::json::parse(R"({"clips": [{"name": "Punch", "length": 0.3,
        "frequency": 220}, {"name": "Click"}]})"),
                               "clips.json", error))
        << error;
    EXPECT_FLOAT_EQ(clips.Find("Punch")->frequencyHz, 220);
    EXPECT_FLOAT_EQ(clips.Find("Click")->length, 0.5f);

    struct Case {
        const char* json;
        const char* expected;
    };
    // The first two cases put a good clip before the bad one, so a loader that registered as it
    // read would leave "Ok" behind and change the count.
    const Case cases[] = {
        {R"({"clips": [{"name": "Ok"}, {"name": ""}]})",
         "clips.json: /clips/1/name: expected a non-empty string"},
        {R"({"clips": [{"name": "Ok"}, {"name": "X", "length": 0}]})",
         "clips.json: /clips/1/length: expected a number above 0"},
        {R"({"clips": [3]})", "clips.json: /clips/0: expected an object"},
        {R"({"sounds": []})", "clips.json: /clips: expected an array of clips"},
    };
    for (const auto& c : cases) {
        const int before = clips.Count();
        EXPECT_FALSE(clips.LoadJson(nlohmann::json::parse(c.json), "clips.json", error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(clips.Count(), before) << "nothing is registered half-way";
    }
}

TEST_F(AudioTest, DestroyedSourcesLeaveTheServiceClean) {
    auto& a = MakeSource("Doomed", siren, true);
    a.PlayOneShot(punch);
    ctx.world->Destroy(&a.GetGameObject());
    // Destruction is given frames to complete. The reference a must not be used after this point.
    engine.RunFrames(3);
    EXPECT_TRUE(audio.Sources().empty());
    std::vector<Voice> voices;
    audio.CollectVoices(voices);
    EXPECT_TRUE(voices.empty());
}
