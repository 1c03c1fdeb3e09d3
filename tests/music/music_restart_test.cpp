// The live player started over as a show on a loop starts its music again
// (DemoRestart): stopped part-way through a fade, with notes mixed ahead and
// held, then the volume set back and play with restart. None of the held
// notes' syncs is called after the stop, and the syncs that follow the
// restart are the module's first notes, in song order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "fake_audio_output.h"
#include "music/music.h"
#include "music_test_modules.h"
#include "platform/audio/audio_output.h"

namespace {

constexpr QWORD AnyNote = 0xFFFFFFFFFFFF0000ull;

struct Called {
    DWORD data;
    DWORD instrument;
    bool operator==(const Called&) const = default;
};

std::mutex calledMutex;
std::vector<Called> called;

void OnSync(HSYNC, DWORD, DWORD data, void* user) {
    std::lock_guard lock(calledMutex);
    called.push_back(Called{data, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(user))});
}

std::vector<Called> TakeCalled() {
    std::lock_guard lock(calledMutex);
    return std::exchange(called, {});
}

// Plays the device in small steps while play waits for its first frame.
void PlayUntilHeard(HMUSIC music, BOOL restart) {
    std::atomic<bool> done{false};
    std::thread device([&] {
        while (!done) {
            fake_audio::Play(64);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    BASS_ChannelPlay(music, restart);
    done = true;
    device.join();
}

// Plays the device until `count` syncs have been called (5 s at most).
std::vector<Called> PlayUntilCalled(std::size_t count) {
    std::vector<Called> calls;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls.size() < count && std::chrono::steady_clock::now() < giveUp) {
        fake_audio::Play(300);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const Called& call : TakeCalled()) calls.push_back(call);
    }
    return calls;
}

TEST(MusicRestartTest, AStoppedMusicPlaysAgainFromItsStartWithoutItsHeldSyncs) {
    TakeCalled();
    // Three rows of the module mixed ahead of the listener: notes are held when it stops.
    fake_audio::SetQueuedBuffers(16);
    const auto bytes = xm::Write(music_test::CaseModule());
    ASSERT_TRUE(BASS_Init(-1, music_test::SampleRate, 0, nullptr, nullptr));
    const HMUSIC music = BASS_MusicLoad(1, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0, 0);
    for (DWORD n = 1; n <= 19; ++n) {
        ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | n, OnSync,
                                      reinterpret_cast<void*>(std::uintptr_t{n})),
                  0u);
    }
    const auto& notes = music_test::CaseModuleNotes();
    constexpr std::size_t Compared = 6;
    ASSERT_GT(notes.size(), 2 * Compared);
    std::vector<Called> firstNotes;
    for (std::size_t i = 0; i < Compared; ++i) {
        firstNotes.push_back(Called{NoteSyncData(notes[i]), notes[i].instrument});
    }

    // A first run, into its fade.
    PlayUntilHeard(music, 1);
    const auto firstRun = PlayUntilCalled(Compared + 2);
    ASSERT_GE(firstRun.size(), Compared);
    EXPECT_EQ(std::vector<Called>(firstRun.begin(), firstRun.begin() + Compared), firstNotes);
    ASSERT_TRUE(BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 0.0f, 7000));

    // Stopped: what was mixed is still played out, but no sync of it comes.
    ASSERT_TRUE(BASS_ChannelStop(music));
    TakeCalled();
    for (int i = 0; i < 20; ++i) fake_audio::Play(MusicOutputBufferFrames);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(TakeCalled().empty()) << "a held sync of the stopped run was called";

    // Its start again, at full volume.
    ASSERT_TRUE(BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 1.0f, 0));
    PlayUntilHeard(music, 1);
    const auto secondRun = PlayUntilCalled(Compared);
    ASSERT_GE(secondRun.size(), Compared);
    EXPECT_EQ(std::vector<Called>(secondRun.begin(), secondRun.begin() + Compared), firstNotes);
    BASS_Free();
}

}  // namespace
