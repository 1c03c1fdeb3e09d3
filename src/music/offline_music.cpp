// ---------------------------------------------------------------------------
// Offline music player
// STANDS IN FOR: the audio library's playback to a sound device, in the
//   capture tool: the module is mixed on demand, in step with the frames.
// LIMITATIONS: one module at a time; no device, so Init always succeeds.
// DEPENDENCIES: the module renderer (libxmp).
// ---------------------------------------------------------------------------
#include "music/offline_music.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "music/instrument_syncs.h"
#include "music/module_renderer.h"
#include "music/music.h"

namespace {

// The only handle this player gives out. Every call compares the caller's handle with it, so any
// other value is refused.
constexpr HMUSIC TheMusic = 1;

struct OfflinePlayer final : NoteListener {
    // The renderer calls this for each note it mixes during Render, so the instrument syncs fire
    // on the thread that calls RenderOfflineMusic.
    void OnNoteStart(const NoteStart& start) override { syncs.Call(TheMusic, start); }

    bool initialised = false;
    bool playing = false;
    std::unique_ptr<ModuleRenderer> renderer;
    InstrumentSyncs syncs;
};

OfflinePlayer player;

bool IsTheMusic(DWORD handle) {
    // The handle counts only while a module is loaded. After a failed load or MusicFree, the value
    // 1 is refused.
    return handle == TheMusic && player.renderer;
}

}  // namespace

BOOL BASS_Init(int, DWORD, DWORD, void*, const void*) {
    player.initialised = true;
    return 1;
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD, DWORD) {
    if (!player.initialised || !mem || !file) return 0;
    // Replaces any earlier module. If loading fails, the renderer is null, 0 is returned and the
    // handle stops counting.
    player.renderer = ModuleRenderer::Load(static_cast<const std::uint8_t*>(file) + offset, length);
    player.syncs.Clear();
    return player.renderer ? TheMusic : 0;
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user) {
    if (!IsTheMusic(handle) || type != BASS_SYNC_MUSICINST || !proc) return 0;
    // The sync handle is the number of syncs already held plus one, so it never equals 0, the
    // failure value.
    const HSYNC sync = static_cast<HSYNC>(player.syncs.Count() + 1);
    return player.syncs.Add(sync, param, proc, user) ? sync : 0;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    if (!IsTheMusic(handle)) return 0;
    // Without restart, playing goes on from where the renderer stopped, since stopping only clears
    // the flag.
    if (restart) player.renderer->Restart();
    player.playing = true;
    return 1;
}

BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attribute, float value, DWORD time) {
    if (!IsTheMusic(handle) || attribute != BASS_ATTRIB_VOL) return 0;
    player.renderer->SlideVolume(value, time);
    return 1;
}

BOOL BASS_ChannelStop(DWORD handle) {
    if (!IsTheMusic(handle)) return 0;
    // The renderer keeps its position. RenderOfflineMusic gives silence until play is called
    // again.
    player.playing = false;
    return 1;
}

BOOL BASS_Stop() {
    // With no device there is nothing to stop. It only tells whether Init was called.
    return player.initialised ? 1 : 0;
}

BOOL BASS_MusicFree(HMUSIC handle) {
    if (!IsTheMusic(handle)) return 0;
    player.playing = false;
    player.renderer.reset();
    player.syncs.Clear();
    return 1;
}

void RenderOfflineMusic(std::int16_t* pcm, std::size_t frames) {
    if (player.playing && player.renderer) {
        player.renderer->Render(pcm, frames, &player);
    } else {
        // Each frame holds two samples, left then right, hence 2 * frames.
        std::fill(pcm, pcm + 2 * frames, std::int16_t{0});
    }
}
