/*
 * Turns note names and chord names into XM note values and writes notes, effects and key-offs into
 * cells of a pattern held by reference. Line splits a whitespace-separated string into one token
 * per row from firstRow and sends each token to KeyOff or Note. Note and Effect each set only
 * their own fields of the cell, so a note and an effect can share a cell whichever is written
 * first.
 */
#include "pattern_writer.h"

#include <sstream>
#include <stdexcept>

std::uint8_t NoteValue(const std::string& name) {
    static const char* const kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                           "F#", "G-", "G#", "A-", "A#", "B-"};
    if (name.size() != 3) throw std::invalid_argument("bad note " + name);
    for (int semitone = 0; semitone < 12; ++semitone) {
        if (name.compare(0, 2, kNames[semitone]) == 0) {
            // The value is 1 + octave * 12 + semitone, so "A-2" gives 1 + 24 + 9 = 34 and "C-0"
            // gives 1.
            return static_cast<std::uint8_t>(1 + (name[2] - '0') * 12 + semitone);
        }
    }
    throw std::invalid_argument("bad note " + name);
}

Chord MakeChord(const std::string& name) {
    static const struct {
        const char* name;
        const char* root;
        bool minor;
    } kChords[] = {{"Am", "A-2", true}, {"A", "A-2", false}, {"Bb", "A#2", false},
                   {"C", "C-3", false}, {"Dm", "D-3", true}, {"D", "D-3", false},
                   {"E", "E-2", false}, {"Em", "E-2", true}, {"F", "F-2", false},
                   {"G", "G-2", false}};
    for (const auto& chord : kChords) {
        if (name == chord.name) {
            // Intervals are root, third (3 for minor, 4 for major), fifth and octave; "Am" yields
            // root 34 with {0, 3, 7, 12}.
            return {NoteValue(chord.root), {0, chord.minor ? 3 : 4, 7, 12}};
        }
    }
    throw std::invalid_argument("bad chord " + name);
}

void PatternWriter::Note(int row, int channel, std::uint8_t note, std::uint8_t instrument,
                         int volume) {
    xm::Cell& cell = Cell(row, channel);
    cell.note = note;
    cell.instrument = instrument;
    // A negative volume leaves the cell's volume column as it was.
    if (volume >= 0) cell.volume = Volume(volume);
}

void PatternWriter::Effect(int row, int channel, std::uint8_t effect, std::uint8_t param) {
    xm::Cell& cell = Cell(row, channel);
    cell.effect = effect;
    cell.param = param;
}

void PatternWriter::KeyOff(int row, int channel) {
    xm::Cell& cell = Cell(row, channel);
    cell.note = xm::KeyOff;
    // The instrument is cleared so the key-off cell names no instrument.
    cell.instrument = 0;
}

void PatternWriter::Line(int firstRow, int channel, const std::string& tokens,
                         std::uint8_t instrument, int volume) {
    std::istringstream in(tokens);
    std::string token;
    int row = firstRow;
    while (in >> token) {
        // The check comes before writing, so a token on row 63 is accepted and one on row 64
        // throws; "." tokens still advance the row.
        if (row >= kRowsPerPattern) throw std::invalid_argument("line too long: " + tokens);
        if (token == "^") {
            KeyOff(row, channel);
        } else if (token != ".") {
            Note(row, channel, NoteValue(token), instrument, volume);
        }
        ++row;
    }
}
