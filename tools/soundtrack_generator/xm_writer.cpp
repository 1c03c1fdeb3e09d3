/*
 * Serialises an XmModule into FastTracker 2 XM bytes: the song header with its 256-entry order
 * table, then each pattern packed behind a nine-byte header, then each instrument's header, its
 * single 16-bit sample header and its delta-coded frames. ByteSink gathers every value
 * little-endian, and WriteXm calls PackPattern and WriteInstrument in the order the format lays
 * its sections out, moving the finished bytes out of the sink at the end.
 */
#include "xm_writer.h"

#include <algorithm>

namespace {

// Counted from the size field itself: its 4 bytes, eight 16-bit fields and the 256-byte order
// table make 276.
constexpr std::uint32_t kHeaderSize = 276;
// Spans from the instrument's size field through its 22 reserved bytes, just before the sample
// header.
constexpr std::uint32_t kInstrumentHeaderSize = 263;
// Three 32-bit fields, six single bytes and a 22-byte name: 12 + 6 + 22 = 40.
constexpr std::uint32_t kSampleHeaderSize = 40;

class ByteSink {
public:
    void U8(std::uint8_t v) { bytes_.push_back(v); }
    // Little-endian: 0x0104 goes out as 04 then 01.
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // A fixed-width text field, padded with zero bytes.
    void Text(const std::string& s, std::size_t width) {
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

std::vector<std::uint8_t> PackPattern(const XmPattern& pattern) {
    ByteSink sink;
    for (const auto& row : pattern.rows) {
        for (const XmCell& cell : row) {
            // A zero volume byte stored on request adds exactly one byte to the file.
            const bool volume = cell.volume != 0 || cell.storeEmptyVolume;
            // Bit 7 marks the packed form, so an empty cell still costs one byte and a cell with
            // all five fields costs six.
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
    }
    return std::move(sink.Bytes());
}

void WriteInstrument(ByteSink& sink, const XmInstrument& instrument) {
    sink.U32(kInstrumentHeaderSize);
    sink.Text(instrument.name, 22);
    sink.U8(0);   // type
    sink.U16(1);  // one sample
    sink.U32(kSampleHeaderSize);
    sink.Zeros(96);  // every note plays sample 0
    const auto& envelope = instrument.volumeEnvelope;
    for (std::size_t i = 0; i < 12; ++i) {
        sink.U16(i < envelope.size() ? envelope[i].tick : 0);
        sink.U16(i < envelope.size() ? envelope[i].value : 0);
    }
    sink.Zeros(48);  // no panning envelope
    sink.U8(static_cast<std::uint8_t>(envelope.size()));
    sink.U8(0);
    // With no sustain the -1 is written as 0; bit 2 of the type byte stays clear, so the point is
    // ignored.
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

    const XmSample& s = instrument.sample;
    // Length and loop fields count bytes, two per 16-bit frame: 1000 frames write 2000.
    sink.U32(static_cast<std::uint32_t>(s.frames.size() * 2));
    sink.U32(s.loopStart * 2);
    sink.U32(s.loopLength * 2);
    sink.U8(s.volume);
    sink.U8(static_cast<std::uint8_t>(s.finetune));
    sink.U8(static_cast<std::uint8_t>(0x10 | (s.loopLength ? 1 : 0)));  // 16-bit, forward loop
    sink.U8(s.panning);
    sink.U8(static_cast<std::uint8_t>(s.relativeNote));
    sink.U8(0);
    sink.Text(s.name, 22);

    std::int16_t previous = 0;
    for (std::int16_t frame : s.frames) {
        // Subtracting as unsigned 16-bit wraps rather than overflowing: frames 100 then -200 give
        // deltas 100 and 65236, and summing deltas modulo 65536 restores them.
        const auto delta = static_cast<std::uint16_t>(static_cast<std::uint16_t>(frame) -
                                                      static_cast<std::uint16_t>(previous));
        sink.U16(delta);
        previous = frame;
    }
}

}  // namespace

std::vector<std::uint8_t> WriteXm(const XmModule& module) {
    ByteSink sink;
    sink.Text("Extended Module: ", 17);
    sink.Zeros(20);  // module name
    sink.U8(0x1A);
    sink.Text(module.trackerName, 20);
    sink.U16(0x0104);
    sink.U32(kHeaderSize);
    sink.U16(static_cast<std::uint16_t>(module.orders.size()));
    sink.U16(module.restartPosition);
    sink.U16(kChannels);
    sink.U16(static_cast<std::uint16_t>(module.patterns.size()));
    sink.U16(static_cast<std::uint16_t>(module.instruments.size()));
    sink.U16(0);  // Amiga frequency table
    sink.U16(module.defaultSpeed);
    sink.U16(module.defaultBpm);
    // The order table is always 256 bytes; entries past the song's orders are zero.
    for (std::size_t i = 0; i < 256; ++i) sink.U8(i < module.orders.size() ? module.orders[i] : 0);

    for (const XmPattern& pattern : module.patterns) {
        const auto packed = PackPattern(pattern);
        // Pattern header length: 4 + 1 + 2 + 2 = 9 bytes; the following zero is the packing type.
        sink.U32(9);
        sink.U8(0);
        sink.U16(kRowsPerPattern);
        sink.U16(static_cast<std::uint16_t>(packed.size()));
        sink.Append(packed);
    }
    for (const XmInstrument& instrument : module.instruments) WriteInstrument(sink, instrument);
    return std::move(sink.Bytes());
}
