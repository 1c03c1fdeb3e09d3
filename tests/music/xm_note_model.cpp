/*
 * Walks a module's order list row by row and tick by tick without the replayer, recording each
 * note start with its tick, frame, instrument and volume, and listing each effect, volume-column
 * byte or instrument it does not follow. Run picks the pattern for each order position and hands
 * each row to PlayRow. There, ReadRowFlow first scans the row's tick-0 effects for speed, tempo,
 * jumps, breaks, pattern loops and pattern delay, and then PlayTick runs every channel's cell on
 * each tick of the row. Instrument, volume, slide memory and loop state per channel, along with
 * speed and bpm, carry over from row to row and pattern to pattern.
 */
#include "xm_note_model.h"

#include <algorithm>
#include <cstdio>

namespace xm {
namespace {

// Upper bound of a channel's volume; the clamps keep state.volume in 0..64.
constexpr int MaxVolume = 64;

// loopRow is the row of this channel's last E60; loopCount is the number of repeats left in the
// loop now running, and 0 means none is running.
struct ChannelState {
    int instrument = 0;
    int volume = 0;
    // A zero parameter reuses the value stored here.
    std::uint8_t slideMemory = 0;  // Axy, 5xy and 6xy share it
    int loopRow = 0;
    int loopCount = 0;
};

// Only 1..96 are notes: 0 (empty) and 97 (KeyOff) start nothing.
bool IsRealNote(std::uint8_t note) {
    return note >= 1 && note <= 96;
}

// Under 3xx, 5xy or a volume column byte of 0xF0 or above, the note is a portamento target, so
// PlayTick records no start for it.
bool IsTonePortamento(const Cell& cell) {
    return cell.effect == TonePorta || cell.effect == TonePortaVolSlide || cell.volume >= 0xF0;
}

// Low and high four bits: 0xD2 gives 2 and 13 (ExtNoteDelay).
int Nibble(std::uint8_t param) {
    return param & 0xF;
}
int HighNibble(std::uint8_t param) {
    return param >> 4;
}

// The tick an EDx cell waits for, e.g. ED2 gives 2; every other cell gives 0, so its work happens
// on tick 0.
int NoteDelay(const Cell& cell) {
    return cell.effect == Extended && HighNibble(cell.param) == ExtNoteDelay ? Nibble(cell.param)
                                                                             : 0;
}

// The once-per-row slides that ApplyFineSlides runs on tick 0: EAx, EBx and volume column bytes
// 0x80..0x9F.
bool FineSlidesVolume(const Cell& cell) {
    return (cell.effect == Extended &&
            (HighNibble(cell.param) == ExtFineVolUp || HighNibble(cell.param) == ExtFineVolDown)) ||
           (cell.volume >= 0x80 && cell.volume < 0xA0);
}

// Effects that change neither which notes start nor any channel's volume,
// or whose part in that is followed here.
bool IsFollowed(const Cell& cell) {
    // Any number not listed, such as 18, reaches default and is reported by ReadRowFlow.
    switch (cell.effect) {
        case Arpeggio:
        case PortaUp:
        case PortaDown:
        case TonePorta:
        case Vibrato:
        case TonePortaVolSlide:
        case VibratoVolSlide:
        case Tremolo:
        case SetPan:
        case SampleOffset:
        case VolumeSlide:
        case PositionJump:
        case SetVolume:
        case PatternBreak:
        case SetGlobalVolume:
        case GlobalVolumeSlide:
        case KeyOffAtTick:
        case SetEnvelopePosition:
        case PanSlide:
        case Tremor:
        case ExtraFinePorta:
            return true;
        case SetSpeed:
            return cell.param != 0;  // F00 stops the song
        case MultiRetrig:
            return HighNibble(cell.param) == 0 || HighNibble(cell.param) == 8;  // no volume change
        case Extended:
            // Every E sub-command counts as followed; fine slides that meet a note delay or a
            // pattern delay are reported separately by ReadRowFlow and PlayRow.
            return true;
        default:
            return false;
    }
}

// Built anew for each ExpectedNoteStarts call; tick and frame only grow while Run walks the song.
class SongWalk {
public:
    // channels gets one default ChannelState per module channel; speed and bpm start from the
    // module and change with Fxx.
    SongWalk(const Module& module, std::uint64_t frameLimit, int sampleRate)
        : module(module),
          frameLimit(frameLimit),
          sampleRate(sampleRate),
          channels(module.channels),
          speed(module.speed),
          bpm(module.bpm) {}

