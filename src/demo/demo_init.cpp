#include "demo/demo_init.h"

#include <cstdint>

#include "app/loading_screen.h"
#include "app/memory.h"
#include "assets/embedded_assets.h"
#include "demo/show_state.h"
#include "demo/timeline.h"
#include "music/music.h"
#include "platform/clock/clock.h"
#include "render/cube_arrays.h"
#include "render/cube_renderer.h"
#include "render/random_range.h"
#include "scene/scene_manager.h"
#include "scenes/explosion_scene.h"
#include "scenes/logo_scene.h"
#include "scenes/sea_scene.h"
#include "scenes/spinning_cube.h"
#include "scenes/squid_scene.h"
#include "scenes/starfield_scene.h"

namespace {
constexpr int DefaultDevice = -1;
constexpr DWORD FirstInstrument = 1;
constexpr DWORD LastInstrument = 19;
// High word 0xFFFF: any note; the upper 32 bits are all ones as well.
constexpr QWORD AnyNote = 0xFFFFFFFFFFFF0000ull;
}  // namespace

int DemoInit(ProgressCallback* progress) {
    progress->report(progress->context, 0);

    InitCubeRenderer();
    ResetCubeArrays();

    progress->report(progress->context, 50);

    sceneManager = SceneManager::GetInstance();

    Scene* logo = new LogoScene();
    Scene* spinningCube = new SpinningCube();
    Scene* sea = new SeaScene();
    Scene* squid = new SquidScene();
    Scene* explosion = new ExplosionScene();
    Scene* starfield = new StarfieldScene();

    // Each registration hands out the next id and runs the scene's Init.
    sceneManager->Register("LogoScene", logo);
    sceneManager->Register("SpinningCube", spinningCube);
    sceneManager->Register("SeaScene", sea);
    sceneManager->Register("SquidScene", squid);
    sceneManager->Register("ExplosionScene", explosion);
    sceneManager->Register("StarfieldScene", starfield);

    // Entered by the first frame's update.
    sceneManager->RequestSwitch(ShowFirstScene);

    progress->report(progress->context, 200);

    BASS_Init(DefaultDevice, ShowSampleRate, 0, nullptr, nullptr);
    const auto soundtrack = EmbeddedSoundtrack();
    music = BASS_MusicLoad(1, soundtrack.data(), 0, static_cast<DWORD>(soundtrack.size()),
                           BASS_MUSIC_RAMPS, 0);
    for (DWORD instrument = FirstInstrument; instrument <= LastInstrument; ++instrument) {
        BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | instrument, MusicSyncCallback,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(instrument)));
    }
    BASS_ChannelPlay(music, 1);

    // Taken after the music was told to play, so cue times count from its start.
    startTime = timeGetTime();
    return 1;
}

void DemoRestart() {
    // Stopped first: once it is, no sync is held or on its way, so none can
    // reach a scene while the scenes are put back.
    BASS_ChannelStop(music);

    ResetCubeArrays();
    ThreadRandomState() = RandomState{};
    sceneManager->Restart();
    sceneManager->RequestSwitch(ShowFirstScene);
    ResetTimeline();

    // Starting over keeps the volume where the fade left it.
    BASS_ChannelSlideAttribute(music, BASS_ATTRIB_VOL, 1.0f, 0);
    BASS_ChannelPlay(music, 1);
    startTime = timeGetTime();
}

void MusicShutdown() {
    BASS_ChannelStop(music);
    BASS_Stop();
    BASS_MusicFree(music);
    FreeScratchArena();
}
