#pragma once
// A FastTracker 2 module held as plain data: the tests build small modules
// note by note, write them out as XM bytes, and read XM bytes back to work
// out independently of the replayer which notes a song starts and when.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace xm {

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
    std::uint8_t volume = 0;      // volume column byte (0x10..0x50 = set 0..64)
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells;  // rows x channels, row-major

    Cell& At(int row, int channel, int channels) { return cells[row * channels + channel]; }
    const Cell& At(int row, int channel, int channels) const {
        return cells[row * channels + channel];
    }
};

struct Sample {
    std::vector<std::int16_t> data;  // written as 16-bit when wide, else 8-bit
    bool wide = false;
    std::uint32_t loopStart = 0;
    std::uint32_t loopLength = 0;  // 0 = no loop
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
};

struct Instrument {
    std::string name;
    std::vector<Sample> samples;  // the tests use one sample or none
    std::vector<std::pair<std::uint16_t, std::uint16_t>> volumeEnvelope;  // (tick, 0..64)
    std::uint16_t fadeout = 0;
};

struct Module {
    std::string name;
    int channels = 4;
    int speed = 6;
    int bpm = 125;
    bool linearFrequencies = false;
    int restart = 0;
    std::vector<std::uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;

    // A new empty pattern of the given rows; returns its index.
    int AddPattern(int rows);
    Cell& At(int pattern, int row, int channel) {
        return patterns[pattern].At(row, channel, channels);
    }
};

std::vector<std::uint8_t> Write(const Module& module);

// Reads the header, order list, patterns and instruments (sample data is
// left out) with the tests' XM reader. Returns false for data that is not a
// well-formed XM module.
bool Read(std::span<const std::uint8_t> bytes, Module& module);

}  // namespace xm