    // The walk ends once frame reaches frameLimit, when an order names a missing pattern, or when
    // the order index is still past the list after wrapping; an empty order list returns no notes.
    NoteExpectation Run() {
        std::size_t order = 0;
        int row = 0;
        while (frame < frameLimit && order < module.orders.size()) {
            const int patternIndex = module.orders[order];
            if (patternIndex >= static_cast<int>(module.patterns.size())) {
                Unmodelled("order " + std::to_string(order) + " names a missing pattern");
                break;
            }
            const Pattern& pattern = module.patterns[patternIndex];
            // A break or jump row beyond the new pattern's length starts that pattern at row 0.
            if (row >= pattern.rows) row = 0;
            const RowFlow flow = PlayRow(pattern, patternIndex, row);
            // An E6x jump back wins over Bxx and Dxx in the same row. Dxx alone moves to the next
            // order at the break row, so D12 in order 3 goes to order 4, row 12. Bxx alone goes to
            // the named order at row 0.
            if (flow.loopTo >= 0) {
                row = flow.loopTo;
            } else if (flow.jumpOrder >= 0 || flow.breakRow >= 0) {
                order = flow.jumpOrder >= 0 ? flow.jumpOrder : order + 1;
                row = std::max(flow.breakRow, 0);
            } else if (++row >= pattern.rows) {
                row = 0;
                ++order;
            }
            // Running past the list, by reaching its end or by a Bxx beyond it, wraps to the
            // restart position.
            if (order >= module.orders.size()) order = module.restart;
        }
        return std::move(result);
    }

private:
    // -1 marks a field that this row does not set.
    struct RowFlow {
        int jumpOrder = -1;
        int breakRow = -1;
        int loopTo = -1;
    };

    void Unmodelled(const std::string& what) { result.unmodelled.push_back(what); }

    std::string Where(int pattern, int row, int channel) const {
        char text[64];
        std::snprintf(text, sizeof text, "pattern %d row %d channel %d", pattern, row, channel);
        return text;
    }

    // Null for numbers outside 1..size and for instruments without samples; such a number leaves
    // the channel's instrument and volume unchanged.
    const Instrument* FindInstrument(int number) const {
        if (number < 1 || number > static_cast<int>(module.instruments.size())) return nullptr;
        const Instrument& instrument = module.instruments[number - 1];
        return instrument.samples.empty() ? nullptr : &instrument;
    }

    // Tick-0 work that shapes the row: speed, tempo, jumps, loops, delays.
    RowFlow ReadRowFlow(const Pattern& pattern, int patternIndex, int row, int& patternDelay) {
        RowFlow flow;
        // Reset for each row; when several channels carry EEx, Bxx or Dxx, the highest channel's
        // value wins.
        patternDelay = 0;
        for (int c = 0; c < module.channels; ++c) {
            const Cell& cell = pattern.At(row, c, module.channels);
            if (!IsFollowed(cell)) {
                Unmodelled(Where(patternIndex, row, c) + ": effect " + std::to_string(cell.effect) +
                           " param " + std::to_string(cell.param));
            }
            // 0 is empty, 0x10..0x50 set the volume and 0x60 and above are slides or other
            // commands; only 0x01..0x0F and 0x51..0x5F are reported here.
            if (cell.volume != 0 && !(cell.volume >= 0x10 && cell.volume <= 0x50) &&
                cell.volume < 0x60) {
                Unmodelled(Where(patternIndex, row, c) + ": volume column " +
                           std::to_string(cell.volume));
            }
            if (cell.instrument != 0 && !FindInstrument(cell.instrument)) {
                Unmodelled(Where(patternIndex, row, c) + ": instrument without a sample");
            }
            // PlayTick applies fine slides only when the cell's tick is 0, so a delayed cell would
            // lose them.
            if (NoteDelay(cell) > 0 && FineSlidesVolume(cell)) {
                Unmodelled(Where(patternIndex, row, c) + ": fine slide in a delayed row");
            }
            ChannelState& state = channels[c];
            switch (cell.effect) {
                case SetSpeed:
                    // Values of 0x20 and above set the tempo, 1..0x1F set ticks per row, and F00
                    // changes nothing here.
                    if (cell.param >= 0x20) {
                        bpm = cell.param;
                    } else if (cell.param > 0) {
                        speed = cell.param;
                    }
                    break;
                case PositionJump:
                    flow.jumpOrder = cell.param;
                    break;
                case PatternBreak:
                    // The parameter is read as two decimal digits: D12 (0x12) gives row 12.
                    flow.breakRow = HighNibble(cell.param) * 10 + Nibble(cell.param);
                    break;
                case Extended:
                    if (HighNibble(cell.param) == ExtPatternDelay)
                        patternDelay = Nibble(cell.param);
                    // E62 seen for the first time sets loopCount to 2 and jumps back, the second
                    // time leaves 1 and jumps, and the third time reaches 0 and falls through, so
                    // the rows play three times.
                    if (HighNibble(cell.param) == ExtPatternLoop) {
                        const int count = Nibble(cell.param);
                        if (count == 0) {
                            state.loopRow = row;
                        } else if (state.loopCount == 0) {
                            state.loopCount = count;
                            flow.loopTo = state.loopRow;
                        } else if (--state.loopCount > 0) {
                            flow.loopTo = state.loopRow;
                        }
                    }
                    break;
                default:
                    break;
            }
        }
        return flow;
    }

