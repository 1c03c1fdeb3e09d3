// Start-up on a headless context with a recording music library: the three
// progress reports and what has happened by each, the scenes registered in
// show order with the first one pending, the music calls with their syncs,
// the clock origin taken after play, and the shutdown order.

#include "demo/demo_init.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/loading_screen.h"
#include "app/memory.h"
#include "assets/embedded_assets.h"
#include "demo/show_state.h"
#include "demo/timeline.h"
#include "gl_fixture.h"
#include "music/music.h"
#include "platform/clock/clock.h"
#include "render/cube_arrays.h"
#include "scene/scene_manager.h"
#include "scenes/logo_scene.h"

namespace {

// One recorded call into the music library; fields a call does not use stay zero.
struct MusicCall {
    std::string name;
    DWORD handle = 0;
    QWORD param = 0;
    DWORD length = 0;
    SYNCPROC* proc = nullptr;
    void* user = nullptr;
};

// Shared by the stubs, RecordReport and CountingClock. DemoInitTest expects it to start empty, and
// the shutdown test clears it before counting.
std::vector<MusicCall> musicCalls;
constexpr HMUSIC LoadedMusic = 41;

// Returns 1 so every stubbed call reports success and ChannelSetSync yields a nonzero sync handle.
BOOL Record(MusicCall call) {
    musicCalls.push_back(call);
    return 1;
}

}  // namespace

// These definitions at global scope carry the library's signatures, so DemoInit's music calls land
// here; each checks its arguments and then records the call.
BOOL BASS_Init(int device, DWORD freq, DWORD, void*, const void*) {
    EXPECT_EQ(device, -1);
    EXPECT_EQ(freq, 44100u);
    return Record({"Init"});
}
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags,
                      DWORD freq) {
    EXPECT_TRUE(mem);
    // The module must be loaded from memory straight from the embedded soundtrack's bytes; its
    // length is recorded and compared with the soundtrack's size below.
    EXPECT_EQ(file, EmbeddedSoundtrack().data());
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(flags, BASS_MUSIC_RAMPS);
    EXPECT_EQ(freq, 0u);
    Record({"MusicLoad", 0, 0, length});
    return LoadedMusic;
}
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user) {
    // Every sync must be of the instrument type; param, proc and user are kept for the
    // per-instrument checks.
    EXPECT_EQ(type, BASS_SYNC_MUSICINST);
    return Record({"ChannelSetSync", handle, param, 0, proc, user});
}
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    EXPECT_TRUE(restart);
    return Record({"ChannelPlay", handle});
}
BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD, float, DWORD) {
    return Record({"ChannelSlideAttribute", handle});
}
BOOL BASS_ChannelStop(DWORD handle) {
    return Record({"ChannelStop", handle});
}
BOOL BASS_Stop() {
    return Record({"Stop"});
}
BOOL BASS_MusicFree(HMUSIC handle) {
    return Record({"MusicFree", handle});
}

