#pragma once
// Small helpers for writing notes into patterns by name ("A-3", "C#5") and
// by chord, so the score reads like music rather than bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "xm_module.h"

// The soundtrack's patterns: four channels of 64 rows each.
constexpr int kChannels = 4;
constexpr int kRowsPerPattern = 64;

// XM note value of a name like "C-4" or "F#2" (1 = C-0).
std::uint8_t NoteValue(const std::string& name);

// Volume-column value that sets the volume (0..64).
constexpr std::uint8_t Volume(int v) {
    return static_cast<std::uint8_t>(0x10 + v);
}

struct Chord {
    std::uint8_t root;           // XM note value of the bass root
    std::vector<int> intervals;  // semitones above the root, root first
};

// A chord from a name such as "Am", "F", "G", "E", "Dm", "Bb", "Em" with its
// root placed in the bass octave (between E-2 and D#3).
Chord MakeChord(const std::string& name);

class PatternWriter {
public:
    explicit PatternWriter(xm::Pattern& pattern) : pattern_(pattern) {}

    void Note(int row, int channel, std::uint8_t note, std::uint8_t instrument, int volume = -1);
    void Effect(int row, int channel, std::uint8_t effect, std::uint8_t param);
    void KeyOff(int row, int channel);
    // A line of one token per row starting at firstRow: a note name, "." for
    // nothing, "^" for key off. Notes get the instrument and volume given.
    void Line(int firstRow, int channel, const std::string& tokens, std::uint8_t instrument,
              int volume = -1);

private:
    xm::Cell& Cell(int row, int channel) { return pattern_.At(row, channel, kChannels); }
    xm::Pattern& pattern_;
};
