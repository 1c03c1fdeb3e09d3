/*
 * Converts XM bytes into the tests' Module by parsing them with xm_test::ReadModule and copying
 * the header, order list, pattern cells, volume envelopes and sample headers field by field;
 * sample data is not copied. A parse error thrown as runtime_error, a wrong ID text, more than 256
 * orders or a channel count outside 1..32 makes Read return false.
 */
#include "xm_read.h"

#include <algorithm>
#include <stdexcept>

#include "xm_reader.h"

namespace xm {
namespace {

// A fixed-width text field as stored, without its zero padding.
std::string WithoutZeros(const std::string& stored) {
    // Drops every zero byte, not only the padding at the end: "ab\0c" gives "abc".
    std::string text;
    for (char c : stored) {
        if (c != 0) text.push_back(c);
    }
    return text;
}

}  // namespace

bool Read(std::span<const std::uint8_t> bytes, Module& module) {
    // Reset first, so that a false return leaves an empty Module rather than a partly filled one.
    module = Module{};
    xm_test::Module layout;
    try {
        layout = xm_test::ReadModule(bytes);
    } catch (const std::runtime_error&) {
        return false;
    }
    if (layout.idText != "Extended Module: ") return false;
    if (layout.songLength > 256 || layout.channels < 1 || layout.channels > 32) return false;

    module.name = WithoutZeros(layout.moduleName);
    module.channels = layout.channels;
    module.speed = layout.defaultTempo;
    module.bpm = layout.defaultBpm;
    module.linearFrequencies = (layout.flags & 1) != 0;
    module.restart = layout.restartPosition;
    for (int i = 0; i < layout.songLength; ++i) {
        module.orders.push_back(static_cast<std::uint8_t>(layout.orderTable[i]));
    }
    for (const xm_test::Pattern& stored : layout.patterns) {
        Pattern& pattern = module.patterns[module.AddPattern(stored.rows)];
        for (int row = 0; row < stored.rows; ++row) {
            // The reader indexes cells by [row][channel]; here they are flattened row-major.
            for (int channel = 0; channel < module.channels; ++channel) {
                const xm_test::Cell& from = stored.cells[row][channel];
                pattern.At(row, channel, module.channels) = Cell{
                    static_cast<std::uint8_t>(from.note),
                    static_cast<std::uint8_t>(from.instrument),
                    static_cast<std::uint8_t>(from.volume), static_cast<std::uint8_t>(from.effect),
                    static_cast<std::uint8_t>(from.param)};
            }
        }
    }
    for (const xm_test::Instrument& stored : layout.instruments) {
        Instrument& instrument = module.instruments.emplace_back();
        instrument.name = WithoutZeros(stored.name);
        instrument.fadeout = static_cast<std::uint16_t>(stored.fadeout);
        // Points are copied only when bit 0 of the type is set, and at most 12 of them, whatever
        // the stored count says.
        if (stored.volumeType & 1) {
            const int points = std::min(stored.volumePointCount, 12);
            for (int p = 0; p < points; ++p) {
                instrument.volumeEnvelope.push_back(
                    {static_cast<std::uint16_t>(stored.volumePoints[p].first),
                     static_cast<std::uint16_t>(stored.volumePoints[p].second)});
            }
        }
        for (const xm_test::Sample& from : stored.samples) {
            Sample& sample = instrument.samples.emplace_back();
            // Type bit 0x10 marks 16-bit data; loop start and length stay in bytes as stored.
            sample.sixteenBit = (from.type & 0x10) != 0;
            sample.loopStart = from.loopStartBytes;
            sample.loopLength = from.loopLengthBytes;
            sample.volume = static_cast<std::uint8_t>(from.volume);
            sample.finetune = static_cast<std::int8_t>(from.finetune);
            sample.panning = static_cast<std::uint8_t>(from.panning);
            sample.relativeNote = static_cast<std::int8_t>(from.relativeNote);
        }
    }
    return true;
}

}  // namespace xm
