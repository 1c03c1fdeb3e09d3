// The eight calls on a real SDL audio device (SDL's dummy driver, which runs
// the mixer on its own thread at the pace of a sound card), and with no
// device at all. Runs under ThreadSanitizer too (label tsan).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "music/module_renderer.h"
#include "music/music.h"
#include "music_test_modules.h"
#include "platform/audio/audio_output.h"

namespace {

using Clock = std::chrono::steady_clock;
using music_test::SampleRate;

constexpr QWORD AnyNote = 0xFFFFFFFFFFFF0000ull;

struct ReceivedSync {
    HSYNC handle;
    DWORD channel;
    DWORD data;
    std::uintptr_t user;
    std::thread::id thread;
    Clock::time_point when;
};

class SyncRecorder {
public:
    static void Callback(HSYNC handle, DWORD channel, DWORD data, void* user) {
        auto& recorder = Instance();
        std::lock_guard lock(recorder.mutex);
        recorder.syncs.push_back(ReceivedSync{handle, channel, data,
                                              reinterpret_cast<std::uintptr_t>(user),
                                              std::this_thread::get_id(), Clock::now()});
    }
    static SyncRecorder& Instance() {
        static SyncRecorder recorder;
        return recorder;
    }
    std::vector<ReceivedSync> Take() {
        std::lock_guard lock(mutex);
        return syncs;
    }
    void Clear() {
        std::lock_guard lock(mutex);
        syncs.clear();
    }

private:
    std::mutex mutex;
    std::vector<ReceivedSync> syncs;
};

std::vector<std::int16_t> ReadSamples(const std::string& path) {
    std::vector<std::int16_t> samples;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::int16_t sample;
        while (std::fread(&sample, sizeof sample, 1, file) == 1) samples.push_back(sample);
        std::fclose(file);
    }
    return samples;
}

std::ptrdiff_t FirstSound(const std::vector<std::int16_t>& pcm) {
    return std::find_if(pcm.begin(), pcm.end(), [](std::int16_t s) { return s != 0; }) -
           pcm.begin();
}

class MusicLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SyncRecorder::Instance().Clear();
        moduleBytes = xm::Write(music_test::CaseModule());
    }
    void TearDown() override { BASS_Free(); }

    // Start-up's steps: output, module, syncs for instruments 1..19, play.
    HMUSIC StartMusic(std::vector<HSYNC>* syncHandles = nullptr) {
        EXPECT_TRUE(BASS_Init(-1, SampleRate, 0, nullptr, nullptr));
        const HMUSIC music = BASS_MusicLoad(
            1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size()), BASS_MUSIC_RAMPS, 0);
        EXPECT_NE(music, 0u);
        for (DWORD n = 1; n <= 19; ++n) {
            const HSYNC sync =
                BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | n, SyncRecorder::Callback,
                                    reinterpret_cast<void*>(std::uintptr_t{n}));
            EXPECT_NE(sync, 0u);
            if (syncHandles) syncHandles->push_back(sync);
        }
        EXPECT_TRUE(BASS_ChannelPlay(music, 1));
        return music;
    }

    std::vector<NoteStart> OfflineNotes(double seconds) {
        auto renderer = ModuleRenderer::Load(moduleBytes.data(), moduleBytes.size());
        std::vector<NoteStart> notes;
        music_test::RenderAll(*renderer, static_cast<std::uint64_t>(seconds * SampleRate), 1024,
                              nullptr, &notes);
        return notes;
    }

    std::vector<std::uint8_t> moduleBytes;
};

