/*
 * Serialises an xm::Module into FastTracker 2 XM bytes, with 8-bit or 16-bit samples, instruments
 * that have no samples, a module name, a choice of frequency table and patterns of any row count.
 * Write emits the song header and order table, then each pattern through PackPattern, then each
 * instrument through WriteInstrument, which puts every sample header before any sample data.
 * ByteSink collects each value little-endian; Bytes hands back its buffer, which callers move out
 * once writing is done.
 */
#include "xm_writer.h"

#include <algorithm>

namespace xm {
namespace {

// Counted from the size field: its 4 bytes, eight 16-bit fields and the 256-byte order table.
constexpr std::uint32_t HeaderSize = 276;
constexpr std::uint32_t InstrumentHeaderSize = 263;
// An instrument without samples ends its header at the sample count.
constexpr std::uint32_t SamplelessInstrumentHeaderSize = 29;
// Three 32-bit fields, six single bytes and a 22-byte name: 12 + 6 + 22 = 40.
constexpr std::uint32_t SampleHeaderSize = 40;

class ByteSink {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    // Two U16 calls, low half first, so 0x00000114 goes out as 14 01 00 00.
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // A fixed-width text field, padded with zero bytes.
    void Text(const std::string& s, std::size_t width) {
        // Longer strings are cut at width; shorter ones are padded with zero bytes.
        for (std::size_t i = 0; i < width; ++i)
            U8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void Zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void Append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Packed form: a flag byte says which of the five fields follow.
std::vector<std::uint8_t> PackPattern(const Pattern& pattern) {
    ByteSink sink;
    // Cells are row-major, so the stream runs through every channel of a row before the next row,
    // the order XM patterns are read in.
    for (const Cell& cell : pattern.cells) {
        // A zero volume byte stored on request adds exactly one byte to the file.
        const bool volume = cell.volume != 0 || cell.storeEmptyVolume;
        // Bit 7 marks the packed form, so an empty cell still costs one byte and a full one six.
        std::uint8_t flags = 0x80;
        if (cell.note) flags |= 0x01;
        if (cell.instrument) flags |= 0x02;
        if (volume) flags |= 0x04;
        if (cell.effect) flags |= 0x08;
        if (cell.param) flags |= 0x10;
        sink.U8(flags);
        if (cell.note) sink.U8(cell.note);
        if (cell.instrument) sink.U8(cell.instrument);
        if (volume) sink.U8(cell.volume);
        if (cell.effect) sink.U8(cell.effect);
        if (cell.param) sink.U8(cell.param);
    }
    return std::move(sink.Bytes());
}

void WriteSampleHeader(ByteSink& sink, const Sample& s) {
    // A 16-bit sample of 1000 frames writes a length of 2000; an 8-bit one writes its frame counts
    // as they are.
    const std::uint32_t unit = s.sixteenBit ? 2 : 1;  // bytes per frame
    sink.U32(static_cast<std::uint32_t>(s.frames.size()) * unit);
    sink.U32(s.loopStart * unit);
    sink.U32(s.loopLength * unit);
    sink.U8(s.volume);
    sink.U8(static_cast<std::uint8_t>(s.finetune));
    // Bit 4 marks 16-bit data; bit 0 sets a forward loop only when loopLength is non-zero.
    sink.U8(static_cast<std::uint8_t>((s.sixteenBit ? 0x10 : 0) | (s.loopLength ? 1 : 0)));
    sink.U8(s.panning);
    sink.U8(static_cast<std::uint8_t>(s.relativeNote));
    sink.U8(0);
    sink.Text(s.name, 22);
}

// Each frame stored as its difference from the one before.
void WriteSampleData(ByteSink& sink, const Sample& s) {
    std::int16_t previous = 0;
    for (std::int16_t frame : s.frames) {
        // Unsigned 16-bit subtraction wraps rather than overflowing: frames 100 then -200 give
        // deltas 100 and 65236.
        const auto delta = static_cast<std::uint16_t>(static_cast<std::uint16_t>(frame) -
                                                      static_cast<std::uint16_t>(previous));
        if (s.sixteenBit) {
            sink.U16(delta);
        } else {
            // Only the low byte of the delta is kept: frames 5 then -3 give 0xFFF8, stored as
            // 0xF8.
            sink.U8(static_cast<std::uint8_t>(delta));
        }
        previous = frame;
    }
}

void WriteInstrument(ByteSink& sink, const Instrument& instrument) {
    const bool sampleless = instrument.samples.empty();
    // 29 = 4 + 22 + 1 + 2 bytes, ending at the sample count, which is exactly what a sampleless
    // instrument writes before returning.
    sink.U32(sampleless ? SamplelessInstrumentHeaderSize : InstrumentHeaderSize);
    sink.Text(instrument.name, 22);
    sink.U8(0);  // type
    sink.U16(static_cast<std::uint16_t>(instrument.samples.size()));
    if (sampleless) return;

    sink.U32(SampleHeaderSize);
    sink.Zeros(96);  // every note plays sample 0
    const auto& envelope = instrument.volumeEnvelope;
    for (std::size_t i = 0; i < 12; ++i) {
        sink.U16(i < envelope.size() ? envelope[i].tick : 0);
        sink.U16(i < envelope.size() ? envelope[i].value : 0);
    }
    sink.Zeros(48);  // no panning envelope
    sink.U8(static_cast<std::uint8_t>(envelope.size()));
    sink.U8(0);
    // With no sustain the -1 becomes 0; bit 2 of the type byte stays clear, so it is ignored.
    sink.U8(static_cast<std::uint8_t>(std::max(instrument.volumeSustainPoint, 0)));
    sink.U8(0);     // volume loop start
    sink.U8(0);     // volume loop end
    sink.Zeros(3);  // panning sustain and loop
    std::uint8_t volumeType = 0;
    if (!envelope.empty()) volumeType |= 1;
    if (!envelope.empty() && instrument.volumeSustainPoint >= 0) volumeType |= 2;
    sink.U8(volumeType);
    sink.U8(0);  // panning envelope off
    sink.U8(instrument.vibratoType);
    sink.U8(instrument.vibratoSweep);
    sink.U8(instrument.vibratoDepth);
    sink.U8(instrument.vibratoRate);
    sink.U16(instrument.fadeout);
    sink.Zeros(22);  // reserved

    // All sample headers precede all sample data.
    for (const Sample& sample : instrument.samples) WriteSampleHeader(sink, sample);
    for (const Sample& sample : instrument.samples) WriteSampleData(sink, sample);
}

}  // namespace

std::vector<std::uint8_t> Write(const Module& module) {
    ByteSink sink;
    sink.Text("Extended Module: ", 17);
    sink.Text(module.name, 20);
    sink.U8(0x1A);
    sink.Text(module.trackerName, 20);
    sink.U16(0x0104);
    sink.U32(HeaderSize);
    sink.U16(static_cast<std::uint16_t>(module.orders.size()));
    sink.U16(static_cast<std::uint16_t>(module.restart));
    sink.U16(static_cast<std::uint16_t>(module.channels));
    sink.U16(static_cast<std::uint16_t>(module.patterns.size()));
    sink.U16(static_cast<std::uint16_t>(module.instruments.size()));
    sink.U16(module.linearFrequencies ? 1 : 0);  // else the Amiga frequency table
    sink.U16(static_cast<std::uint16_t>(module.speed));
    sink.U16(static_cast<std::uint16_t>(module.bpm));
    for (std::size_t i = 0; i < 256; ++i) sink.U8(i < module.orders.size() ? module.orders[i] : 0);

    for (const Pattern& pattern : module.patterns) {
        const auto packed = PackPattern(pattern);
        sink.U32(9);
        sink.U8(0);  // packing type
        // Rows come from each pattern, so patterns in one module may differ in length.
        sink.U16(static_cast<std::uint16_t>(pattern.rows));
        sink.U16(static_cast<std::uint16_t>(packed.size()));
        sink.Append(packed);
    }
    for (const Instrument& instrument : module.instruments) WriteInstrument(sink, instrument);
    return std::move(sink.Bytes());
}

}  // namespace xm
