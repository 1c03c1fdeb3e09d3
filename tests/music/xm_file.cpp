/*
 * Converts a Module to the bytes of an XM file and reads one back. Write appends, little-endian
 * through ByteWriter, the header, a 256-entry order table, every pattern in packed form, then
 * every instrument with its sample headers and delta-coded sample data, in file order. Read copies
 * fields from the layout parsed by xm_test::ReadModule into a fresh Module after checking
 * identification text, song length and channel count. AddPattern sizes cells from the module's
 * current channel count, so channels must be set before any pattern is added.
 */
#include "xm_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "xm_reader.h"

namespace xm {
namespace {

// A fixed-width text field as stored, without its zero padding.
std::string WithoutZeros(const std::string& stored) {
    // Drops every zero byte, not only the padding at the end: a name stored as A, B, zero, C, zero
    // becomes ABC.
    std::string text;
    for (char c : stored) {
        if (c != 0) text.push_back(c);
    }
    return text;
}

constexpr std::uint32_t HeaderSize = 276;
constexpr std::uint32_t InstrumentHeaderSize = 263;
constexpr std::uint32_t SampleHeaderSize = 40;

// Appends values least significant byte first: U16(0x0104) writes 04 then 01, and U32 writes its
// low half before its high half.
class ByteWriter {
public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Cuts text longer than width and pads shorter text with zero bytes, so the field is always
    // width bytes.
    void Text(const std::string& text, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? text[i] : 0);
    }
    void Zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    std::size_t Size() const { return bytes.size(); }
    std::vector<std::uint8_t> bytes;
};

void WritePattern(ByteWriter& out, const Pattern& pattern, int channels) {
    ByteWriter packed;
    for (const Cell& cell : pattern.cells) {
        // Packed form: a flag byte says which of the five fields follow.
        const std::uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect,
                                        cell.param};
        // Bit 7 marks the packed form; bit i is set for each nonzero field i, and only those
        // fields follow. An empty cell is the single byte 0x80; note 49 with instrument 1 is 0x83,
        // 49, 1.
        std::uint8_t flags = 0x80;
        for (int i = 0; i < 5; ++i) {
            if (fields[i] != 0) flags |= 1 << i;
        }
        packed.U8(flags);
        for (int i = 0; i < 5; ++i) {
            if (fields[i] != 0) packed.U8(fields[i]);
        }
    }
    out.U32(9);
    out.U8(0);
    out.U16(pattern.rows);
    out.U16(static_cast<std::uint16_t>(packed.Size()));
    out.bytes.insert(out.bytes.end(), packed.bytes.begin(), packed.bytes.end());
    (void)channels;
}

void WriteInstrument(ByteWriter& out, const Instrument& instrument) {
    const std::size_t start = out.Size();
    // An instrument without samples gets the short 29-byte header and stops after its sample
    // count.
    out.U32(instrument.samples.empty() ? 29 : InstrumentHeaderSize);
    out.Text(instrument.name, 22);
    out.U8(0);
    out.U16(static_cast<std::uint16_t>(instrument.samples.size()));
    if (instrument.samples.empty()) return;

    out.U32(SampleHeaderSize);
    out.Zeros(96);  // every key plays the first sample
    for (std::size_t i = 0; i < 12; ++i) {
        const auto point = i < instrument.volumeEnvelope.size()
                               ? instrument.volumeEnvelope[i]
                               : std::pair<std::uint16_t, std::uint16_t>{};
        out.U16(point.first);
        out.U16(point.second);
    }
    out.Zeros(48);  // panning envelope
    out.U8(static_cast<std::uint8_t>(instrument.volumeEnvelope.size()));
    out.U8(0);
    out.Zeros(6);  // sustain and loop points
    // The envelope is switched on only when it has points, and Read keeps points only when this
    // bit is set.
    out.U8(instrument.volumeEnvelope.empty() ? 0 : 1);
    out.U8(0);
    out.Zeros(4);  // auto-vibrato
    out.U16(instrument.fadeout);
    // Pads the header to 263 bytes: the fields above take 241, so 22 zeros follow.
    out.Zeros(InstrumentHeaderSize - (out.Size() - start));

    for (const Sample& sample : instrument.samples) {
        // Lengths and loop points are stored in bytes: 64 wide frames give 128.
        const std::uint32_t unit = sample.wide ? 2 : 1;
        out.U32(static_cast<std::uint32_t>(sample.data.size()) * unit);
        out.U32(sample.loopStart * unit);
        out.U32(sample.loopLength * unit);
        out.U8(sample.volume);
        out.U8(static_cast<std::uint8_t>(sample.finetune));
        // Bit 0 turns the loop on whenever it has a length; 0x10 marks 16-bit data, which Read
        // checks.
        out.U8((sample.loopLength > 0 ? 1 : 0) | (sample.wide ? 0x10 : 0));
        out.U8(sample.panning);
        out.U8(static_cast<std::uint8_t>(sample.relativeNote));
        out.U8(0);
        out.Text("", 22);
    }
    for (const Sample& sample : instrument.samples) {
        // Sample data is stored as differences between neighbours.
        std::int16_t previous = 0;
        for (std::int16_t value : sample.data) {
            // Each value is stored as its difference from the one before, wrapped to the stored
            // width: 10, 15, 12 become 10, 5 and 0xFD, or 0xFFFD for wide samples.
            const auto delta = static_cast<std::uint16_t>(value - previous);
            if (sample.wide) {
                out.U16(delta);
            } else {
                out.U8(static_cast<std::uint8_t>(delta));
            }
            previous = value;
        }
    }
}

}  // namespace

