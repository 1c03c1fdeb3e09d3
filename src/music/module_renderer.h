#pragma once
// The module renderer: replays a tracker module with libxmp into 16-bit
// stereo PCM, one replayer tick at a time, and reports every note an
// instrument starts in the tick where it starts. The live player
// (music_player.cpp) runs it inside the SDL audio callback; the capture tool
// and the tests run it directly, with no audio device at all, and get the
// same samples and the same notes.
//
// A note start follows FastTracker 2: a real note in a row's note column (not
// key-off), on the tick equal to its note delay (EDx; a delay at or beyond
// the speed never plays), not under tone portamento (3xx, 5xy or the volume
// column's Fx), once per row visit (retriggers E9x and Rxy are not new
// notes). A note without an instrument column uses the channel's instrument.
// The volume is the channel's volume once that tick is done (sample default,
// volume column, Cxx, fine slides), before the instrument's volume envelope
// and the global volume.
//
// Not thread-safe: one thread at a time (the live player holds the audio
// device lock around every call).

#include <cstddef>
#include <cstdint>
#include <memory>

struct NoteStart {
    std::uint64_t frame;    // first sample frame of the starting tick, counted from the song start
    std::uint64_t tick;     // index of that tick, counted from the song start
    std::uint32_t channel;  // tracker channel, 0 = first
    std::uint32_t instrument;  // 1 = first instrument
    std::uint32_t note;        // 0 = C-0 ... 119 = B-9
    std::uint32_t volume;      // 0..64

    bool operator==(const NoteStart&) const = default;
};

// The data word of an instrument sync: note in the low 16 bits, volume in the high 16.
constexpr std::uint32_t NoteSyncData(const NoteStart& start) {
    return start.note | (start.volume << 16);
}

class NoteListener {
public:
    virtual void OnNoteStart(const NoteStart& start) = 0;

protected:
    ~NoteListener() = default;
};

class ModuleRenderer {
public:
    static constexpr int DefaultSampleRate = 44100;

    // Null when the data is not a module libxmp plays, or an XM module whose
    // patterns or samples run past the end of the data or whose version is
    // not FastTracker 2's 1.04.
    static std::unique_ptr<ModuleRenderer> Load(const void* data, std::size_t length,
                                                int sampleRate = DefaultSampleRate);
    ~ModuleRenderer();
    ModuleRenderer(const ModuleRenderer&) = delete;
    ModuleRenderer& operator=(const ModuleRenderer&) = delete;

    // Mixes the next `frames` stereo frames (2 x frames samples, left first)
    // into pcm. Each note whose tick begins inside these frames goes to the
    // listener (when not null) before Render returns, in song order. A
    // module that stops by itself leaves silence behind it.
    void Render(std::int16_t* pcm, std::size_t frames, NoteListener* listener);

    // Back to the first tick of the song; the volume and its slide are kept.
    void Restart();

    // Moves the volume (1 = as mixed, 0 = silent) in a straight line from
    // where it stands to `target` over the next `milliseconds` of rendered
    // sound, sample by sample; 0 ms sets it at once. Target is clamped to 0..1.
    void SlideVolume(float target, std::uint32_t milliseconds);
    float Volume() const;

    std::uint64_t FramesRendered() const { return framesRendered; }
    int SampleRate() const { return sampleRate; }
    int InstrumentCount() const;

private:
    struct Replayer;
    ModuleRenderer(std::unique_ptr<Replayer> replayer, int sampleRate);
    bool NextTick(NoteListener* listener);
    void CopyTick(std::int16_t* pcm, std::size_t frames);

    std::unique_ptr<Replayer> replayer;
    int sampleRate;
    std::uint64_t framesRendered = 0;
    std::uint64_t ticksPlayed = 0;
    const std::int16_t* tickSamples = nullptr;  // the current tick's PCM, owned by libxmp
    std::size_t tickFrames = 0;
    std::size_t tickOffset = 0;
    bool ended = false;

    // The volume and its slide, in frames of rendered sound.
    double volume = 1.0;
    double slideFrom = 1.0;
    double slideTo = 1.0;
    std::uint64_t slideLength = 0;
    std::uint64_t slideDone = 0;
};
