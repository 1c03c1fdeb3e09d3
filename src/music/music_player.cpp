// ---------------------------------------------------------------------------
// Music player on libxmp
// STANDS IN FOR: the outside audio library the show was written for, with
//   the eight calls it makes (music/music.h): open the default output,
//   load a module from memory, instrument syncs, play, volume slide, stop,
//   stop output, free. The device under it is the platform's audio output
//   (platform/audio/audio_output.h): SDL2 audio on Linux, waveOut on Windows,
//   Web Audio in a browser page.
// LIMITATIONS: one output, 16-bit stereo with a 1,024-frame buffer, at the
//   rate asked for at init; modules are rendered at that rate whatever the
//   load call asks. Only instrument syncs. The load flags are not looked at:
//   libxmp always ramps volume changes, and a song plays as its order list
//   and jumps say, starting over at its restart position when the list runs
//   out (the original library would stop there without its loop flag). Syncs
//   are called when their note is heard, as the library did: the mixer
//   stamps each note with its frame in the output stream, and a thread of
//   this layer (timers in a browser page) calls the note's syncs once the
//   output's play position has passed that frame (music/heard_syncs.h),
//   within 5 ms of it by the output's reckoning. Play returns once the
//   music's first frame is heard (or after a second at most), so a clock
//   read after it starts with the sound; in a browser page the wait gives
//   the page back to the browser (Asyncify), whose timers move the output.
//   MusicSkipTo brings a music to a later place at once, calling the skipped
//   notes' syncs on the spot, while no held sync is released. A sync
//   callback must not free its own module. With no audio device every call
//   fails, quietly.
// DEPENDENCIES: libxmp through the module renderer, an audio output backend.
// ---------------------------------------------------------------------------
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "music/heard_syncs.h"
#include "music/instrument_syncs.h"
#include "music/module_renderer.h"
#include "music/music.h"
#include "platform/audio/audio_output.h"

namespace {

constexpr BOOL True = 1;
constexpr BOOL False = 0;
constexpr int DefaultDevice = -1;
constexpr int FirstDevice = 1;
constexpr DWORD DefaultRate = 44100;
// How long play waits at most for the music's first frame to be heard: a
// device that stalls must not hold the show's start for longer.
constexpr auto LongestStartWait = std::chrono::seconds(1);
constexpr auto StartPoll = std::chrono::milliseconds(1);
constexpr std::uint64_t NotStarted = ~std::uint64_t{0};

// A loaded module. Its fields change only under the device lock; the mixer
// reads them with the lock held.
struct Music final : NoteListener {
    HMUSIC handle = 0;
    std::unique_ptr<ModuleRenderer> renderer;
    InstrumentSyncs syncs;
    bool playing = false;
    // The stream frame of the renderer's frame 0 in the current mix call.
    std::uint64_t streamBase = 0;
    // The stream frame of the first frame mixed since play; NotStarted until then.
    std::uint64_t firstFrame = NotStarted;

