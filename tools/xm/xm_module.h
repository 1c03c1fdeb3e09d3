#pragma once
// A FastTracker 2 extended module (XM) held as plain data, for the programs
// that make modules rather than play them: the soundtrack generator and the
// music tests' small songs. xm_writer.h turns one into a file's bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace xm {

// Note values: 1 = C-0 ... 96 = B-7; 97 releases the key.
constexpr std::uint8_t KeyOff = 97;

// Effect numbers as FastTracker 2 shows them (0-9, A-Z from 10).
enum Effect : std::uint8_t {
    Arpeggio = 0x0,
    PortaUp = 0x1,
    PortaDown = 0x2,
    TonePorta = 0x3,
    Vibrato = 0x4,
    TonePortaVolSlide = 0x5,
    VibratoVolSlide = 0x6,
    Tremolo = 0x7,
    SetPan = 0x8,
    SampleOffset = 0x9,
    VolumeSlide = 0xA,
    PositionJump = 0xB,
    SetVolume = 0xC,
    PatternBreak = 0xD,
    Extended = 0xE,
    SetSpeed = 0xF,
    SetGlobalVolume = 16,      // G
    GlobalVolumeSlide = 17,    // H
    KeyOffAtTick = 20,         // K
    SetEnvelopePosition = 21,  // L
    PanSlide = 25,             // P
    MultiRetrig = 27,          // R
    Tremor = 29,               // T
    ExtraFinePorta = 33,       // X
};

// Sub-commands of effect E (high nibble of the parameter).
constexpr std::uint8_t ExtFineVolUp = 0xA;
constexpr std::uint8_t ExtFineVolDown = 0xB;
constexpr std::uint8_t ExtRetrig = 0x9;
constexpr std::uint8_t ExtNoteCut = 0xC;
constexpr std::uint8_t ExtNoteDelay = 0xD;
constexpr std::uint8_t ExtPatternDelay = 0xE;
constexpr std::uint8_t ExtPatternLoop = 0x6;

struct Cell {
    std::uint8_t note = 0;        // 1 = C-0 ... 96 = B-7, 97 = key off
    std::uint8_t instrument = 0;  // 1-based, 0 = none
    std::uint8_t volume = 0;      // volume column byte (0x10..0x50 = set 0..64); 0 = nothing
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
    // Stores the volume byte even when it is 0 (which means nothing): a file
    // sized to an exact byte count takes this as its one-byte trim.
    bool storeEmptyVolume = false;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells;  // rows x channels, row-major

    // rows x channels empty cells.
    static Pattern Empty(int rows, int channels) {
        return Pattern{rows, std::vector<Cell>(static_cast<std::size_t>(rows) * channels)};
    }
    Cell& At(int row, int channel, int channels) { return cells[row * channels + channel]; }
    const Cell& At(int row, int channel, int channels) const {
        return cells[row * channels + channel];
    }
};

struct EnvelopePoint {
    std::uint16_t tick = 0;
    std::uint16_t value = 0;  // 0..64
};

struct Sample {
    std::string name;
    std::vector<std::int16_t> frames;  // stored as 16-bit when sixteenBit, else as 8-bit
    bool sixteenBit = false;
    std::uint32_t loopStart = 0;   // in frames
    std::uint32_t loopLength = 0;  // in frames; 0 = no loop
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
};

struct Instrument {
    std::string name;
    std::vector<Sample> samples;  // every key plays the first; none = a silent instrument
    std::vector<EnvelopePoint> volumeEnvelope;  // up to 12 points; empty = off
    int volumeSustainPoint = -1;                // -1 = no sustain
    std::uint16_t fadeout = 0;
    std::uint8_t vibratoType = 0;
    std::uint8_t vibratoSweep = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t vibratoRate = 0;
};

struct Module {
    std::string name;
    std::string trackerName = "FastTracker v2.00   ";
    int channels = 4;
    int speed = 6;
    int bpm = 125;
    bool linearFrequencies = false;
    int restart = 0;  // the order the song goes on from after its last
    std::vector<std::uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;

    // A new empty pattern of the given rows; returns its index.
    int AddPattern(int rows) {
        patterns.push_back(Pattern::Empty(rows, channels));
        return static_cast<int>(patterns.size()) - 1;
    }
    Cell& At(int pattern, int row, int channel) {
        return patterns[pattern].At(row, channel, channels);
    }
};

}  // namespace xm