    RowFlow PlayRow(const Pattern& pattern, int patternIndex, int row) {
        int patternDelay = 0;
        const RowFlow flow = ReadRowFlow(pattern, patternIndex, row, patternDelay);
        // The repeated row still runs fine slides only on its first tick, so they are reported.
        if (patternDelay > 0) {
            for (int c = 0; c < module.channels; ++c) {
                if (FineSlidesVolume(pattern.At(row, c, module.channels))) {
                    Unmodelled(Where(patternIndex, row, c) +
                               ": fine slide in a delayed pattern row");
                }
            }
        }
        // Read after ReadRowFlow, so an Fxx takes effect in its own row; speed 6 with EE2 gives 18
        // ticks.
        const int rowTicks = speed * (1 + patternDelay);
        for (int t = 0; t < rowTicks && frame < frameLimit; ++t) {
            for (int c = 0; c < module.channels; ++c) {
                PlayTick(pattern.At(row, c, module.channels), c, t);
            }
            ++tick;
            // Whole frames rounded down: 44100 * 5 / 250 = 882 at 125 BPM, and 220500 / 260 = 848
            // at 130 BPM.
            frame += static_cast<std::uint64_t>(sampleRate) * 5 / (2 * bpm);
        }
        return flow;
    }

    // t counts across the whole row, pattern-delay repeats included.
    void PlayTick(const Cell& cell, int channel, int t) {
        ChannelState& state = channels[channel];
        const int delay = NoteDelay(cell);
        bool starts = false;
        // The whole cell (note, instrument, volume column, Cxx) waits for its delay.
        if (t == delay && delay < speed) {
            // Order matters: the instrument resets the volume to its first sample's, then the
            // volume column and then Cxx override it. A sample volume of 64 with 0x30 and C10 ends
            // at 16.
            if (cell.instrument != 0 && FindInstrument(cell.instrument)) {
                state.instrument = cell.instrument;
                state.volume = FindInstrument(cell.instrument)->samples[0].volume;
            }
            if (cell.volume >= 0x10 && cell.volume <= 0x50) state.volume = cell.volume - 0x10;
            if (cell.effect == SetVolume) state.volume = std::min<int>(cell.param, MaxVolume);
            if (t == 0) ApplyFineSlides(cell, state);
            // A note also needs an instrument on the channel, from this row or an earlier one.
            starts = IsRealNote(cell.note) && !IsTonePortamento(cell) && state.instrument != 0;
        }
        // Slides skip the first tick of each speed-long stretch: at speed 6 with EE1, ticks 1..5
        // and 7..11 slide.
        if (t % speed != 0) ApplySlides(cell, state);
        // ECx silences the channel on tick x, and EC0 does so on tick 0.
        if (cell.effect == Extended && HighNibble(cell.param) == ExtNoteCut &&
            t == Nibble(cell.param)) {
            state.volume = 0;
        }
        state.volume = std::clamp(state.volume, 0, MaxVolume);
        // Recorded after this tick's slides and cut, with the tick and frame at which the tick
        // begins, since both advance only after all channels have played.
        if (starts) {
            result.notes.push_back(
                ExpectedNote{tick, frame, channel, state.instrument, cell.note - 1, state.volume});
        }
    }

    static void ApplyFineSlides(const Cell& cell, ChannelState& state) {
        if (cell.effect == Extended && HighNibble(cell.param) == ExtFineVolUp)
            state.volume += Nibble(cell.param);
        if (cell.effect == Extended && HighNibble(cell.param) == ExtFineVolDown)
            state.volume -= Nibble(cell.param);
        // 0x8x slides down and 0x9x slides up by the low nibble.
        if (cell.volume >= 0x80 && cell.volume < 0x90) state.volume -= Nibble(cell.volume);
        if (cell.volume >= 0x90 && cell.volume < 0xA0) state.volume += Nibble(cell.volume);
    }

    static void ApplySlides(const Cell& cell, ChannelState& state) {
        if (cell.effect == VolumeSlide || cell.effect == TonePortaVolSlide ||
            cell.effect == VibratoVolSlide) {
            // The high nibble wins: A32 slides up by 3 each tick, and A0F slides down by 15.
            if (cell.param != 0) state.slideMemory = cell.param;
            const int up = HighNibble(state.slideMemory);
            state.volume += up > 0 ? up : -Nibble(state.slideMemory);
        }
        // 0x6x slides down and 0x7x slides up on each tick that ApplySlides runs.
        if (cell.volume >= 0x60 && cell.volume < 0x70) state.volume -= Nibble(cell.volume);
        if (cell.volume >= 0x70 && cell.volume < 0x80) state.volume += Nibble(cell.volume);
        state.volume = std::clamp(state.volume, 0, MaxVolume);
    }

    const Module& module;
    const std::uint64_t frameLimit;
    const int sampleRate;
    std::vector<ChannelState> channels;
    int speed;
    int bpm;
    std::uint64_t tick = 0;
    std::uint64_t frame = 0;
    NoteExpectation result;
};

}  // namespace

// Each call gets a fresh walker, so no state leaks from one call to the next.
NoteExpectation ExpectedNoteStarts(const Module& module, std::uint64_t frameLimit, int sampleRate) {
    return SongWalk(module, frameLimit, sampleRate).Run();
}

}  // namespace xm
