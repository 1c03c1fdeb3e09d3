// MusicSkipTo over an output the test plays by hand: the skipped notes' syncs
// are called at once on the caller's thread, exactly those before the place
// skipped to, in song order; nothing is mixed until play, and the music then
// plays on from that place, its notes held until heard again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "fake_audio_output.h"
#include "music/music.h"
#include "music_test_modules.h"
#include "note_syncs.h"
#include "platform/audio/audio_output.h"

namespace {

using music_test::PlayUntilHeard;
using music_test::SyncCall;
using music_test::TakeSyncCalls;

// The notes of the module's first pass that start before `frame`.
std::vector<NoteStart> NotesBefore(std::uint64_t frame) {
    std::vector<NoteStart> notes;
    for (const NoteStart& note : music_test::CaseModuleNotes()) {
        if (note.frame < frame) notes.push_back(note);
    }
    return notes;
}

void ExpectCalledAtOnce(const std::vector<SyncCall>& calls, const std::vector<NoteStart>& notes) {
    ASSERT_EQ(calls.size(), notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(calls[i].instrument, notes[i].instrument) << i;
        EXPECT_EQ(calls[i].data, NoteSyncData(notes[i])) << i;
        EXPECT_EQ(calls[i].thread, std::this_thread::get_id()) << i;
    }
}

TEST(MusicSkipTest, SkippedNotesAreCalledAtOnceAndTheMusicPlaysOnFromThere) {
    TakeSyncCalls();
    fake_audio::SetQueuedBuffers(2);
    const auto bytes = xm::Write(music_test::CaseModule());
    ASSERT_TRUE(BASS_Init(-1, music_test::SampleRate, 0, nullptr, nullptr));
    const HMUSIC music = BASS_MusicLoad(1, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0, 0);
    ASSERT_TRUE(music_test::SetNoteSyncs(music));
    // Playing from the start, with notes mixed ahead and held.
    PlayUntilHeard(music, 0);

    // Back to the start first (the music is past it), as a seek's first step does.
    ASSERT_TRUE(MusicSkipTo(music, 0));
    const std::uint64_t handed = fake_audio::FramesHanded();
    TakeSyncCalls();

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
        ExpectCalledAtOnce(TakeSyncCalls(), expected);
        from = place;
    }
    // The held syncs of the sound dropped are never called, and nothing was mixed.
    fake_audio::Play(4 * MusicOutputBufferFrames);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(TakeSyncCalls().empty());
    EXPECT_EQ(fake_audio::FramesHanded(), handed);

    // Play goes on from the last place: the next sync is the first note after
    // it, held until heard, on the syncs' own thread.
    PlayUntilHeard(music, 0);
    const NoteStart next = music_test::CaseModuleNotes().at(NotesBefore(from).size());
    const std::vector<SyncCall> calls = music_test::PlayUntilCalled(1);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].instrument, next.instrument);
    EXPECT_EQ(calls[0].data, NoteSyncData(next));
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    BASS_Free();
}

}  // namespace
