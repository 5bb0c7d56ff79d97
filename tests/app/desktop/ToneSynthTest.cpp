/*
 * Drives ToneSynth without an audio device: voices are started, Mix fills a plain buffer, and Peak
 * measures the loudest sample. Successive Mix calls move the clips forward in time, so the number
 * and size of the buffers decide which part of a clip is heard.
 */
#include "app/desktop/ToneSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cellbreak::desktop {
namespace {

float Peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

TEST(ToneSynth, AClipSoundsForItsLengthThenFallsSilent) {
    // At 1000 samples a second, 0.2 s is 200 samples: two buffers of 100 use it up and the third
    // must be silent.
    ToneSynth synth(1000);
    synth.Start(220, 0.2f, 1);
    std::vector<float> out(100);
    synth.Mix(out.data(), 100);
    EXPECT_GT(Peak(out), 0.05f);
    EXPECT_LE(Peak(out), 1.0f);
    synth.Mix(out.data(), 100);  // past its 200 samples
    synth.Mix(out.data(), 100);
    EXPECT_EQ(Peak(out), 0);
    EXPECT_EQ(synth.ActiveVoices(), 0);
}

TEST(ToneSynth, MutedItIsSilentAndForgetsWhatPlayed) {
    ToneSynth synth(1000);
    synth.Start(440, 1, 1);
    synth.SetMuted(true);
    synth.Start(440, 1, 1);  // started during the pause: dropped
    // Filled with ones, so the silence has to be written by Mix; a buffer left alone would peak at
    // 1.
    std::vector<float> out(50, 1.0f);
    synth.Mix(out.data(), 50);
    EXPECT_EQ(Peak(out), 0);
    synth.SetMuted(false);
    synth.Mix(out.data(), 50);
    EXPECT_EQ(Peak(out), 0);  // nothing resumes after the pause
}

TEST(ToneSynth, ManyLoudVoicesStayWithinRangeAndTheOldestGivesWay) {
    ToneSynth synth(8000);
    for (int i = 0; i < ToneSynth::kMaxVoices + 5; ++i) synth.Start(100.0f + 37.0f * i, 1, 1);
    EXPECT_EQ(synth.ActiveVoices(), ToneSynth::kMaxVoices);
    std::vector<float> out(800);
    synth.Mix(out.data(), 800);
    EXPECT_LE(Peak(out), 1.0f);
    synth.SetMasterVolume(0);
    synth.Mix(out.data(), 800);
    EXPECT_EQ(Peak(out), 0);
}

TEST(ToneSynth, BadValuesStartNothing) {
    ToneSynth synth(1000);
    synth.Start(0, 1, 1);
    synth.Start(440, -1, 1);
    synth.Start(440, 1, 0);
    // NaN fails every ordered comparison, so a test for frequency <= 0 alone would not catch it.
    synth.Start(std::nanf(""), 1, 1);
    EXPECT_EQ(synth.ActiveVoices(), 0);
}

TEST(ToneSynth, AClipWithoutAFrequencyAlwaysGetsTheSameAudiblePitch) {
    EXPECT_EQ(ToneSynth::FrequencyOf("Punch", 0), ToneSynth::FrequencyOf("Punch", 0));
    EXPECT_NE(ToneSynth::FrequencyOf("Punch", 0), ToneSynth::FrequencyOf("Alarm", 0));
    for (const char* name : {"", "Punch", "Footstep", "Gun Shot"}) {
        EXPECT_GE(ToneSynth::FrequencyOf(name, 0), 180);
        EXPECT_LE(ToneSynth::FrequencyOf(name, 0), 901);
    }
    // A frequency above 0 is returned as given, whatever the name.
    EXPECT_EQ(ToneSynth::FrequencyOf("Punch", 330), 330);
}

}  // namespace
}  // namespace cellbreak::desktop
