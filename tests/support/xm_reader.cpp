/*
 * Parses an XM module into the structs of xm_reader.h, reading in file order through one shared
 * Cursor: the fixed header, then each pattern, then each instrument with its sample headers and
 * data. Each reader must leave the cursor at the start of the next item. Header lengths stored in
 * the file are honoured by seeking from each block's start, and any read past the end throws
 * std::runtime_error.
 */
#include "xm_reader.h"

#include <stdexcept>

namespace xm_test {
namespace {

// Little-endian reader; at_ is the next unread offset.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t U8() {
        if (at_ >= bytes_.size()) throw std::runtime_error("module truncated");
        return bytes_[at_++];
    }
    std::uint16_t U16() {
        // The low byte is read in its own statement because the two operands of | are unsequenced;
        // bytes 0x34, 0x12 give 0x1234.
        const std::uint16_t low = U8();
        return static_cast<std::uint16_t>(low | (U8() << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | (static_cast<std::uint32_t>(U16()) << 16);
    }
    std::string Text(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(U8()));
        return s;
    }
    void Skip(std::size_t n) {
        if (at_ + n > bytes_.size()) throw std::runtime_error("module truncated");
        at_ += n;
    }
    void Seek(std::size_t to) {
        if (to > bytes_.size()) throw std::runtime_error("seek past the end");
        at_ = to;
    }
    std::size_t At() const { return at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

Pattern ReadPattern(Cursor& in, int channels) {
    Pattern p;
    const std::size_t start = in.At();
    p.headerLength = in.U32();
    p.packingType = in.U8();
    p.rows = in.U16();
    const std::size_t packedSize = in.U16();
    // headerLength counts from the pattern's first byte, so the seek skips any header bytes beyond
    // the nine read.
    in.Seek(start + p.headerLength);
    const std::size_t dataStart = in.At();
    p.cells.assign(p.rows, std::vector<Cell>(channels));
    // A packed size of zero stores no data: every cell stays all zeros.
    if (packedSize == 0) return p;
    for (auto& row : p.cells) {
        for (Cell& cell : row) {
            const int first = in.U8();
            // With the high bit set the byte is a mask of the fields that follow, so 0x83 reads
            // only note and instrument; otherwise it is the note itself and all four other fields
            // follow.
            if (first & 0x80) {
                if (first & 0x01) cell.note = in.U8();
                if (first & 0x02) cell.instrument = in.U8();
                if (first & 0x04) cell.volume = in.U8();
                if (first & 0x08) cell.effect = in.U8();
                if (first & 0x10) cell.param = in.U8();
            } else {
                cell.note = first;
                cell.instrument = in.U8();
                cell.volume = in.U8();
                cell.effect = in.U8();
                cell.param = in.U8();
            }
        }
    }
    // The bytes consumed must match the stored size exactly.
    if (in.At() - dataStart != packedSize) throw std::runtime_error("pattern data size mismatch");
    return p;
}

Instrument ReadInstrument(Cursor& in) {
    Instrument instrument;
    const std::size_t start = in.At();
    instrument.headerSize = in.U32();
    instrument.name = in.Text(22);
    in.U8();  // type
    instrument.sampleCount = in.U16();
    // Without samples the header stops after the count, so the envelope fields stay at zero.
    if (instrument.sampleCount > 0) {
        instrument.sampleHeaderSize = in.U32();
        in.Skip(96);  // sample of each note
        for (int p = 0; p < 12; ++p) {
            const int tick = in.U16();
            instrument.volumePoints.emplace_back(tick, in.U16());
        }
        in.Skip(48);  // panning envelope
        instrument.volumePointCount = in.U8();
        in.U8();     // panning points
        in.Skip(6);  // sustain and loop points of both envelopes
        instrument.volumeType = in.U8();
        in.U8();     // panning type
        in.Skip(4);  // vibrato
        instrument.fadeout = in.U16();
    }
    // Sample headers start headerSize bytes after the instrument's start and are sampleHeaderSize
    // apart, whatever the fields read add up to.
    in.Seek(start + instrument.headerSize);
    for (int s = 0; s < instrument.sampleCount; ++s) {
        const std::size_t headerStart = in.At();
        Sample sample;
        sample.lengthBytes = in.U32();
        sample.loopStartBytes = in.U32();
        sample.loopLengthBytes = in.U32();
        sample.volume = in.U8();
        sample.finetune = static_cast<std::int8_t>(in.U8());
        sample.type = in.U8();
        sample.panning = in.U8();
        sample.relativeNote = static_cast<std::int8_t>(in.U8());
        in.Seek(headerStart + instrument.sampleHeaderSize);
        instrument.samples.push_back(sample);
    }
    // All sample data follows all the headers, in sample order; anything other than 16-bit data is
    // only stepped over.
    for (Sample& sample : instrument.samples) {
        if (sample.type & 0x10) {
            std::int16_t value = 0;
            for (std::uint32_t i = 0; i < sample.lengthBytes / 2; ++i) {
                // 16-bit data is stored as deltas: each frame is the running sum, wrapping in
                // int16, so deltas 5 and -3 give frames 5 and 2.
                value = static_cast<std::int16_t>(value + static_cast<std::int16_t>(in.U16()));
                sample.frames.push_back(value);
            }
        } else {
            in.Skip(sample.lengthBytes);
        }
    }
    return instrument;
}

}  // namespace

Module ReadModule(std::span<const std::uint8_t> bytes) {
    Cursor in(bytes);
    Module m;
    m.idText = in.Text(17);
    m.moduleName = in.Text(20);
    m.marker = in.U8();
    m.trackerName = in.Text(20);
    m.version = in.U16();
    // headerSize counts from this offset, 60 after the 17, 20, 1, 20 and 2 bytes before it.
    const std::size_t headerStart = in.At();
    m.headerSize = in.U32();
    m.songLength = in.U16();
    m.restartPosition = in.U16();
    m.channels = in.U16();
    m.patternCount = in.U16();
    m.instrumentCount = in.U16();
    m.flags = in.U16();
    m.defaultTempo = in.U16();
    m.defaultBpm = in.U16();
    for (int i = 0; i < 256; ++i) m.orderTable.push_back(in.U8());
    in.Seek(headerStart + m.headerSize);
    for (int i = 0; i < m.patternCount; ++i) m.patterns.push_back(ReadPattern(in, m.channels));
    for (int i = 0; i < m.instrumentCount; ++i) m.instruments.push_back(ReadInstrument(in));
    m.bytesRead = in.At();
    return m;
}

}  // namespace xm_test