TEST_F(MusicLiveTest, PlayingDeliversTheRenderersNotesOnAThreadOfItsOwn) {
    std::vector<HSYNC> syncHandles;
    const HMUSIC music = StartMusic(&syncHandles);
    const auto playReturned = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_TRUE(BASS_ChannelStop(music));
    EXPECT_TRUE(BASS_Stop());
    EXPECT_TRUE(BASS_MusicFree(music));

    const auto received = SyncRecorder::Instance().Take();
    const auto expected = OfflineNotes(10.0);
    ASSERT_GE(received.size(), music_test::CaseModuleNotes().size()) << "one pass takes 2 s";
    ASSERT_LE(received.size(), expected.size());
    for (std::size_t i = 0; i < received.size(); ++i) {
        const ReceivedSync& sync = received[i];
        const NoteStart& note = expected[i];
        EXPECT_EQ(sync.user, note.instrument) << i;
        EXPECT_EQ(sync.data, NoteSyncData(note)) << i;
        EXPECT_EQ(sync.channel, music) << i;
        EXPECT_EQ(sync.handle, syncHandles[note.instrument - 1]) << i;
        EXPECT_NE(sync.thread, std::this_thread::get_id()) << i;
    }

    // Play returned as the first frame was heard: each sync should come as
    // far after that as its note lies into the song, late by the time the
    // syncs' thread takes to notice and by how unevenly the driver asks for
    // sound (SDL's dummy driver plays nothing; its pace stands in for a device's).
    double lateSum = 0, lateLeast = 1e9, lateMost = -1e9;
    for (std::size_t i = 0; i < received.size(); ++i) {
        const double late = std::chrono::duration<double>(received[i].when - playReturned).count() -
                            static_cast<double>(expected[i].frame) / SampleRate;
        lateSum += late;
        lateLeast = std::min(lateLeast, late);
        lateMost = std::max(lateMost, late);
    }
    std::printf(
        "[ measure  ] %zu syncs after their note by the device's reckoning: %.1f ms on "
        "average, %.1f to %.1f ms\n",
        received.size(), 1000 * lateSum / received.size(), 1000 * lateLeast, 1000 * lateMost);
}

// SDL's disk driver writes what the device would play to a file: after the
// silence before the play call, it is the renderer's sound, sample for sample.
TEST_F(MusicLiveTest, DeviceGetsTheRenderersSound) {
    const std::string path = std::string(TESSEL_TEST_OUTPUT_DIR) + "/music_disk_output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    ASSERT_TRUE(BASS_Init(-1, SampleRate, 0, nullptr, nullptr));
    const HMUSIC music =
        BASS_MusicLoad(1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size()), 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(BASS_ChannelPlay(music, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    BASS_Free();  // closes the file
    unsetenv("SDL_DISKAUDIOFILE");

    const std::vector<std::int16_t> written = ReadSamples(path);
    std::vector<std::int16_t> rendered;
    auto renderer = ModuleRenderer::Load(moduleBytes.data(), moduleBytes.size());
    music_test::RenderAll(*renderer, 2 * SampleRate, 1024, &rendered, nullptr);

    const auto writtenStart = FirstSound(written), renderedStart = FirstSound(rendered);
    ASSERT_GT(written.size(),
              static_cast<std::size_t>(writtenStart + SampleRate));  // a second of sound
    EXPECT_EQ(writtenStart % (2 * MusicOutputBufferFrames), renderedStart)
        << "play starts a buffer";
    EXPECT_TRUE(std::equal(written.begin() + writtenStart,
                           written.begin() + writtenStart + SampleRate,
                           rendered.begin() + renderedStart));
}

TEST_F(MusicLiveTest, TwoModulesPlayingAreAdded) {
    const std::string path = std::string(TESSEL_TEST_OUTPUT_DIR) + "/music_disk_output_two.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    const auto tone = xm::Write(music_test::ToneModule());
    ASSERT_TRUE(BASS_Init(-1, SampleRate, 0, nullptr, nullptr));
    const HMUSIC first = BASS_MusicLoad(1, tone.data(), 0, static_cast<DWORD>(tone.size()), 0, 0);
    const HMUSIC second = BASS_MusicLoad(1, tone.data(), 0, static_cast<DWORD>(tone.size()), 0, 0);
    ASSERT_NE(first, second);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(BASS_ChannelPlay(first, 1));
    ASSERT_TRUE(BASS_ChannelPlay(second, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    BASS_Free();
    unsetenv("SDL_DISKAUDIOFILE");

    const std::vector<std::int16_t> written = ReadSamples(path);
    std::vector<std::int16_t> single;
    auto renderer = ModuleRenderer::Load(tone.data(), tone.size());
    music_test::RenderAll(*renderer, SampleRate, 1024, &single, nullptr);
    const auto start = FirstSound(written), singleStart = FirstSound(single);
    ASSERT_GT(written.size(), static_cast<std::size_t>(start + SampleRate / 2));
    // Each play call returns once its music is heard, so the second music
    // starts some whole buffers after the first.
    const auto addedWithLag = [&](int lag) {
        for (int i = 0; i < SampleRate / 2; ++i) {
            const int late = i >= lag ? single[singleStart + i - lag] : 0;
            if (written[start + i] != std::clamp(single[singleStart + i] + late, -32768, 32767))
                return false;
        }
        return true;
    };
    bool added = false;
    for (int buffers = 0; buffers <= 16 && !added; ++buffers) {
        added = addedWithLag(buffers * 2 * MusicOutputBufferFrames);
    }
    EXPECT_TRUE(added);
}

TEST_F(MusicLiveTest, SyncsForOneNoteOnlyAndNothingAfterFree) {
    ASSERT_TRUE(BASS_Init(-1, SampleRate, 0, nullptr, nullptr));
    const HMUSIC music =
        BASS_MusicLoad(1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size()), 0, 0);
    ASSERT_NE(music, 0u);
    // Instrument 1, note 48 (C-4) only.
    const QWORD c4 = (QWORD{48} << 16) | 1;
    ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, c4, SyncRecorder::Callback, nullptr),
              0u);
    ASSERT_TRUE(BASS_ChannelPlay(music, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1900));
    // Freed while playing: no callback may follow.
    ASSERT_TRUE(BASS_MusicFree(music));
    const auto atFree = SyncRecorder::Instance().Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(SyncRecorder::Instance().Take().size(), atFree.size());

    ASSERT_FALSE(atFree.empty());
    for (const auto& sync : atFree) EXPECT_EQ(sync.data & 0xFFFF, 48u);
    EXPECT_FALSE(BASS_ChannelPlay(music, 1)) << "the handle is gone";
    EXPECT_FALSE(BASS_MusicFree(music));
}

TEST_F(MusicLiveTest, CallsRefuseWhatTheyCannotDo) {
    EXPECT_EQ(
        BASS_MusicLoad(1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size()), 0, 0), 0u)
        << "no output yet";
    ASSERT_TRUE(BASS_Init(-1, SampleRate, 0, nullptr, nullptr));
    EXPECT_FALSE(BASS_Init(-1, SampleRate, 0, nullptr, nullptr)) << "already open";
    EXPECT_EQ(
        BASS_MusicLoad(1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size() - 7), 0, 0),
        0u);
    EXPECT_EQ(BASS_MusicLoad(1, moduleBytes.data(), 0, 0, 0, 0), 0u);
    const HMUSIC music =
        BASS_MusicLoad(1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size()), 0, 0);
    ASSERT_NE(music, 0u);
    EXPECT_EQ(BASS_ChannelSetSync(music, 99, 1, SyncRecorder::Callback, nullptr), 0u);
    EXPECT_EQ(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, 1, nullptr, nullptr), 0u);
    EXPECT_EQ(
        BASS_ChannelSetSync(music + 1, BASS_SYNC_MUSICINST, 1, SyncRecorder::Callback, nullptr),
        0u);
    EXPECT_FALSE(BASS_ChannelSlideAttribute(music, 1, 0.0f, 100));
    EXPECT_TRUE(BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 0.0f, 100));
    EXPECT_TRUE(BASS_Stop());
    EXPECT_FALSE(BASS_ChannelPlay(music, 1)) << "output stopped";
    EXPECT_TRUE(BASS_MusicFree(music));
}

