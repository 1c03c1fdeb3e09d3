// The XM writer the soundtrack generator and the music tests share, read back
// by the tests' own reader: the fields either user sets, the header of an
// instrument without samples, 8-bit and 16-bit sample data and the one-byte
// trim of an empty volume.
#include "xm_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "xm_reader.h"

namespace {

// Three channels, patterns of 5 and 7 rows, and three instruments: one without samples, one with a
// looping 8-bit sample and one with a 16-bit sample and a three-point envelope with a sustain
// point.
xm::Module Sampler() {
    xm::Module module;
    module.name = "sampler";
    module.trackerName = "Tessel tests";
    module.channels = 3;
    module.speed = 4;
    module.bpm = 150;
    module.linearFrequencies = true;
    module.restart = 1;
    const int shortPattern = module.AddPattern(5);
    const int longPattern = module.AddPattern(7);
    module.orders = {static_cast<std::uint8_t>(shortPattern),
                     static_cast<std::uint8_t>(longPattern)};
    // Note 49 on instrument 2 at volume column 0x30, with ED2.
    module.At(shortPattern, 4, 2) = {49, 2, 0x30, xm::Extended, 0xD2};
    module.At(longPattern, 6, 0) = {xm::KeyOff, 0, 0, 0, 0};

    xm::Instrument& silent = module.instruments.emplace_back();
    silent.name = "silent";

    xm::Instrument& narrow = module.instruments.emplace_back();
    xm::Sample& bytes = narrow.samples.emplace_back();
    bytes.frames = {10, -5, 100, -128};
    bytes.loopStart = 1;
    bytes.loopLength = 2;

    xm::Instrument& wide = module.instruments.emplace_back();
    wide.volumeEnvelope = {{0, 64}, {8, 32}, {30, 0}};
    wide.volumeSustainPoint = 1;
    wide.vibratoDepth = 3;
    xm::Sample& words = wide.samples.emplace_back();
    words.sixteenBit = true;
    words.name = "words";
    words.frames = {1000, -32768, 32767, 0};
    words.relativeNote = -12;
    words.finetune = -16;
    return module;
}

TEST(XmWriter, ReadsBackAsWritten) {
    const auto bytes = xm::Write(Sampler());
    const xm_test::Module read = xm_test::ReadModule(bytes);
    // Equal sizes show that the reader consumed every written byte, no more and no fewer.
    EXPECT_EQ(read.bytesRead, bytes.size());

    // Both name fields are 20 bytes padded with zeros: 7 + 13 and 12 + 8.
    EXPECT_EQ(read.moduleName, std::string("sampler") + std::string(13, '\0'));
    EXPECT_EQ(read.trackerName, std::string("Tessel tests") + std::string(8, '\0'));
    EXPECT_EQ(read.channels, 3);
    EXPECT_EQ(read.defaultTempo, 4);
    EXPECT_EQ(read.defaultBpm, 150);
    // Bit 0 comes from linearFrequencies.
    EXPECT_EQ(read.flags, 1);
    EXPECT_EQ(read.restartPosition, 1);
    EXPECT_EQ(read.songLength, 2);

    ASSERT_EQ(read.patterns.size(), 2u);
    EXPECT_EQ(read.patterns[0].rows, 5);
    EXPECT_EQ(read.patterns[1].rows, 7);
    const xm_test::Cell& delayed = read.patterns[0].cells[4][2];
    EXPECT_EQ(delayed.note, 49);
    EXPECT_EQ(delayed.instrument, 2);
    EXPECT_EQ(delayed.volume, 0x30);
    EXPECT_EQ(delayed.effect, xm::Extended);
    EXPECT_EQ(delayed.param, 0xD2);
    EXPECT_EQ(read.patterns[1].cells[6][0].note, xm::KeyOff);

    ASSERT_EQ(read.instruments.size(), 3u);
    // A header of 29 bytes when there are no samples, against 263 when there are.
    EXPECT_EQ(read.instruments[0].headerSize, 29u);
    EXPECT_EQ(read.instruments[0].sampleCount, 0);

    const xm_test::Sample& narrow = read.instruments[1].samples.at(0);
    EXPECT_EQ(read.instruments[1].headerSize, 263u);
    // A non-zero loopLength of 2 makes type 1.
    EXPECT_EQ(narrow.type, 0x01);  // 8-bit, forward loop
    EXPECT_EQ(narrow.lengthBytes, 4u);
    EXPECT_EQ(narrow.loopStartBytes, 1u);
    EXPECT_EQ(narrow.loopLengthBytes, 2u);

    const xm_test::Instrument& wide = read.instruments[2];
    EXPECT_EQ(wide.volumePointCount, 3);
    EXPECT_EQ(wide.volumePoints[1], std::make_pair(8, 32));
    EXPECT_EQ(wide.volumeType, 3);  // on, with a sustain point
    const xm_test::Sample& words = wide.samples.at(0);
    EXPECT_EQ(words.type, 0x10);  // 16-bit, no loop
    // Four frames of two bytes each.
    EXPECT_EQ(words.lengthBytes, 8u);
    EXPECT_EQ(words.relativeNote, -12);
    EXPECT_EQ(words.finetune, -16);
    EXPECT_EQ(words.frames, (std::vector<std::int16_t>{1000, -32768, 32767, 0}));
}

// The reader skips 8-bit data: its deltas are checked where they lie, at the
// end of the narrow instrument, before the wide one.
TEST(XmWriter, EightBitSamplesAreByteDeltas) {
    // The file without the wide instrument ends exactly where the narrow sample's data ends, so
    // its size marks the last four bytes of that data.
    const xm::Module module = Sampler();
    const auto bytes = xm::Write(module);
    xm::Module withoutWide = module;
    withoutWide.instruments.pop_back();
    const auto end = xm::Write(withoutWide).size();
    const std::vector<std::uint8_t> deltas(bytes.begin() + end - 4, bytes.begin() + end);
    // Each byte is the difference from the previous frame, taken mod 256: 10, -5 - 10 = -15
    // (0xF1), 105, and -128 - 100 = -228, which wraps to 28 (0x1C).
    EXPECT_EQ(deltas, (std::vector<std::uint8_t>{10, 0xF1, 105, 0x1C}));
}

TEST(XmWriter, StoredEmptyVolumeAddsOneByteAndReadsAsNothing) {
    xm::Module module = Sampler();
    const auto plain = xm::Write(module);
    // Pattern 1, row 3, channel 1 gets a zero volume byte written that the packed cell would
    // otherwise leave out.
    module.At(1, 3, 1).storeEmptyVolume = true;
    const auto trimmed = xm::Write(module);
    EXPECT_EQ(trimmed.size(), plain.size() + 1);
    const xm_test::Module read = xm_test::ReadModule(trimmed);
    EXPECT_EQ(read.bytesRead, trimmed.size());
    EXPECT_EQ(read.patterns[1].cells[3][1].volume, 0);
}

}  // namespace
