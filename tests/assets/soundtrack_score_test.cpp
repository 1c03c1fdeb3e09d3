// Which instruments play where: the scenes react to instrument 1 (emblem,
// cube, creature), 8 (the sea, by pitch) and 2 and 5 (the star field), so
// those must start notes while their scenes are on screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "assets/embedded_assets.h"
#include "xm_reader.h"

namespace {

struct NoteStart {
    int pattern;
    int row;
    int instrument;
    int syncNote;  // 0 = C-0, as the music syncs report it
};

// Walks the song in play order: pattern 0 up to its break, then patterns
// 1..29. A note starts when a cell has a note (not key-off) that is not a
// tone portamento, with the cell's instrument or the channel's last one.
std::vector<NoteStart> NoteStarts(const xm_test::Module& m) {
    std::vector<NoteStart> starts;
    std::array<int, 4> lastInstrument{};
    for (int p = 0; p < 30; ++p) {
        const int rows = p == 0 ? 4 : 64;
        for (int row = 0; row < rows; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                const auto& c = m.patterns[p].cells[row][ch];
                if (c.instrument) lastInstrument[ch] = c.instrument;
                const bool tonePortamento =
                    c.effect == 0x03 || c.effect == 0x05 || c.volume >= 0xF0;
                if (c.note >= 1 && c.note <= 96 && !tonePortamento && lastInstrument[ch]) {
                    starts.push_back({p, row, lastInstrument[ch], c.note - 1});
                }
            }
        }
    }
    return starts;
}

struct Section {
    const char* name;
    int firstPattern, lastPattern;
};
constexpr Section kSections[] = {{"pick-up", 0, 0},   {"emblem", 1, 3},     {"cube", 4, 6},
                                 {"sea", 7, 9},       {"creature", 10, 12}, {"breakdown", 13, 13},
                                 {"closing", 14, 18}, {"after", 19, 29}};

class SoundtrackScore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        starts_ = new std::vector<NoteStart>(NoteStarts(xm_test::ReadModule(EmbeddedSoundtrack())));
    }
    static void TearDownTestSuite() { delete starts_; }

    // Note starts of the instruments given, in one bar (16 rows) of a pattern.
    static int InBar(int pattern, int bar, std::initializer_list<int> instruments) {
        int n = 0;
        for (const auto& s : *starts_) {
            if (s.pattern != pattern || s.row / 16 != bar) continue;
            for (int i : instruments) n += s.instrument == i;
        }
        return n;
    }
    static std::vector<NoteStart>* starts_;
};
std::vector<NoteStart>* SoundtrackScore::starts_ = nullptr;

TEST_F(SoundtrackScore, PrintsNoteStartsPerSection) {
    std::printf("%-10s", "section");
    for (int i = 1; i <= 13; ++i) std::printf("%5d", i);
    std::printf("\n");
    for (const Section& section : kSections) {
        std::map<int, int> count;
        for (const auto& s : *starts_) {
            if (s.pattern >= section.firstPattern && s.pattern <= section.lastPattern)
                ++count[s.instrument];
        }
        std::printf("%-10s", section.name);
        for (int i = 1; i <= 13; ++i) std::printf("%5d", count[i]);
        std::printf("\n");
    }
    for (const auto& s : *starts_) {
        EXPECT_GE(s.instrument, 1);
        EXPECT_LE(s.instrument, 13);
    }
}

TEST_F(SoundtrackScore, KickDrivesEveryBarOfEmblemCubeAndCreature) {
    for (int p : {1, 2, 3, 4, 5, 6, 10, 11, 12}) {
        for (int bar = 0; bar < 4; ++bar) {
            EXPECT_GE(InBar(p, bar, {1}), 2) << "pattern " << p << " bar " << bar;
        }
    }
}

TEST_F(SoundtrackScore, LeadSingsTheSeaMostlyBetweenNotes64And84) {
    int inRange = 0;
    int total = 0;
    for (const auto& s : *starts_) {
        if (s.instrument != 8 || s.pattern < 7 || s.pattern > 9) continue;
        ++total;
        inRange += s.syncNote >= 64 && s.syncNote <= 84;
    }
    EXPECT_GE(total, 24);
    EXPECT_GE(inRange * 10, total * 9) << inRange << " of " << total << " in 64..84";
    for (int p = 7; p <= 9; ++p) {
        for (int bar = 0; bar < 4; ++bar)
            EXPECT_GE(InBar(p, bar, {8}), 1) << "pattern " << p << " bar " << bar;
    }
}

// A few accents per bar: enough for the shear to follow the beat, far from
// one on every row.
TEST_F(SoundtrackScore, SnareAndOpenHatAccentTheClosingAFewTimesPerBar) {
    for (int p = 14; p <= 18; ++p) {
        for (int bar = 0; bar < 4; ++bar) {
            const int accents = InBar(p, bar, {2, 5});
            EXPECT_GE(accents, 2) << "pattern " << p << " bar " << bar;
            EXPECT_LE(accents, 6) << "pattern " << p << " bar " << bar;
        }
        EXPECT_GE(InBar(p, 0, {5}) + InBar(p, 1, {5}) + InBar(p, 2, {5}) + InBar(p, 3, {5}), 1)
            << "open hat in pattern " << p;
    }
}

}  // namespace
