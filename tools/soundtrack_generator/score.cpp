#include "score.h"

#include <array>
#include <string>

#include "instruments.h"
#include "pattern_writer.h"

namespace {

using Progression = std::array<const char*, 4>;  // one chord per bar

constexpr int kBar = 16;  // rows per bar (four beats of four rows)
// The four channels. The beat channel carries the pad while the drums rest
// under the sea; the top channel takes hats and backbeat, or the sea's lead.
constexpr int kBeat = 0;
constexpr int kBassChannel = 1;
constexpr int kHarmony = 2;
constexpr int kTop = 3;

// ---- Drums -----------------------------------------------------------------

// Four on the floor; with push, an extra kick on the last sixteenth of every
// second bar drives into the next bar.
void Kicks(PatternWriter& w, int fromBar, int toBar, bool push, int volume = 64) {
    for (int bar = fromBar; bar < toBar; ++bar) {
        for (int beat = 0; beat < 4; ++beat)
            w.Note(bar * kBar + beat * 4, kBeat, NoteValue("C-4"), kKick, volume);
        if (push && bar % 2 == 1) w.Note(bar * kBar + 14, kBeat, NoteValue("C-4"), kKick, 44);
    }
}

// A broken beat on one channel: kick, snare on two and four, a second kick
// before the third snare-free beat.
void BrokenBeat(PatternWriter& w, int fromBar, int toBar, bool ghost) {
    for (int bar = fromBar; bar < toBar; ++bar) {
        const int r = bar * kBar;
        w.Note(r + 0, kBeat, NoteValue("C-4"), kKick);
        w.Note(r + 4, kBeat, NoteValue("C-4"), kSnare, 56);
        w.Note(r + 8, kBeat, NoteValue("C-4"), kKick);
        w.Note(r + 10, kBeat, NoteValue("C-4"), kKick, 48);
        w.Note(r + 12, kBeat, NoteValue("C-4"), kSnare, 56);
        if (ghost && bar % 2 == 1) w.Note(r + 15, kBeat, NoteValue("C-4"), kSnare, 20);
    }
}

// Hats on the top channel: off-beat eighths, optionally with quiet
// sixteenths between, a backbeat of snare or clap, and an open hat at the
// end of every second bar.
struct HatStyle {
    bool sixteenths = false;
    int backbeat = 0;  // instrument on beats two and four, 0 = none
    bool openHats = false;
    int volume = 40;
};

void Hats(PatternWriter& w, int channel, int fromBar, int toBar, const HatStyle& style) {
    for (int bar = fromBar; bar < toBar; ++bar) {
        const int r = bar * kBar;
        for (int step = 0; step < kBar; ++step) {
            if (style.backbeat && (step == 4 || step == 12)) {
                w.Note(r + step, channel, NoteValue("C-4"),
                       static_cast<std::uint8_t>(style.backbeat), 52);
            } else if (style.openHats && step == 14 && bar % 2 == 1) {
                w.Note(r + step, channel, NoteValue("C-4"), kOpenHat, 36);
            } else if (step % 4 == 2) {
                w.Note(r + step, channel, NoteValue("C-4"), kClosedHat, style.volume);
            } else if (style.sixteenths && step % 2 == 1) {
                w.Note(r + step, channel, NoteValue("C-4"), kClosedHat, style.volume / 2);
            }
        }
    }
}

// A snare roll over the given rows: every `every` rows, rising in volume.
void SnareRoll(PatternWriter& w, int channel, int fromRow, int toRow, int every, int fromVolume,
               int toVolume) {
    for (int row = fromRow; row < toRow; row += every) {
        const int volume =
            fromVolume + (toVolume - fromVolume) * (row - fromRow) / (toRow - fromRow);
        w.Note(row, channel, NoteValue("C-4"), kSnare, volume);
    }
}

// ---- Bass ------------------------------------------------------------------

enum class BassStyle { kWhole, kHalves, kEighths, kDrive };

void Bass(PatternWriter& w, const Progression& chords, BassStyle style, int volume = 52) {
    for (int bar = 0; bar < 4; ++bar) {
        const Chord chord = MakeChord(chords[bar]);
        const std::uint8_t root = chord.root;
        const std::uint8_t octave = static_cast<std::uint8_t>(root + 12);
        const std::uint8_t fifth = static_cast<std::uint8_t>(root + 7);
        const int r = bar * kBar;
        switch (style) {
            case BassStyle::kWhole:
                w.Note(r, kBassChannel, root, kBass, volume);
                break;
            case BassStyle::kHalves:
                w.Note(r, kBassChannel, root, kBass, volume);
                w.Note(r + 8, kBassChannel, root, kBass, volume - 10);
                w.Note(r + 12, kBassChannel, octave, kBass, volume - 16);
                break;
            case BassStyle::kEighths: {
                // Root on the beat, octave on the off-beat, a fifth to lead on.
                const std::uint8_t line[8] = {root, octave, root,  octave,
                                              root, octave, fifth, octave};
                for (int step = 0; step < 8; ++step) {
                    w.Note(r + step * 2, kBassChannel, line[step], kBass,
                           step % 2 ? volume - 14 : volume);
                }
                break;
            }
            case BassStyle::kDrive:
                // Sixteenths with accents on the off-beat eighths, as a
                // rolling dance bass.
                for (int step = 0; step < 16; ++step) {
                    const bool accent = step % 4 == 2;
                    const std::uint8_t note = step == 14 ? fifth : (accent ? octave : root);
                    w.Note(r + step, kBassChannel, note, kBass, accent ? volume : volume - 22);
                }
                break;
        }
    }
}

// ---- Harmony ---------------------------------------------------------------

// Sustained pad chords, one per bar (the pad sample holds root, fifth and
// octave; the third comes from the other voices).
void Pads(PatternWriter& w, int channel, const Progression& chords, int volume = 40) {
    for (int bar = 0; bar < 4; ++bar) {
        const Chord chord = MakeChord(chords[bar]);
        w.Note(bar * kBar, channel, static_cast<std::uint8_t>(chord.root + 12), kPad, volume);
    }
}

// Sixteenth-note arpeggios through the chord tones two octaves above the bass.
void Arpeggio(PatternWriter& w, int channel, const Progression& chords, std::uint8_t instrument,
              const std::array<int, 8>& order, int volume, int octaves = 2) {
    for (int bar = 0; bar < 4; ++bar) {
        const Chord chord = MakeChord(chords[bar]);
        for (int step = 0; step < kBar; ++step) {
            const int tone = chord.intervals[order[step % 8]];
            const int accent = step % 4 == 0 ? 0 : 10;
            w.Note(bar * kBar + step, channel,
                   static_cast<std::uint8_t>(chord.root + 12 * octaves + tone), instrument,
                   volume - accent);
        }
    }
}

constexpr std::array<int, 8> kRising = {0, 1, 2, 3, 2, 1, 2, 3};
constexpr std::array<int, 8> kRolling = {0, 2, 3, 2, 1, 2, 3, 2};
constexpr std::array<int, 8> kPedal = {0, 0, 2, 0, 3, 0, 2, 1};

// ---- Melodies --------------------------------------------------------------

// Four bars of tokens, one string per bar.
void Melody(PatternWriter& w, int channel, const std::array<const char*, 4>& bars,
            std::uint8_t instrument, int volume) {
    for (int bar = 0; bar < 4; ++bar) w.Line(bar * kBar, channel, bars[bar], instrument, volume);
}

// The sea's theme, sung by the lead (written an octave above its sound).
constexpr std::array<const char*, 4> kSeaThemeA = {
    "A-5 . . . . . C-6 . E-6 . . . D-6 . . .",
    "D-6 . . . C-6 . . . B-5 . . . G-5 . . .",
    "A-5 . . . . . . . . . E-5 . G-5 . . .",
    "A-5 . . . . . . . . . . . ^ . . .",
};
constexpr std::array<const char*, 4> kSeaThemeB = {
    "C-6 . . . A-5 . C-6 . F-6 . . . E-6 . . .",
    "D-6 . . . . . B-5 . D-6 . . . G-6 . . .",
    "E-6 . . . . . G-6 . E-6 . . . C-6 . . .",
    "B-5 . . . . . . . G#5 . . . B-5 . . .",
};
constexpr std::array<const char*, 4> kSeaThemeC = {
    "A-6 . . . . . F-6 . D-6 . . . F-6 . . .",
    "A-6 . . . C-7 . . . A-6 . . . F-6 . . .",
    "G-6 . . . F-6 . E-6 . D-6 . . . B-5 . . .",
    "G#6 . . . . . . . E-6 . . . . . ^ .",
};
// The cube's bell motif over Am F C G.
constexpr std::array<const char*, 4> kBellTheme = {
    "E-5 . . E-5 . . A-5 . . . G-5 . E-5 . . .",
    "F-5 . . F-5 . . A-5 . . . C-6 . A-5 . . .",
    "G-5 . . G-5 . . C-6 . . . E-6 . D-6 . C-6 .",
    "B-4 . . B-4 . . D-5 . . . G-5 . . . . .",
};

constexpr Progression kHome = {"Am", "F", "C", "G"};
constexpr Progression kTurn = {"Dm", "F", "G", "E"};
constexpr Progression kSeaA = {"F", "G", "Am", "Am"};
constexpr Progression kSeaB = {"F", "G", "C", "E"};
constexpr Progression kSeaC = {"Dm", "F", "G", "E"};
constexpr Progression kDark = {"Am", "Bb", "Am", "G"};
constexpr Progression kDarkEnd = {"F", "G", "Am", "E"};

// ---- Sections --------------------------------------------------------------

void PickUp(xm::Pattern& p) {
    PatternWriter w(p);
    SnareRoll(w, kTop, 0, 4, 1, 24, 48);
    w.Note(0, kHarmony, NoteValue("A-3"), kPad, 40);
    w.Effect(3, kBeat, xm::PatternBreak, 0);
}

// The emblem: the kick and the pad first, the bass joins, then the arpeggio.
// The emblem: kick, pad and a quiet bell first; then bass and hats join;
// then the arpeggio takes over from the pad and a snare roll leads on.
void Emblem(xm::Pattern& p, int part) {
    PatternWriter w(p);
    Kicks(w, 0, 4, part >= 1, part == 0 ? 56 : 64);
    if (part < 2) {
        Pads(w, kHarmony, kHome);
        if (part == 0) w.Note(0, kHarmony, 0, 0);  // the pad carries on from the pick-up
    } else {
        Arpeggio(w, kHarmony, kHome, kPluck, kRising, 40);
    }
    if (part >= 1) Bass(w, kHome, part == 1 ? BassStyle::kHalves : BassStyle::kEighths);
    if (part == 0) {
        Melody(w, kTop, kBellTheme, kBell, 28);
        return;
    }
    HatStyle hats;
    hats.volume = 36;
    hats.sixteenths = part == 2;
    hats.backbeat = part == 2 ? kClap : 0;
    Hats(w, kTop, 0, part == 2 ? 3 : 4, hats);
    if (part == 2) SnareRoll(w, kTop, 48, 64, 1, 20, 60);
}

void Cube(xm::Pattern& p, int part) {
    PatternWriter w(p);
    Kicks(w, 0, 4, true);
    const Progression& chords = part == 2 ? kTurn : kHome;
    Bass(w, chords, BassStyle::kDrive);
    if (part == 1) {
        Melody(w, kHarmony, kBellTheme, kBell, 48);
    } else {
        Arpeggio(w, kHarmony, chords, kPluck, part == 0 ? kRolling : kRising, 42);
    }
    HatStyle hats;
    hats.sixteenths = true;
    hats.backbeat = kSnare;
    hats.openHats = true;
    Hats(w, kTop, 0, part == 2 ? 3 : 4, hats);
    if (part == 2) SnareRoll(w, kTop, 48, 64, 2, 30, 56);
}

// The sea: the drums rest, the pad holds the chords and the lead sings; in
// the last part hats and a half-time clap come back to build toward the
// creature.
void Sea(xm::Pattern& p, int part) {
    PatternWriter w(p);
    const Progression& chords = part == 0 ? kSeaA : (part == 1 ? kSeaB : kSeaC);
    const auto& theme = part == 0 ? kSeaThemeA : (part == 1 ? kSeaThemeB : kSeaThemeC);
    Pads(w, kBeat, chords, 48);
    Bass(w, chords, BassStyle::kHalves, 44);
    Melody(w, kTop, theme, kLead, 52);
    if (part < 2) {
        Arpeggio(w, kHarmony, chords, kPluck, kRolling, 24);
        return;
    }
    for (int bar = 0; bar < 4; ++bar) {
        const int r = bar * kBar;
        for (int step = 2; step < kBar; step += 4) {
            w.Note(r + step, kHarmony, NoteValue("C-4"), kClosedHat, 24 + 4 * bar);
        }
        if (bar < 3) w.Note(r + 8, kHarmony, NoteValue("C-4"), kClap, 32 + 4 * bar);
    }
    SnareRoll(w, kHarmony, 56, 64, 1, 24, 52);
}

void Creature(xm::Pattern& p, int part) {
    PatternWriter w(p);
    Kicks(w, 0, 4, true);
    const Progression& chords = part == 2 ? kDarkEnd : kDark;
    Bass(w, chords, BassStyle::kDrive, 56);
    Arpeggio(w, kHarmony, chords, part == 1 ? kBell : kPluck, kPedal, 40, 1);
    HatStyle hats;
    hats.sixteenths = part >= 1;
    hats.backbeat = part == 0 ? kClap : kSnare;
    Hats(w, kTop, 0, 4, hats);
}

// Breakdown: a rising noise and a tightening snare roll over the drone,
// the explosion on row 28, then the rumble and a pad settle.
// Breakdown: over a fading drone a noise rises and a snare roll tightens,
// everything drops out for one row, and the explosion lands on row 28
// (96 s). The rumble then dies away under a pad that turns A minor, D minor,
// E toward the closing section's F, with the bell echoing the cube's motif.
void Breakdown(xm::Pattern& p) {
    PatternWriter w(p);
    for (int row : {0, 8, 16, 20, 24, 26}) w.Note(row, kBeat, NoteValue("C-4"), kKick, 52);
    w.Note(0, kBassChannel, NoteValue("A-1"), kBass, 48);
    w.Effect(8, kBassChannel, xm::VolumeSlide, 0x01);
    w.Note(0, kHarmony, NoteValue("C-3"), kRiser, 8);
    for (int row = 1; row < 27; ++row) w.Effect(row, kHarmony, xm::PortaUp, 0x02);
    for (int row = 2; row < 27; row += 2)
        p.At(row, kHarmony, kChannels).volume = Volume(8 + row * 2);
    SnareRoll(w, kTop, 0, 12, 4, 24, 32);
    SnareRoll(w, kTop, 12, 20, 2, 32, 40);
    SnareRoll(w, kTop, 20, 27, 1, 40, 52);
    // The breath before the blast.
    w.Effect(27, kBassChannel, xm::Extended, 0xC0);
    w.Effect(27, kHarmony, xm::Extended, 0xC0);
    w.Note(28, kBeat, NoteValue("C-4"), kImpact, 64);
    w.Note(28, kBassChannel, NoteValue("C-4"), kBoom, 64);
    w.Note(28, kHarmony, NoteValue("A-3"), kPad, 48);
    w.Note(28, kTop, NoteValue("C-4"), kOpenHat, 56);
    w.Line(32, kTop, "A-5 . . . . . . . E-5 . . . . . . . F-5 . . . E-5 . . . D-5 . . . B-4 . . .",
           kBell, 30);
    w.Note(44, kBassChannel, NoteValue("D-2"), kBass, 36);
    w.Note(44, kHarmony, NoteValue("D-3"), kPad, 40);
    w.Note(56, kBassChannel, NoteValue("E-2"), kBass, 40);
    w.Note(56, kHarmony, NoteValue("E-3"), kPad, 44);
}

// The closing section: a broken beat whose snares, with the open hats,
// shear the star field a few times per bar.
void Closing(xm::Pattern& p, int part) {
    PatternWriter w(p);
    static constexpr Progression kChords[5] = {kSeaA, kSeaA, kSeaB, kHome, kTurn};
    const Progression& chords = kChords[part];
    BrokenBeat(w, 0, 4, part >= 2);
    if (part == 2 || part == 4) {
        // A falling tom fill closes the phrase.
        w.Line(56, kBeat, ". . G-4 . E-4 . D-4 C-4", kBoom, 48);
    }
    Bass(w, chords, part == 0 ? BassStyle::kEighths : BassStyle::kDrive, 50);
    switch (part) {
        case 1:
            Melody(w, kHarmony, kSeaThemeA, kLead, 50);
            break;
        case 2:
            Melody(w, kHarmony, kSeaThemeB, kLead, 50);
            break;
        case 3:
            Melody(w, kHarmony, kBellTheme, kBell, 48);
            break;
        default:
            Arpeggio(w, kHarmony, chords, kPluck, kRising, 38);
            break;
    }
    HatStyle hats;
    hats.openHats = true;
    hats.sixteenths = part >= 1;
    Hats(w, kTop, 0, 4, hats);
}

// The song after the show: the themes come round once more, then an outro
// that lands back on the emblem's opening.
void Reprise(xm::Pattern& p, int part) {
    switch (part) {
        case 0:
            Sea(p, 0);
            break;
        case 1:
            Sea(p, 2);
            break;
        case 2:
            Cube(p, 0);
            break;
        case 3:
            Cube(p, 1);
            break;
        case 4:
            Creature(p, 0);
            break;
        case 5:
            Creature(p, 2);
            break;
        case 6:
            Closing(p, 0);
            break;
        case 7:
            Closing(p, 1);
            break;
        case 8:
            Closing(p, 2);
            break;
        case 9:
            Closing(p, 3);
            break;
        default: {
            PatternWriter w(p);
            Kicks(w, 0, 4, false, 48);
            Pads(w, kHarmony, kTurn);
            Bass(w, kTurn, BassStyle::kWhole, 44);
            Hats(w, kTop, 0, 4, HatStyle{});
            w.Effect(63, kBeat, xm::PositionJump, 1);
            break;
        }
    }
}

}  // namespace

std::vector<xm::Pattern> ComposeScore() {
    std::vector<xm::Pattern> patterns(30, xm::Pattern::Empty(kRowsPerPattern, kChannels));
    PickUp(patterns[0]);
    for (int part = 0; part < 3; ++part) {
        Emblem(patterns[1 + part], part);
        Cube(patterns[4 + part], part);
        Sea(patterns[7 + part], part);
        Creature(patterns[10 + part], part);
    }
    Breakdown(patterns[13]);
    for (int part = 0; part < 5; ++part) Closing(patterns[14 + part], part);
    for (int part = 0; part < 11; ++part) Reprise(patterns[19 + part], part);
    return patterns;
}