namespace {

// A scene's index here is the id it must report from GetId.
const char* const ShowOrder[] = {"LogoScene",  "SpinningCube",   "SeaScene",
                                 "SquidScene", "ExplosionScene", "StarfieldScene"};

struct Report {
    int value;
    bool managerSet;
    float firstSize;
    std::size_t scenes;
    bool switchPending;
    std::size_t musicCalls;
};

std::vector<Report> reports;

// Snapshots the state at each progress report. sceneManager is tested for null because the first
// two reports come before it exists.
void RecordReport(void* context, int value) {
    EXPECT_EQ(context, &reports);
    reports.push_back(Report{value, sceneManager != nullptr, CubeSizes[0],
                             sceneManager ? sceneManager->scenes.size() : 0,
                             sceneManager && sceneManager->switchPending, musicCalls.size()});
}

// The clock reads how many music calls have been made, so the origin shows
// what had happened when it was taken.
std::uint32_t CountingClock() {
    // Each call so far adds 1000, so the recorded origin tells how many music calls preceded it:
    // 22000 means after all 22.
    return static_cast<std::uint32_t>(musicCalls.size()) * 1000;
}

class DemoInitTest : public HeadlessGlTest {};

TEST_F(DemoInitTest, PreparesTheShowBehindThreeReportsThenStartsTheMusicAndTheClock) {
    SetClockSource(CountingClock);
    // A value of 7 marks the arrays as untouched, so report 0 keeps 7 and report 1 shows them
    // reset to 1.
    CubeSizes[0] = 7.0f;
    ProgressCallback progress{&reports, RecordReport};

    EXPECT_EQ(DemoInit(&progress), 1);
    // Restores the default clock so later tests do not read call counts as time.
    SetClockSource(nullptr);

    // 0 before anything; 50 once the arrays are reset; 200 with all six
    // scenes registered and the first pending; the music only after that.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].value, 0);
    EXPECT_EQ(reports[0].firstSize, 7.0f);
    EXPECT_FALSE(reports[0].managerSet);
    EXPECT_EQ(reports[1].value, 50);
    EXPECT_EQ(reports[1].firstSize, 1.0f);
    EXPECT_FALSE(reports[1].managerSet);
    EXPECT_EQ(reports[2].value, 200);
    EXPECT_EQ(reports[2].scenes, 6u);
    EXPECT_TRUE(reports[2].switchPending);
    EXPECT_EQ(reports[2].musicCalls, 0u);

    ASSERT_NE(sceneManager, nullptr);
    for (int id = 0; id < 6; ++id) {
        ASSERT_TRUE(sceneManager->scenes.contains(ShowOrder[id]));
        EXPECT_EQ(sceneManager->scenes[ShowOrder[id]]->GetId(), id) << ShowOrder[id];
    }
    auto* logo = dynamic_cast<LogoScene*>(sceneManager->scenes["LogoScene"]);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(sceneManager->pendingScene, logo);
    EXPECT_EQ(sceneManager->CurrentScene(), nullptr) << "entered by the first frame only";

    // 22 calls: Init, MusicLoad, 19 syncs and ChannelPlay.
    ASSERT_EQ(musicCalls.size(), 22u);
    EXPECT_EQ(musicCalls[0].name, "Init");
    EXPECT_EQ(musicCalls[1].name, "MusicLoad");
    EXPECT_EQ(musicCalls[1].length, EmbeddedSoundtrack().size());
    EXPECT_EQ(music, LoadedMusic);
    for (int n = 1; n <= 19; ++n) {
        // For n from 1 to 19 the syncs sit at indices 2 to 20, leaving ChannelPlay at 21.
        const MusicCall& sync = musicCalls[1 + n];
        EXPECT_EQ(sync.name, "ChannelSetSync");
        EXPECT_EQ(sync.handle, LoadedMusic);
        // The instrument number n fills the lowest bits under a fixed upper mask, and it is also
        // passed as the user pointer itself.
        EXPECT_EQ(sync.param, 0xFFFFFFFFFFFF0000ull | static_cast<QWORD>(n)) << n;
        EXPECT_EQ(sync.proc, &MusicSyncCallback);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sync.user), static_cast<std::uintptr_t>(n));
    }
    EXPECT_EQ(musicCalls[21].name, "ChannelPlay");
    EXPECT_EQ(musicCalls[21].handle, LoadedMusic);
    EXPECT_EQ(startTime, 22u * 1000) << "the clock origin comes after play";

    // The first frame's update enters the emblem.
    sceneManager->Update(0.0f);
    EXPECT_EQ(sceneManager->CurrentScene(), logo);
    // Entering the emblem fills cubeCount as four times its cell count.
    EXPECT_EQ(logo->cubeCount, static_cast<int>(4 * logo->cellCount));
}

TEST(MusicShutdownTest, StopsAndFreesTheMusicThenReleasesTheScratchArena) {
    // Gives the shutdown an arena to release, checked at the end.
    ASSERT_EQ(AllocateScratchArena(), 1);
    // Set by hand because this test does not run DemoInit, so MusicShutdown has a handle to stop
    // and free.
    music = LoadedMusic;
    musicCalls.clear();

    MusicShutdown();

    ASSERT_EQ(musicCalls.size(), 3u);
    EXPECT_EQ(musicCalls[0].name, "ChannelStop");
    EXPECT_EQ(musicCalls[0].handle, LoadedMusic);
    EXPECT_EQ(musicCalls[1].name, "Stop");
    EXPECT_EQ(musicCalls[2].name, "MusicFree");
    EXPECT_EQ(musicCalls[2].handle, LoadedMusic);
    EXPECT_EQ(scratchArena.block, nullptr);
}

}  // namespace
