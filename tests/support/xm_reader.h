#pragma once
// A reader for FastTracker 2 XM modules written for the tests alone, so the
// generator's own writer is checked by separate code. It keeps every header
// field as stored, unpacks the patterns into plain cells and decodes 16-bit
// sample data. The asset tests check the soundtrack's layout with it, and the
// music tests read modules into their note model through it.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace xm_test {

struct Cell {
    int note = 0;  // 0 none, 1..96 notes (1 = C-0), 97 key off
    int instrument = 0;
    int volume = 0;
    int effect = 0;
    int param = 0;
};

struct Pattern {
    std::uint32_t headerLength = 0;
    int packingType = 0;
    int rows = 0;
    std::vector<std::vector<Cell>> cells;  // [row][channel]
};

struct Sample {
    std::uint32_t lengthBytes = 0;
    std::uint32_t loopStartBytes = 0;
    std::uint32_t loopLengthBytes = 0;
    int volume = 0;
    int finetune = 0;  // signed
    int type = 0;
    int panning = 0;
    int relativeNote = 0;
    std::vector<std::int16_t> frames;  // decoded from the deltas
};

struct Instrument {
    std::uint32_t headerSize = 0;
    std::string name;  // 22 bytes as stored
    int sampleCount = 0;
    std::uint32_t sampleHeaderSize = 0;
    // Read only when the instrument has samples (the header is short otherwise).
    std::vector<std::pair<int, int>> volumePoints;  // all 12 (tick, value) pairs
    int volumePointCount = 0;
    int volumeType = 0;  // bit 0: the envelope is on
    int fadeout = 0;
    std::vector<Sample> samples;
};

struct Module {
    std::string idText;       // 17 bytes
    std::string moduleName;   // 20 bytes as stored
    int marker = 0;           // the byte after the name, 0x1A
    std::string trackerName;  // 20 bytes as stored
    int version = 0;
    std::uint32_t headerSize = 0;
    int songLength = 0;
    int restartPosition = 0;
    int channels = 0;
    int patternCount = 0;
    int instrumentCount = 0;
    int flags = 0;
    int defaultTempo = 0;
    int defaultBpm = 0;
    std::vector<int> orderTable;  // all 256 entries
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
    std::size_t bytesRead = 0;  // where parsing stopped
};

// Throws std::runtime_error on a truncated or malformed file.
Module ReadModule(std::span<const std::uint8_t> bytes);

}  // namespace xm_test
