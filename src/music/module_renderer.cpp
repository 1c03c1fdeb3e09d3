// ---------------------------------------------------------------------------
// Module renderer on libxmp
// STANDS IN FOR: the module replayer and mixer inside the show's original
//   audio library, and the way it noticed instrument notes for its syncs.
// LIMITATIONS: libxmp replays the module (FastTracker 2 rules for XM); this
//   file only reads libxmp's state after each tick. Two libxmp players run
//   the module in step: the one we hear, and a silent twin whose instruments'
//   volume envelopes are held at full and whose global-volume, tremolo and
//   tremor effects are removed, so that the volume libxmp reports for the
//   twin is the channel's own note volume (the audible player reports it
//   after the envelope, which is 0 at the start of a note that fades in).
//   The twin mixes at libxmp's lowest rate without interpolation, a small
//   part of the real player's cost. Note rules are written for XM; other
//   formats libxmp loads play, with syncs by the same rules.
// DEPENDENCIES: libxmp (Debian libxmp-dev).
// ---------------------------------------------------------------------------
#include "music/module_renderer.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "music/xm_layout.h"

namespace {

// libxmp stores an XM module's effects under FastTracker's own numbers.
constexpr unsigned char EffectTonePorta = 0x03;
constexpr unsigned char EffectTonePortaVolumeSlide = 0x05;
constexpr unsigned char EffectTremolo = 0x07;
constexpr unsigned char EffectExtended = 0x0E;
constexpr unsigned char EffectGlobalVolume = 0x10;
constexpr unsigned char EffectGlobalVolumeSlide = 0x11;
constexpr unsigned char EffectTremor = 0x1D;
constexpr unsigned char ExtendedNoteDelay = 0xD;

// libxmp's event notes run 13 above ours (its 13 is C-0); 0 means no note,
// and key-off, cut and fade sit at XMP_KEY_OFF and above.
constexpr int EventNoteOfC0 = 13;

constexpr int StereoChannels = 2;

struct PlayerContext {
    xmp_context context = nullptr;
    bool loaded = false;
    bool started = false;

    ~PlayerContext() {
        if (!context) return;
        if (started) xmp_end_player(context);
        if (loaded) xmp_release_module(context);
        xmp_free_context(context);
    }
    bool Load(const void* data, std::size_t length) {
        context = xmp_create_context();
        if (!context) return false;
        loaded = xmp_load_module_from_memory(context, data, static_cast<long>(length)) == 0;
        return loaded;
    }
    bool Start(int rate) {
        if (started) xmp_end_player(context);
        started = xmp_start_player(context, rate, 0) == 0;
        return started;
    }
};

bool IsTonePortamento(unsigned char effect) {
    return effect == EffectTonePorta || effect == EffectTonePortaVolumeSlide;
}

// The tick a row's note waits for: the EDx parameter, else 0.
int NoteDelay(const xmp_event& event) {
    if (event.fxt == EffectExtended && (event.fxp >> 4) == ExtendedNoteDelay)
        return event.fxp & 0xF;
    if (event.f2t == EffectExtended && (event.f2p >> 4) == ExtendedNoteDelay)
        return event.f2p & 0xF;
    return 0;
}

void RemoveNonChannelVolumeEffect(unsigned char& effect, unsigned char& parameter) {
    if (effect == EffectGlobalVolume || effect == EffectGlobalVolumeSlide ||
        effect == EffectTremolo || effect == EffectTremor) {
        effect = 0;
        parameter = 0;
    }
}

// Makes the twin report channel volumes: envelope points keep their ticks,
// sustain and loops, so key-off and fade-out behave as in the real player,
// but sit at full volume. A last point at silence stays, since libxmp lets
// the voice go once the envelope has ended there.
void PrepareVolumeTwin(xmp_context context) {
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    xmp_module* module = info.mod;
    for (int i = 0; i < module->ins; ++i) {
        xmp_envelope& envelope = module->xxi[i].aei;
        const int points = std::min(envelope.npt, XMP_MAX_ENV_POINTS);
        for (int point = 0; point < points; ++point) {
            std::int16_t& value = envelope.data[point * 2 + 1];
            if (point > 0 && point == points - 1 && value == 0) break;
            value = 64;
        }
    }
    for (int t = 0; t < module->trk; ++t) {
        xmp_track* track = module->xxt[t];
        for (int row = 0; row < track->rows; ++row) {
            xmp_event& event = track->event[row];
            RemoveNonChannelVolumeEffect(event.fxt, event.fxp);
            RemoveNonChannelVolumeEffect(event.f2t, event.f2p);
        }
    }
}

}  // namespace

struct ModuleRenderer::Replayer {
    PlayerContext audible;
    PlayerContext volumeTwin;
    xmp_frame_info audibleInfo{};
    xmp_frame_info twinInfo{};
    int channels = 0;
    int instruments = 0;

