// The embedded soundtrack as libxmp (the show's replayer) plays it from
// memory: the patterns keep the show's clock, the mix stays below full
// scale, and the music never falls silent for long before the fade.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assets/embedded_assets.h"

namespace {

constexpr int kRate = 44100;

struct Playback {
    std::vector<std::int16_t> samples;  // interleaved stereo
    std::vector<double> patternStart;   // seconds, by order position
    // The module's header fields, copied: libxmp's own copy goes with the
    // module when it is released.
    xmp_module header{};
    int loadResult = -1;
};

// Plays the first 140 s, the length of the show.
const Playback& Played() {
    static const Playback playback = [] {
        Playback p;
        xmp_context context = xmp_create_context();
        const auto module = EmbeddedSoundtrack();
        p.loadResult = xmp_load_module_from_memory(
            context, const_cast<std::uint8_t*>(module.data()), static_cast<long>(module.size()));
        if (p.loadResult != 0) {
            xmp_free_context(context);
            return p;
        }
        xmp_module_info info{};
        xmp_get_module_info(context, &info);
        p.header = *info.mod;
        xmp_start_player(context, kRate, 0);
        p.patternStart.assign(p.header.len, -1.0);
        while (p.samples.size() < static_cast<std::size_t>(140 * kRate * 2)) {
            if (xmp_play_frame(context) != 0) break;
            xmp_frame_info frame;
            xmp_get_frame_info(context, &frame);
            if (frame.loop_count == 0 && frame.pos >= 0 && frame.pos < p.header.len &&
                p.patternStart[frame.pos] < 0) {
                p.patternStart[frame.pos] = static_cast<double>(p.samples.size() / 2) / kRate;
            }
            const auto* data = static_cast<const std::int16_t*>(frame.buffer);
            p.samples.insert(p.samples.end(), data, data + frame.buffer_size / 2);
        }
        xmp_end_player(context);
        xmp_release_module(context);
        xmp_free_context(context);
        return p;
    }();
    return playback;
}

TEST(SoundtrackMix, LibxmpLoadsTheEmbeddedModuleFromMemory) {
    const Playback& p = Played();
    ASSERT_EQ(p.loadResult, 0);
    EXPECT_EQ(p.header.len, 30);
    EXPECT_EQ(p.header.pat, 30 + 1);  // libxmp appends an empty pattern of its own
    EXPECT_EQ(p.header.ins, 13);
    EXPECT_EQ(p.header.smp, 13);
    EXPECT_EQ(p.header.chn, 4);
    EXPECT_EQ(p.header.spd, 6);
    EXPECT_EQ(p.header.bpm, 125);
}

// Pattern k >= 1 starts at 0.48 + 7.68 (k - 1) s, which the scene cues assume.
TEST(SoundtrackMix, PatternsStartOnTheShowsClock) {
    const Playback& p = Played();
    ASSERT_EQ(p.loadResult, 0);
    EXPECT_DOUBLE_EQ(p.patternStart[0], 0.0);
    for (int k = 1; k <= 18; ++k) {
        EXPECT_NEAR(p.patternStart[k], 0.48 + 7.68 * (k - 1), 0.001) << "pattern " << k;
    }
}

TEST(SoundtrackMix, PeakStaysClearOfFullScale) {
    const Playback& p = Played();
    ASSERT_EQ(p.samples.size(), static_cast<std::size_t>(140 * kRate * 2));
    int peak = 0;
    for (std::int16_t s : p.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    std::printf("peak %d of 32767\n", peak);
    EXPECT_LT(peak, 29491);  // -0.9 dBFS
    EXPECT_GT(peak, 8192);   // and loud enough to be heard
}

TEST(SoundtrackMix, NoSilenceLongerThanTwoSecondsBeforeTheFade) {
    const Playback& p = Played();
    constexpr int kBlock = kRate / 100;  // 10 ms
    int run = 0;
    int longest = 0;
    for (int block = 0; block < 13300; ++block) {
        int peak = 0;
        for (int i = block * kBlock * 2; i < (block + 1) * kBlock * 2; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(p.samples[i])));
        }
        run = peak < 33 ? run + 1 : 0;  // below -60 dBFS
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 200) << "quiet for " << longest * 10 << " ms";
}

}  // namespace
