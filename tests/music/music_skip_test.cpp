// MusicSkipTo over an output the test plays by hand: the skipped notes' syncs
// are called at once on the caller's thread, exactly those before the place
// skipped to, in song order; nothing is mixed until play, and the music then
// plays on from that place, its notes held until heard again.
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
    std::thread::id thread;
};

std::mutex calledMutex;
std::vector<Called> called;

void OnSync(HSYNC, DWORD, DWORD data, void* user) {
    std::lock_guard lock(calledMutex);
    called.push_back(Called{data, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(user)),
                            std::this_thread::get_id()});
}

std::vector<Called> TakeCalled() {
    std::lock_guard lock(calledMutex);
    return std::exchange(called, {});
}

// Plays the device in small steps while play waits for its first frame.
void PlayUntilHeard(HMUSIC music) {
    std::atomic<bool> done{false};
    std::thread device([&] {
        while (!done) {
            fake_audio::Play(64);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    BASS_ChannelPlay(music, 0);
    done = true;
    device.join();
}

// The notes of the module's first pass that start before `frame`.
std::vector<NoteStart> NotesBefore(std::uint64_t frame) {
    std::vector<NoteStart> notes;
    for (const NoteStart& note : music_test::CaseModuleNotes()) {
        if (note.frame < frame) notes.push_back(note);
    }
    return notes;
}

void ExpectCalledAtOnce(const std::vector<Called>& calls, const std::vector<NoteStart>& notes) {
    ASSERT_EQ(calls.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(calls[i].instrument, notes[i].instrument) << i;
        EXPECT_EQ(calls[i].data, NoteSyncData(notes[i])) << i;
        EXPECT_EQ(calls[i].thread, std::this_thread::get_id()) << i;
    }
}

TEST(MusicSkipTest, SkippedNotesAreCalledAtOnceAndTheMusicPlaysOnFromThere) {
    TakeCalled();
    fake_audio::SetQueuedBuffers(2);
    const auto bytes = xm::Write(music_test::CaseModule());
    ASSERT_TRUE(BASS_Init(-1, music_test::SampleRate, 0, nullptr, nullptr));
    const HMUSIC music = BASS_MusicLoad(1, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0, 0);
    for (DWORD n = 1; n <= 19; ++n) {
        ASSERT_NE(BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | n, OnSync,
                                      reinterpret_cast<void*>(std::uintptr_t{n})),
                  0u);
    }
    // Playing from the start, with notes mixed ahead and held.
    PlayUntilHeard(music);

    // Back to the start first (the music is past it), as a seek's first step does.
    ASSERT_TRUE(MusicSkipTo(music, 0));
    const std::uint64_t handed = fake_audio::FramesHanded();
    TakeCalled();

    // Places inside a tick, on a tick, then back before them: each skip calls
    // the notes between where the music stood and where it goes.
    const std::uint64_t tick = music_test::TickFrames;
    const std::uint64_t places[] = {17 * tick + 5, 40 * tick, 40 * tick, 9 * tick + 881};
    ASSERT_GT(NotesBefore(9 * tick + 881).size(), 0u);
    ASSERT_GT(NotesBefore(40 * tick).size(), NotesBefore(17 * tick + 5).size());
    std::uint64_t from = 0;
    for (const std::uint64_t place : places) {
        SCOPED_TRACE(place);
        ASSERT_TRUE(MusicSkipTo(music, place));
        auto expected = NotesBefore(place);
        if (place >= from)
            expected.erase(expected.begin(), expected.begin() + NotesBefore(from).size());
        ExpectCalledAtOnce(TakeCalled(), expected);
        from = place;
    }
    // The held syncs of the sound dropped are never called, and nothing was mixed.
    fake_audio::Play(4 * MusicOutputBufferFrames);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(TakeCalled().empty());
    EXPECT_EQ(fake_audio::FramesHanded(), handed);

    // Play goes on from the last place: the next sync is the first note after
    // it, held until heard, on the syncs' own thread.
    PlayUntilHeard(music);
    const NoteStart next = music_test::CaseModuleNotes().at(NotesBefore(from).size());
    std::vector<Called> calls;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (calls.empty() && std::chrono::steady_clock::now() < giveUp) {
        fake_audio::Play(300);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        calls = TakeCalled();
    }
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].instrument, next.instrument);
    EXPECT_EQ(calls[0].data, NoteSyncData(next));
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    BASS_Free();
}

}  // namespace
