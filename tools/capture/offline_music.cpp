// ---------------------------------------------------------------------------
// Offline music player
// STANDS IN FOR: the audio library's playback to a sound device, in the
//   capture tool: the module is mixed on demand, in step with the frames.
// LIMITATIONS: one module at a time; no device, so Init always succeeds.
// DEPENDENCIES: the module renderer (libxmp).
// ---------------------------------------------------------------------------
#include "offline_music.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/music.h"
#include "platform/music_offline.h"

namespace {

// This is the only handle the player gives out. IsTheMusic also requires a loaded renderer, so the
// handle is refused again after BASS_MusicFree.
constexpr HMUSIC TheMusic = 1;

struct InstrumentSync {
    DWORD instrument;
    DWORD note;  // 0xFFFF: any note
    SYNCPROC* proc;
    void* user;
    HSYNC handle;
};

struct OfflinePlayer final : NoteListener {
    // The renderer calls this as it mixes. It fires each sync set for the instrument, whether it
    // matches the note or any note, in the order the syncs were set.
    void OnNoteStart(const NoteStart& start) override {
        for (const InstrumentSync& sync : syncs) {
            if (sync.instrument != start.instrument) continue;
            if (sync.note != 0xFFFF && sync.note != start.note) continue;
            sync.proc(sync.handle, TheMusic, NoteSyncData(start), sync.user);
        }
    }

    bool initialised = false;
    bool playing = false;
    std::unique_ptr<ModuleRenderer> renderer;
    std::vector<InstrumentSync> syncs;
};

// A single player for the process; every entry point below works on this state.
OfflinePlayer player;

bool IsTheMusic(DWORD handle) { return handle == TheMusic && player.renderer; }

}  // namespace

BOOL BASS_Init(int, DWORD, DWORD, void*, const void*) {
    player.initialised = true;
    return 1;
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD, DWORD) {
    if (!player.initialised || !mem || !file) return 0;
    // A new load replaces the renderer and drops the syncs set on the previous one.
    player.renderer = ModuleRenderer::Load(static_cast<const std::uint8_t*>(file) + offset, length);
    player.syncs.clear();
    return player.renderer ? TheMusic : 0;
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user) {
    if (!IsTheMusic(handle) || type != BASS_SYNC_MUSICINST || !proc) return 0;
    // Handles count from 1 in order of registration, so 0 stays the failure value.
    const HSYNC sync = static_cast<HSYNC>(player.syncs.size() + 1);
    // param holds the instrument in its low 16 bits and the note in the next 16.
    player.syncs.push_back(InstrumentSync{static_cast<DWORD>(param & 0xFFFF),
                                          static_cast<DWORD>((param >> 16) & 0xFFFF), proc, user, sync});
    return sync;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    if (!IsTheMusic(handle)) return 0;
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
    player.playing = false;
    return 1;
}

// Succeeds once initialised; nothing plays to a device, so there is nothing to stop.
BOOL BASS_Stop() { return player.initialised ? 1 : 0; }

BOOL BASS_MusicFree(HMUSIC handle) {
    if (!IsTheMusic(handle)) return 0;
    player.playing = false;
    player.renderer.reset();
    player.syncs.clear();
    return 1;
}

// Writes two values per frame, 2 * frames in all, and writes silence while stopped or with nothing
// loaded.
void RenderOfflineMusic(std::int16_t* pcm, std::size_t frames) {
    if (player.playing && player.renderer) {
        player.renderer->Render(pcm, frames, &player);
    } else {
        std::fill(pcm, pcm + 2 * frames, std::int16_t{0});
    }
}
