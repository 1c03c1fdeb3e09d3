#pragma once
// In-memory form of a FastTracker 2 extended module (XM), just rich enough
// for the show's soundtrack: one sample per instrument, 16-bit samples.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kChannels = 4;
constexpr int kRowsPerPattern = 64;

// XM note values: 1 = C-0 .. 96 = B-7, 97 = key off.
constexpr std::uint8_t kKeyOff = 97;

struct XmCell {
    std::uint8_t note = 0;
    std::uint8_t instrument = 0;
    std::uint8_t volume = 0;  // volume column; 0 = nothing
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
    // Writes the volume byte even when it is 0 (which means nothing); the
    // file is sized to an exact byte count and this is the one-byte trim.
    bool storeEmptyVolume = false;
};

struct XmPattern {
    std::array<std::array<XmCell, kChannels>, kRowsPerPattern> rows{};
};

struct EnvelopePoint {
    std::uint16_t tick;
    std::uint16_t value;  // 0..64
};

struct XmSample {
    std::string name;
    std::vector<std::int16_t> frames;
    std::uint32_t loopStart = 0;   // in frames
    std::uint32_t loopLength = 0;  // in frames; 0 = no loop
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::int8_t relativeNote = 0;
    std::uint8_t panning = 128;
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    std::vector<EnvelopePoint> volumeEnvelope;  // empty = off
    int volumeSustainPoint = -1;                // -1 = no sustain
    std::uint16_t fadeout = 0;
    std::uint8_t vibratoType = 0;
    std::uint8_t vibratoSweep = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t vibratoRate = 0;
};

struct XmModule {
    std::string trackerName = "FastTracker v2.00   ";
    std::uint16_t defaultSpeed = 6;
    std::uint16_t defaultBpm = 125;
    std::uint16_t restartPosition = 0;
    std::vector<std::uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};
