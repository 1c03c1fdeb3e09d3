// The embedded soundtrack's shape: every header field, the order list, the
// patterns and instruments, the break that shortens the first pattern and
// the jump that loops the song.
#include <gtest/gtest.h>

#include <string>

#include "assets/embedded_assets.h"
#include "xm_reader.h"

namespace {

using xm_test::Module;

const Module& Soundtrack() {
    static const Module module = xm_test::ReadModule(EmbeddedSoundtrack());
    return module;
}

TEST(SoundtrackShape, FileIsExactly206497BytesAndFullyParsed) {
    EXPECT_EQ(EmbeddedSoundtrack().size(), 206497u);
    EXPECT_EQ(Soundtrack().bytesRead, EmbeddedSoundtrack().size());
}

TEST(SoundtrackShape, HeaderFields) {
    const Module& m = Soundtrack();
    EXPECT_EQ(m.idText, "Extended Module: ");
    EXPECT_EQ(m.moduleName, std::string(20, '\0'));
    EXPECT_EQ(m.marker, 0x1A);
    EXPECT_EQ(m.trackerName, "FastTracker v2.00   ");
    EXPECT_EQ(m.version, 0x0104);
    EXPECT_EQ(m.headerSize, 276u);
    EXPECT_EQ(m.songLength, 30);
    EXPECT_EQ(m.restartPosition, 0);
    EXPECT_EQ(m.channels, 4);
    EXPECT_EQ(m.patternCount, 30);
    EXPECT_EQ(m.instrumentCount, 13);
    EXPECT_EQ(m.flags, 0);  // Amiga frequency table
    EXPECT_EQ(m.defaultTempo, 6);
    EXPECT_EQ(m.defaultBpm, 125);
}

TEST(SoundtrackShape, OrderListPlaysEveryPatternOnceInOrder) {
    const Module& m = Soundtrack();
    for (int i = 0; i < 256; ++i) EXPECT_EQ(m.orderTable[i], i < 30 ? i : 0) << "order " << i;
}

TEST(SoundtrackShape, ThirtyPatternsOfSixtyFourRows) {
    for (const auto& p : Soundtrack().patterns) {
        EXPECT_EQ(p.headerLength, 9u);
        EXPECT_EQ(p.packingType, 0);
        EXPECT_EQ(p.rows, 64);
    }
}

TEST(SoundtrackShape, ThirteenInstrumentsWithOneSixteenBitSampleEach) {
    for (const auto& instrument : Soundtrack().instruments) {
        EXPECT_EQ(instrument.headerSize, 263u);
        ASSERT_EQ(instrument.sampleCount, 1);
        EXPECT_EQ(instrument.sampleHeaderSize, 40u);
        const auto& sample = instrument.samples[0];
        EXPECT_EQ(sample.type & 0x10, 0x10) << "16-bit";
        EXPECT_EQ(sample.lengthBytes % 2, 0u);
        EXPECT_GT(sample.lengthBytes, 0u);
        EXPECT_LE(sample.loopStartBytes + sample.loopLengthBytes, sample.lengthBytes);
    }
}

// The show's clock assumes speed 6 and 125 BPM throughout, so nothing may
// change the tempo, delay or repeat rows; the only flow effects are the
// break after the first pattern's fourth row and the final jump to order 1.
TEST(SoundtrackShape, OnlyTheBreakAndTheJumpChangeTheFlow) {
    const Module& m = Soundtrack();
    int breaks = 0;
    int jumps = 0;
    for (int p = 0; p < 30; ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                const auto& c = m.patterns[p].cells[row][ch];
                const bool isBreak = c.effect == 0x0D;
                const bool isJump = c.effect == 0x0B;
                if (isBreak) {
                    ++breaks;
                    EXPECT_TRUE(p == 0 && row == 3) << "break at pattern " << p << " row " << row;
                    EXPECT_EQ(c.param, 0);
                }
                if (isJump) {
                    ++jumps;
                    EXPECT_TRUE(p == 29 && row == 63) << "jump at pattern " << p << " row " << row;
                    EXPECT_EQ(c.param, 1) << "jump target order";
                }
                EXPECT_NE(c.effect, 0x0F) << "tempo change at pattern " << p << " row " << row;
                const bool rowTiming =
                    c.effect == 0x0E && ((c.param >> 4) == 0x6 || (c.param >> 4) == 0xE);
                EXPECT_FALSE(rowTiming)
                    << "pattern loop or delay at pattern " << p << " row " << row;
            }
        }
    }
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(jumps, 1);
}

}  // namespace