    bool Start(int rate) {
        if (!audible.Start(rate) || !volumeTwin.Start(XMP_MIN_SRATE)) return false;
        xmp_set_player(volumeTwin.context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
        return true;
    }
};

ModuleRenderer::ModuleRenderer(std::unique_ptr<Replayer> replayer, int sampleRate)
    : replayer(std::move(replayer)), sampleRate(sampleRate) {}

ModuleRenderer::~ModuleRenderer() = default;

std::unique_ptr<ModuleRenderer> ModuleRenderer::Load(const void* data, std::size_t length,
                                                     int sampleRate) {
    if (!data || length == 0 || sampleRate < XMP_MIN_SRATE || sampleRate > XMP_MAX_SRATE) {
        return nullptr;
    }
    // libxmp plays an XM whose sample data was cut off, with the missing part
    // silent; such data is damaged, so it is refused like any other.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (LooksLikeXm(bytes, length) && !XmLayoutFits(bytes, length)) return nullptr;

    auto replayer = std::make_unique<Replayer>();
    if (!replayer->audible.Load(data, length) || !replayer->volumeTwin.Load(data, length)) {
        return nullptr;
    }
    PrepareVolumeTwin(replayer->volumeTwin.context);
    xmp_module_info info{};
    xmp_get_module_info(replayer->audible.context, &info);
    replayer->channels = std::min(info.mod->chn, XMP_MAX_CHANNELS);
    replayer->instruments = info.mod->ins;
    if (!replayer->Start(sampleRate)) return nullptr;
    return std::unique_ptr<ModuleRenderer>(new ModuleRenderer(std::move(replayer), sampleRate));
}

int ModuleRenderer::InstrumentCount() const {
    return replayer->instruments;
}

void ModuleRenderer::Restart() {
    replayer->Start(sampleRate);
    framesRendered = 0;
    ticksPlayed = 0;
    tickSamples = nullptr;
    tickFrames = 0;
    tickOffset = 0;
    ended = false;
}

void ModuleRenderer::SlideVolume(float target, std::uint32_t milliseconds) {
    const double clamped = std::clamp(static_cast<double>(target), 0.0, 1.0);
    slideFrom = volume;
    slideTo = clamped;
    slideDone = 0;
    slideLength = static_cast<std::uint64_t>(milliseconds) * sampleRate / 1000;
    if (slideLength == 0) volume = clamped;
}

float ModuleRenderer::Volume() const {
    return static_cast<float>(volume);
}

bool ModuleRenderer::NextTick(NoteListener* listener) {
    Replayer& r = *replayer;
    if (xmp_play_frame(r.audible.context) != 0) return false;
    xmp_play_frame(r.volumeTwin.context);
    xmp_get_frame_info(r.audible.context, &r.audibleInfo);
    xmp_get_frame_info(r.volumeTwin.context, &r.twinInfo);

    const xmp_frame_info& info = r.audibleInfo;
    if (listener) {
        for (int channel = 0; channel < r.channels; ++channel) {
            const xmp_channel_info& state = info.channel_info[channel];
            const xmp_event& event = state.event;
            if (event.note < EventNoteOfC0 || event.note >= XMP_KEY_OFF) continue;
            if (IsTonePortamento(event.fxt) || IsTonePortamento(event.f2t)) continue;
            // A row repeated by a pattern delay keeps counting its ticks, so
            // this matches once per visit; a delay past the row never plays.
            const int delay = NoteDelay(event);
            if (delay >= info.speed || info.frame != delay) continue;
            if (state.instrument >= r.instruments) continue;  // no instrument yet
            listener->OnNoteStart(NoteStart{
                framesRendered,
                ticksPlayed,
                static_cast<std::uint32_t>(channel),
                static_cast<std::uint32_t>(state.instrument) + 1,
                static_cast<std::uint32_t>(event.note - EventNoteOfC0),
                r.twinInfo.channel_info[channel].volume,
            });
        }
    }
    tickSamples = static_cast<const std::int16_t*>(info.buffer);
    tickFrames =
        static_cast<std::size_t>(info.buffer_size) / (StereoChannels * sizeof(std::int16_t));
    tickOffset = 0;
    ++ticksPlayed;
    // A tick always lasts a few milliseconds; libxmp mixes none for a module
    // without channels, tick after tick. Render would ask for the next one
    // forever (on the live player's audio thread, holding the device lock),
    // so such a tick ends the song like its end would.
    return tickFrames > 0;
}

void ModuleRenderer::CopyTick(std::int16_t* pcm, std::size_t frames) {
    const std::int16_t* source = tickSamples + tickOffset * StereoChannels;
    if (slideDone >= slideLength && volume == 1.0) {
        std::memcpy(pcm, source, frames * StereoChannels * sizeof(std::int16_t));
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        if (slideDone < slideLength) {
            ++slideDone;
            volume = slideFrom + (slideTo - slideFrom) * (static_cast<double>(slideDone) /
                                                          static_cast<double>(slideLength));
        }
        for (int c = 0; c < StereoChannels; ++c) {
            const double scaled = std::lround(source[i * StereoChannels + c] * volume);
            pcm[i * StereoChannels + c] =
                static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
        }
    }
}

void ModuleRenderer::Render(std::int16_t* pcm, std::size_t frames, NoteListener* listener) {
    std::size_t done = 0;
    while (done < frames) {
        if (tickOffset == tickFrames && (ended || !NextTick(listener))) {
            ended = true;
            std::fill(pcm + done * StereoChannels, pcm + frames * StereoChannels, 0);
            framesRendered += frames - done;
            return;
        }
        const std::size_t count = std::min(frames - done, tickFrames - tickOffset);
        CopyTick(pcm + done * StereoChannels, count);
        done += count;
        tickOffset += count;
        framesRendered += count;
    }
}
