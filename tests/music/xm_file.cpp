#include "xm_file.h"

#include <algorithm>
#include <cstring>

namespace xm {
namespace {

constexpr std::uint32_t HeaderSize = 276;
constexpr std::uint32_t InstrumentHeaderSize = 263;
constexpr std::uint32_t SampleHeaderSize = 40;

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
    void Text(const std::string& text, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? text[i] : 0);
    }
    void Zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    std::size_t Size() const { return bytes.size(); }
    std::vector<std::uint8_t> bytes;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data(data) {}
    bool Has(std::size_t count) const { return position + count <= data.size(); }
    std::uint8_t U8() { return Has(1) ? data[position++] : (failed = true, 0); }
    std::uint16_t U16() {
        const std::uint16_t low = U8();
        return low | (U8() << 8);
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | (static_cast<std::uint32_t>(U16()) << 16);
    }
    void Skip(std::size_t count) {
        if (!Has(count)) failed = true;
        position = std::min(position + count, data.size());
    }
    void Seek(std::size_t to) {
        if (to > data.size()) failed = true;
        position = std::min(to, data.size());
    }
    std::size_t position = 0;
    bool failed = false;

private:
    std::span<const std::uint8_t> data;
};

void WritePattern(ByteWriter& out, const Pattern& pattern, int channels) {
    ByteWriter packed;
    for (const Cell& cell : pattern.cells) {
        // Packed form: a flag byte says which of the five fields follow.
        const std::uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect,
                                        cell.param};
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
    out.U8(instrument.volumeEnvelope.empty() ? 0 : 1);
    out.U8(0);
    out.Zeros(4);  // auto-vibrato
    out.U16(instrument.fadeout);
    out.Zeros(InstrumentHeaderSize - (out.Size() - start));

    for (const Sample& sample : instrument.samples) {
        const std::uint32_t unit = sample.wide ? 2 : 1;
        out.U32(static_cast<std::uint32_t>(sample.data.size()) * unit);
        out.U32(sample.loopStart * unit);
        out.U32(sample.loopLength * unit);
        out.U8(sample.volume);
        out.U8(static_cast<std::uint8_t>(sample.finetune));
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
    for (int i = 0; i < 256; ++i) {
        out.U8(i < static_cast<int>(module.orders.size()) ? module.orders[i] : 0);
    }
    for (const Pattern& pattern : module.patterns) WritePattern(out, pattern, module.channels);
    for (const Instrument& instrument : module.instruments) WriteInstrument(out, instrument);
    return out.bytes;
}

bool Read(std::span<const std::uint8_t> bytes, Module& module) {
    module = Module{};
    ByteReader in(bytes);
    if (bytes.size() < 60 || std::memcmp(bytes.data(), "Extended Module: ", 17) != 0) return false;
    for (int i = 0; i < 20; ++i) {
        const char c = static_cast<char>(bytes[17 + i]);
        if (c != 0) module.name.push_back(c);
    }
    in.Seek(60);
    const std::uint32_t headerSize = in.U32();
    const int songLength = in.U16();
    module.restart = in.U16();
    module.channels = in.U16();
    const int patternCount = in.U16();
    const int instrumentCount = in.U16();
    module.linearFrequencies = (in.U16() & 1) != 0;
    module.speed = in.U16();
    module.bpm = in.U16();
    if (songLength > 256 || module.channels < 1 || module.channels > 32) return false;
    for (int i = 0; i < songLength; ++i) module.orders.push_back(bytes[80 + i]);
    in.Seek(60 + headerSize);

    for (int p = 0; p < patternCount && !in.failed; ++p) {
        const std::size_t start = in.position;
        const std::uint32_t patternHeaderSize = in.U32();
        in.U8();
        const int rows = in.U16();
        const std::uint16_t packedSize = in.U16();
        in.Seek(start + patternHeaderSize);
        const std::size_t end = in.position + packedSize;
        module.AddPattern(rows);
        Pattern& pattern = module.patterns.back();
        if (packedSize == 0) continue;  // an empty pattern is stored with no data
        for (Cell& cell : pattern.cells) {
            std::uint8_t* fields[5] = {&cell.note, &cell.instrument, &cell.volume, &cell.effect,
                                       &cell.param};
            const std::uint8_t first = in.U8();
            if (first & 0x80) {
                for (int i = 0; i < 5; ++i) {
                    if (first & (1 << i)) *fields[i] = in.U8();
                }
            } else {
                cell.note = first;
                for (int i = 1; i < 5; ++i) *fields[i] = in.U8();
            }
        }
        if (in.position != end) return false;
    }

    for (int i = 0; i < instrumentCount && !in.failed; ++i) {
        const std::size_t start = in.position;
        const std::uint32_t size = in.U32();
        Instrument instrument;
        for (int c = 0; c < 22; ++c) {
            const char ch = static_cast<char>(in.U8());
            if (ch != 0) instrument.name.push_back(ch);
        }
        in.U8();
        const int sampleCount = in.U16();
        std::vector<std::uint32_t> lengths;
        if (sampleCount > 0) {
            const std::uint32_t sampleHeaderSize = in.U32();
            in.Skip(96);
            std::pair<std::uint16_t, std::uint16_t> points[12];
            for (auto& point : points) {
                point.first = in.U16();
                point.second = in.U16();
            }
            in.Skip(48);
            const int volumePoints = in.U8();
            in.U8();
            in.Skip(6);
            const std::uint8_t volumeType = in.U8();
            in.U8();
            in.Skip(4);
            instrument.fadeout = in.U16();
            if (volumeType & 1) {
                instrument.volumeEnvelope.assign(points, points + std::min(volumePoints, 12));
            }
            in.Seek(start + size);
            for (int s = 0; s < sampleCount; ++s) {
                const std::size_t sampleStart = in.position;
                Sample sample;
                lengths.push_back(in.U32());
                sample.loopStart = in.U32();
                sample.loopLength = in.U32();
                sample.volume = in.U8();
                sample.finetune = static_cast<std::int8_t>(in.U8());
                const std::uint8_t type = in.U8();
                sample.wide = (type & 0x10) != 0;
                sample.panning = in.U8();
                sample.relativeNote = static_cast<std::int8_t>(in.U8());
                in.Seek(sampleStart + sampleHeaderSize);
                instrument.samples.push_back(sample);
            }
            for (std::uint32_t length : lengths) in.Skip(length);
        } else {
            in.Seek(start + size);
        }
        module.instruments.push_back(std::move(instrument));
    }
    return !in.failed;
}

}  // namespace xm