// Makes rows × channels empty cells using the current channel count and returns the new pattern's
// index, 0 for the first.
int Module::AddPattern(int rows) {
    Pattern pattern;
    pattern.rows = rows;
    pattern.cells.resize(static_cast<std::size_t>(rows) * channels);
    patterns.push_back(std::move(pattern));
    return static_cast<int>(patterns.size()) - 1;
}

std::vector<std::uint8_t> Write(const Module& module) {
    ByteWriter out;
    out.Text("Extended Module: ", 17);
    out.Text(module.name, 20);
    out.U8(0x1A);
    out.Text("FastTracker v2.00   ", 20);
    out.U16(0x0104);
    out.U32(HeaderSize);
    out.U16(static_cast<std::uint16_t>(module.orders.size()));
    out.U16(static_cast<std::uint16_t>(module.restart));
    out.U16(static_cast<std::uint16_t>(module.channels));
    out.U16(static_cast<std::uint16_t>(module.patterns.size()));
    out.U16(static_cast<std::uint16_t>(module.instruments.size()));
    out.U16(module.linearFrequencies ? 1 : 0);
    out.U16(static_cast<std::uint16_t>(module.speed));
    out.U16(static_cast<std::uint16_t>(module.bpm));
    // The order table is always 256 bytes; unused entries are zero.
    for (int i = 0; i < 256; ++i) {
        out.U8(i < static_cast<int>(module.orders.size()) ? module.orders[i] : 0);
    }
    for (const Pattern& pattern : module.patterns) WritePattern(out, pattern, module.channels);
    for (const Instrument& instrument : module.instruments) WriteInstrument(out, instrument);
    return out.bytes;
}

bool Read(std::span<const std::uint8_t> bytes, Module& module) {
    // Clears the module first, so a false return leaves it empty.
    module = Module{};
    xm_test::Module layout;
    // A runtime_error from the reader means the bytes could not be parsed and gives false.
    try {
        layout = xm_test::ReadModule(bytes);
    } catch (const std::runtime_error&) {
        return false;
    }
    if (layout.idText != "Extended Module: ") return false;
    // Song lengths over 256 or channel counts outside 1 to 32 are refused.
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
        // Channels were set above, so each pattern gets the stored row count times the module's
        // channels.
        Pattern& pattern = module.patterns[module.AddPattern(stored.rows)];
        for (int row = 0; row < stored.rows; ++row) {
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
        // Envelope points are kept only when bit 0 of the volume type is set, and at most 12 of
        // them, as many as Write stores.
        if (stored.volumeType & 1) {
            const int points = std::min(stored.volumePointCount, 12);
            for (int p = 0; p < points; ++p) {
                instrument.volumeEnvelope.emplace_back(
                    static_cast<std::uint16_t>(stored.volumePoints[p].first),
                    static_cast<std::uint16_t>(stored.volumePoints[p].second));
            }
        }
        for (const xm_test::Sample& from : stored.samples) {
            Sample& sample = instrument.samples.emplace_back();
            sample.wide = (from.type & 0x10) != 0;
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