    // Holds the note's syncs until the note is heard.
    void OnNoteStart(const NoteStart& start) override;
};

struct Output {
    AudioOutput* device = nullptr;
    int rate = 0;
    bool stopped = false;
    std::vector<std::unique_ptr<Music>> musics;
    std::vector<std::int16_t> mixBuffer;  // for a second module, sized at init
    std::uint64_t framesMixed = 0;        // the output stream so far
    std::unique_ptr<HeardSyncs> heard;
    HMUSIC nextMusic = 1;
    HSYNC nextSync = 1;
    // Paused by MusicSkipTo until the next play.
    bool heldForSkip = false;
};

// Made by BASS_Init, destroyed by BASS_Free once the audio thread is gone;
// never a static object, so nothing tears it down under a running mixer.
Output* output = nullptr;
bool exitHookInstalled = false;

void Music::OnNoteStart(const NoteStart& start) {
    syncs.ForEachMatch(start, [&](const InstrumentSync& sync) {
        output->heard->Hold(HeldSync{streamBase + start.frame, sync.proc, sync.handle, handle,
                                     NoteSyncData(start), sync.user});
    });
}

class DeviceLock {
public:
    explicit DeviceLock(AudioOutput* device) : device(device) { LockAudioOutput(device); }
    ~DeviceLock() { UnlockAudioOutput(device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    AudioOutput* device;
};

Music* FindMusic(DWORD handle) {
    for (auto& music : output->musics) {
        if (music->handle == handle) return music.get();
    }
    return nullptr;
}

void AddSaturated(std::int16_t* into, const std::int16_t* from, std::size_t samples) {
    for (std::size_t i = 0; i < samples; ++i) {
        into[i] = static_cast<std::int16_t>(std::clamp(into[i] + from[i], -32768, 32767));
    }
}

// Renders the next frames of one music into pcm, which lies `offset` frames
// into this fill of the stream.
void RenderMusic(Output& out, Music& music, std::int16_t* pcm, std::size_t frames,
                 std::size_t offset) {
    const std::uint64_t streamFrame = out.framesMixed + offset;
    if (music.firstFrame == NotStarted) music.firstFrame = streamFrame;
    music.streamBase = streamFrame - music.renderer->FramesRendered();
    music.renderer->Render(pcm, frames, &music);
}

// The output's fill callback, on its audio thread with the output lock held.
void MixOutput(void* context, std::int16_t* pcm, std::size_t frames) {
    auto& out = *static_cast<Output*>(context);
    std::fill(pcm, pcm + frames * MusicOutputChannels, 0);
    bool first = true;
    for (auto& music : out.musics) {
        if (!music->playing) continue;
        if (first) {
            RenderMusic(out, *music, pcm, frames, 0);
            first = false;
            continue;
        }
        const std::size_t chunkFrames = out.mixBuffer.size() / MusicOutputChannels;
        for (std::size_t done = 0; done < frames; done += chunkFrames) {
            const std::size_t count = std::min(chunkFrames, frames - done);
            RenderMusic(out, *music, out.mixBuffer.data(), count, done);
            AddSaturated(pcm + done * MusicOutputChannels, out.mixBuffer.data(),
                         count * MusicOutputChannels);
        }
    }
    out.framesMixed += frames;
}

// A browser page has no thread of its own for the output: its mixing and its
// clock move only while the page is given back to the browser.
void PauseBriefly() {
#ifdef __EMSCRIPTEN__
    emscripten_sleep(static_cast<unsigned>(StartPoll.count()));
#else
    std::this_thread::sleep_for(StartPoll);
#endif
}

// Calls a skipped note's syncs at once: nobody hears it.
struct CalledAtOnce final : NoteListener {
    explicit CalledAtOnce(const Music& music) : music(music) {}
    void OnNoteStart(const NoteStart& start) override { music.syncs.Call(music.handle, start); }
    const Music& music;
};

// Waits until the music's first frame has been mixed and heard.
void WaitUntilHeard(HMUSIC handle) {
    const auto giveUp = std::chrono::steady_clock::now() + LongestStartWait;
    while (std::chrono::steady_clock::now() < giveUp) {
        std::uint64_t firstFrame = NotStarted;
        {
            DeviceLock lock(output->device);
            const Music* music = FindMusic(handle);
            if (!music || !music->playing) return;
            firstFrame = music->firstFrame;
        }
        if (firstFrame != NotStarted && AudioOutputFramesPlayed(output->device) > firstFrame) {
            return;
        }
        PauseBriefly();
    }
}

void CloseOutputAtExit() {
    BASS_Free();
}

}  // namespace

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, const void* classId) {
    if (output) return False;  // already open
    if (device != DefaultDevice && device != FirstDevice) return False;
    auto opened = std::make_unique<Output>();
    opened->rate = static_cast<int>(freq ? freq : DefaultRate);

    opened->mixBuffer.resize(MusicOutputBufferFrames * MusicOutputChannels);
    opened->device = OpenAudioOutput(opened->rate, MixOutput, opened.get());
    if (!opened->device) return False;
    AudioOutput* openedDevice = opened->device;
    opened->heard = std::make_unique<HeardSyncs>(
        [openedDevice] { return AudioOutputFramesPlayed(openedDevice); }, opened->rate);
    output = opened.release();
    StartAudioOutput(output->device);
    if (!exitHookInstalled) {
        exitHookInstalled = std::atexit(CloseOutputAtExit) == 0;
    }
    return True;
}

BOOL BASS_Free() {
    if (!output) return False;
    // The mixer stops first (it hands notes to the syncs' thread), then the
    // syncs' thread (it reads the output's play position), then the output,
    // whose closing waits for its audio thread to finish.
    PauseAudioOutput(output->device);
    output->heard.reset();
    CloseAudioOutput(output->device);
    delete output;
    output = nullptr;
    return True;
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags,
                      DWORD freq) {
    if (!output || !mem || !file || length == 0) return 0;
    auto music = std::make_unique<Music>();
    music->renderer =
        ModuleRenderer::Load(static_cast<const std::uint8_t*>(file) + offset, length, output->rate);
    if (!music->renderer) return 0;
    DeviceLock lock(output->device);
    music->handle = output->nextMusic++;
    output->musics.push_back(std::move(music));
    return output->musics.back()->handle;
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user) {
    if (!output || type != BASS_SYNC_MUSICINST || !proc) return 0;
    DeviceLock lock(output->device);
    Music* music = FindMusic(handle);
    if (!music || !music->syncs.Add(output->nextSync, param, proc, user)) return 0;
    return output->nextSync++;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    if (!output || output->stopped) return False;
    {
        DeviceLock lock(output->device);
        Music* music = FindMusic(handle);
        if (!music) return False;
        if (restart) music->renderer->Restart();
        if (!music->playing) music->firstFrame = NotStarted;
        music->playing = true;
    }
    if (output->heldForSkip) {
        output->heldForSkip = false;
        StartAudioOutput(output->device);
    }
    WaitUntilHeard(handle);
    return True;
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time) {
    if (!output || attrib != BASS_ATTRIB_VOL) return False;
    DeviceLock lock(output->device);
    Music* music = FindMusic(handle);
    if (!music) return False;
    music->renderer->SlideVolume(value, time);
    return True;
}

BOOL BASS_ChannelStop(DWORD handle) {
    if (!output) return False;
    DeviceLock lock(output->device);
    Music* music = FindMusic(handle);
    if (!music) return False;
    music->playing = false;
    // A stopped music is silent at once; its notes still waiting are not heard.
    output->heard->Drop(handle);
    return True;
}

BOOL BASS_Stop() {
    if (!output) return False;
    // Once paused, the output calls the mixer no more.
    PauseAudioOutput(output->device);
    output->stopped = true;
    return True;
}

BOOL BASS_MusicFree(HMUSIC handle) {
    if (!output) return False;
    std::unique_ptr<Music> freed;
    {
        DeviceLock lock(output->device);
        auto& musics = output->musics;
        auto found = std::find_if(musics.begin(), musics.end(),
                                  [handle](const auto& music) { return music->handle == handle; });
        if (found == musics.end()) return False;
        freed = std::move(*found);
        musics.erase(found);
    }
    output->heard->Drop(handle);
    // Released outside the lock: the mixer no longer knows it.
    return True;
}

BOOL MusicSkipTo(HMUSIC handle, QWORD frame) {
    if (!output || output->stopped) return False;
    if (!output->heldForSkip) {
        // Once paused, the mixer runs no more until the next play.
        PauseAudioOutput(output->device);
        output->heldForSkip = true;
    }
    Music* music = nullptr;
    {
        DeviceLock lock(output->device);
        music = FindMusic(handle);
    }
    if (!music) return False;
    // The notes of the old place are never heard.
    output->heard->Drop(handle);
    // The skipped notes' syncs are called here, never beside a release.
    const auto noRelease = output->heard->HoldReleases();
    ModuleRenderer& renderer = *music->renderer;
    if (renderer.FramesRendered() > frame) renderer.Restart();
    CalledAtOnce listener(*music);
    const std::size_t chunkFrames = output->mixBuffer.size() / MusicOutputChannels;
    while (renderer.FramesRendered() < frame) {
        const std::size_t count = static_cast<std::size_t>(
            std::min<QWORD>(chunkFrames, frame - renderer.FramesRendered()));
        renderer.Render(output->mixBuffer.data(), count, &listener);
    }
    // Play waits for the new place to be heard.
    music->firstFrame = NotStarted;
    return True;
}
