// The live player's timing against an output whose play position the test
// moves: every sync is called once its note's frame has been played, never
// before, and by the time the device has played one step more; play returns
// once the music's first frame has been played. With one and with four
// buffers queued ahead of the listener.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "fake_audio_output.h"
#include "music/music.h"
#include "music_test_modules.h"
#include "platform/audio/audio_output.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr QWORD AnyNote = 0xFFFFFFFFFFFF0000ull;
// A step of the device smaller than a tick and across buffer boundaries, so
// notes fall at the start, in the middle and at the end of a step and a buffer.
constexpr std::uint64_t Step = 300;
// Generous: the syncs' thread looks every few milliseconds, the machine may be busy.
constexpr auto Patience = std::chrono::seconds(5);

struct Heard {
    DWORD data;
    DWORD instrument;
    std::uint64_t playedWhenCalled;
};

std::mutex heardMutex;
std::vector<Heard> heard;

void OnSync(HSYNC, DWORD, DWORD data, void* user) {
    const std::uint64_t played = fake_audio::FramesPlayed();
    std::lock_guard lock(heardMutex);
    heard.push_back(
        Heard{data, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(user)), played});
}

std::size_t HeardCount() {
    std::lock_guard lock(heardMutex);
    return heard.size();
}

template <typename Condition>
bool PollUntil(Condition condition) {
    const auto giveUp = Clock::now() + Patience;
    while (!condition()) {
        if (Clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class SyncTimingTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        heard.clear();
        fake_audio::SetQueuedBuffers(GetParam());
        moduleBytes = xm::Write(music_test::CaseModule());
    }
    void TearDown() override { BASS_Free(); }

    std::vector<std::uint8_t> moduleBytes;
};

TEST_P(SyncTimingTest, SyncsWaitForTheirNoteAndPlayForTheFirstFrame) {
    const std::uint64_t queue = static_cast<std::uint64_t>(GetParam()) * MusicOutputBufferFrames;
    ASSERT_TRUE(BASS_Init(-1, music_test::SampleRate, 0, nullptr, nullptr));
    ASSERT_EQ(fake_audio::FramesHanded(), queue) << "silence queued at start";
    const HMUSIC music =
        BASS_MusicLoad(1, moduleBytes.data(), 0, static_cast<DWORD>(moduleBytes.size()), 0, 0);
    for (DWORD n = 1; n <= 19; ++n) {
        ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | n, OnSync,
                                      reinterpret_cast<void*>(std::uintptr_t{n})),
                  0u);
    }

    // Play waits for the music's first frame, the first one mixed after the
    // call: the silence already queued plays first.
    std::atomic<bool> playReturned{false};
    std::atomic<std::uint64_t> playedAtReturn{0};
    const std::uint64_t locksBefore = fake_audio::LocksTaken();
    std::thread player([&] {
        BASS_ChannelPlay(music, 1);
        playedAtReturn = fake_audio::FramesPlayed();
        playReturned = true;
    });
    // Its second look under the lock is the wait: the music plays from the next buffer.
    ASSERT_TRUE(PollUntil([&] { return fake_audio::LocksTaken() >= locksBefore + 2; }));
    const std::uint64_t firstFrame = queue;
    while (fake_audio::FramesPlayed() <= firstFrame) {
        EXPECT_FALSE(playReturned) << "play returned before its first frame was heard";
        fake_audio::Play(Step);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(PollUntil([&] { return playReturned.load(); }));
    player.join();
    EXPECT_GT(playedAtReturn.load(), firstFrame);
    EXPECT_LE(playedAtReturn.load(), firstFrame + Step);

    // One pass of the module, step by step: after each step exactly the notes
    // played so far have been heard, each called once its frame was played.
    const auto notes = music_test::CaseModuleNotes();
    const std::uint64_t end = firstFrame + music_test::CaseModuleTicks * music_test::TickFrames;
    std::size_t due = 0;
    while (fake_audio::FramesPlayed() < end) {
        fake_audio::Play(Step);
        const std::uint64_t played = fake_audio::FramesPlayed();
        // A frame is heard once the device has played past it.
        while (due < notes.size() && firstFrame + notes[due].frame < played) ++due;
        ASSERT_TRUE(PollUntil([&] { return HeardCount() >= due; }))
            << due << " notes played by frame " << played << ", " << HeardCount() << " heard";
        ASSERT_EQ(HeardCount(), due) << "a sync came before its note, by frame " << played;
    }
    ASSERT_EQ(heard.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(heard[i].instrument, notes[i].instrument) << i;
        EXPECT_EQ(heard[i].data, NoteSyncData(notes[i])) << i;
        EXPECT_GT(heard[i].playedWhenCalled, firstFrame + notes[i].frame) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(QueuedBuffers, SyncTimingTest, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Buffers"; });

TEST(SyncTimingFreeTest, NotesMixedButNotYetHeardAreNotCalledAfterFree) {
    heard.clear();
    fake_audio::SetQueuedBuffers(4);
    const auto bytes = xm::Write(music_test::CaseModule());
    ASSERT_TRUE(BASS_Init(-1, music_test::SampleRate, 0, nullptr, nullptr));
    const HMUSIC music = BASS_MusicLoad(1, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0, 0);
    ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | 1, OnSync, nullptr), 0u);
    const std::uint64_t locksBefore = fake_audio::LocksTaken();
    std::atomic<bool> playReturned{false};
    std::thread player([&] {
        BASS_ChannelPlay(music, 1);
        playReturned = true;
    });
    ASSERT_TRUE(PollUntil([&] { return fake_audio::LocksTaken() >= locksBefore + 2; }));
    while (fake_audio::FramesPlayed() <= 4 * MusicOutputBufferFrames) fake_audio::Play(Step);
    ASSERT_TRUE(PollUntil([&] { return playReturned.load(); }));
    player.join();
    // Four buffers of the music are mixed and its notes held; only the first
    // frame has been heard. Once the music is freed, the rest never are.
    ASSERT_TRUE(BASS_MusicFree(music));
    const std::size_t heardBeforeFree = HeardCount();
    for (int i = 0; i < 8; ++i) fake_audio::Play(MusicOutputBufferFrames);
    // Nothing to poll for when nothing should come: give the syncs' thread,
    // which looks every 5 ms, several looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    BASS_Free();
    EXPECT_EQ(HeardCount(), heardBeforeFree);
}

}  // namespace