// The show's last second: the fade is running, the mixer is busy, and the
// process ends through the standard exit. The audio thread must not outlive
// what it reads.
TEST_F(MusicLiveTest, ExitWhilePlayingEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const HMUSIC music = StartMusic();
            BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 0.0f, 7000);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no sound device the start-up steps and the shutdown run through,
// every call fails, and nothing reaches the terminal. ALSA with a device
// name that does not exist fails on every machine, and ALSA complains on
// stderr when it does.
TEST_F(MusicLiveTest, NoDeviceFailsQuietly) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "tessel-no-such-device", 1);
    ::testing::internal::CaptureStderr();
    const BOOL initialised = BASS_Init(-1, SampleRate, 0, nullptr, nullptr);
    const HMUSIC music = BASS_MusicLoad(
        1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size()), BASS_MUSIC_RAMPS, 0);
    const HSYNC sync = BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | 1,
                                           SyncRecorder::Callback, nullptr);
    const BOOL played = BASS_ChannelPlay(music, 1);
    const BOOL slid = BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 0.0f, 7000);
    const BOOL stopped = BASS_ChannelStop(music);
    const BOOL outputStopped = BASS_Stop();
    const BOOL freed = BASS_MusicFree(music);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");

    EXPECT_FALSE(initialised);
    EXPECT_EQ(music, 0u);
    EXPECT_EQ(sync, 0u);
    EXPECT_FALSE(played);
    EXPECT_FALSE(slid);
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(outputStopped);
    EXPECT_FALSE(freed);
    EXPECT_EQ(printed, "");

    // SDL's own choice of device, as on a machine without a sound card:
    // whatever it finds, it says nothing.
    unsetenv("SDL_AUDIODRIVER");
    ::testing::internal::CaptureStderr();
    BASS_Init(-1, SampleRate, 0, nullptr, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
