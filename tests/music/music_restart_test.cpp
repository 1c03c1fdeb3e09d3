// The live player started over as a show on a loop starts its music again
// (DemoRestart): stopped part-way through a fade, with notes mixed ahead and
// held, then the volume set back and play with restart. None of the held
// notes' syncs is called after the stop, and the syncs that follow the
// restart are the module's first notes, in song order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "fake_audio_output.h"
#include "music/music.h"
#include "music_test_modules.h"
#include "note_syncs.h"
#include "platform/audio/audio_output.h"

namespace {

using music_test::NoteCall;
using music_test::PlayUntilCalled;
using music_test::PlayUntilHeard;
using music_test::TakeSyncCalls;
using music_test::WithoutThreads;

TEST(MusicRestartTest, AStoppedMusicPlaysAgainFromItsStartWithoutItsHeldSyncs) {
    TakeSyncCalls();
    // Three rows of the module mixed ahead of the listener: notes are held when it stops.
    fake_audio::SetQueuedBuffers(16);
    const auto bytes = xm::Write(music_test::CaseModule());
    ASSERT_TRUE(BASS_Init(-1, music_test::SampleRate, 0, nullptr, nullptr));
    const HMUSIC music = BASS_MusicLoad(1, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0, 0);
    ASSERT_TRUE(music_test::SetNoteSyncs(music));
    const auto& notes = music_test::CaseModuleNotes();
    constexpr std::size_t Compared = 6;
    ASSERT_GT(notes.size(), 2 * Compared);
    std::vector<NoteCall> firstNotes;
    for (std::size_t i = 0; i < Compared; ++i)
        firstNotes.push_back(music_test::ExpectedCall(notes[i]));

    // A first run, into its fade.
    PlayUntilHeard(music, 1);
    const auto firstRun = WithoutThreads(PlayUntilCalled(Compared + 2));
    ASSERT_GE(firstRun.size(), Compared);
    EXPECT_EQ(std::vector<NoteCall>(firstRun.begin(), firstRun.begin() + Compared), firstNotes);
    ASSERT_TRUE(BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 0.0f, 7000));

    // Stopped: what was mixed is still played out, but no sync of it comes.
    ASSERT_TRUE(BASS_ChannelStop(music));
    TakeSyncCalls();
    for (int i = 0; i < 20; ++i) fake_audio::Play(MusicOutputBufferFrames);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(TakeSyncCalls().empty()) << "a held sync of the stopped run was called";

    // Its start again, at full volume.
    ASSERT_TRUE(BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 1.0f, 0));
    PlayUntilHeard(music, 1);
    const auto secondRun = WithoutThreads(PlayUntilCalled(Compared));
    ASSERT_GE(secondRun.size(), Compared);
    EXPECT_EQ(std::vector<NoteCall>(secondRun.begin(), secondRun.begin() + Compared), firstNotes);
    BASS_Free();
}

}  // namespace
