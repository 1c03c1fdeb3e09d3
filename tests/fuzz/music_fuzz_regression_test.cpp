// Inputs the load-and-render fuzzer found, each cut down to what shows the
// fault, run through the fuzzer's own check (music_load_check.h).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "music_load_check.h"

namespace {

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8;
}
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = (value >> (8 * i)) & 0xFF;
}

// An XM 1.04 header (276 bytes from offset 60) announcing the given counts,
// followed by `tail` zero bytes where patterns and instruments would be.
std::vector<std::uint8_t> XmHeader(std::uint16_t patterns, std::uint16_t instruments,
                                   std::size_t tail) {
    std::vector<std::uint8_t> bytes(60 + 276 + tail, 0);
    std::memcpy(bytes.data(), "Extended Module: ", 17);
    bytes[37] = 0x1A;
    Put16(bytes, 58, 0x0104);
    Put32(bytes, 60, 276);
    Put16(bytes, 64, 1);  // song length
    Put16(bytes, 68, 4);  // channels
    Put16(bytes, 70, patterns);
    Put16(bytes, 72, instruments);
    Put16(bytes, 76, 6);
    Put16(bytes, 78, 125);
    return bytes;
}

// Headers whose size field is 0 do not move the walk of the layout check on,
// so the announced counts alone set the work: 65,535 instruments of 65,535
// samples each took 4 billion reads (tens of seconds) for a 370-byte input.
TEST(MusicFuzzRegressionTest, ZeroSizedHeadersDoNotStallTheLoad) {
    auto bytes = XmHeader(0, 0xFFFF, 33);
    const std::size_t instrument = 60 + 276;
    Put32(bytes, instrument, 0);            // instrument header size
    Put16(bytes, instrument + 27, 0xFFFF);  // samples
    Put32(bytes, instrument + 29, 0);       // sample header size

    const auto start = std::chrono::steady_clock::now();
    LoadAndRenderChecked(bytes.data(), bytes.size());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2));
}

std::vector<std::uint8_t> Case(const std::string& name) {
    std::ifstream in(std::string(TESSEL_SOURCE_DIR) + "/tests/fuzz/cases/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 218 bytes of XM of version 0 (the 1.02 layout to libxmp) whose one pattern
// runs past the end: libxmp 4.5 loaded it and its first tick read outside
// the module's buffers (SEGV). Only 1.04, whose layout is checked, loads.
TEST(MusicFuzzRegressionTest, OlderXmLayoutsAreRefusedBeforeTheReplayerSeesThem) {
    auto bytes = Case("xm102_pattern_past_end.xm");
    ASSERT_EQ(bytes.size(), 218u);
    for (std::uint16_t version : {0x0000, 0x0102, 0x0103}) {
        Put16(bytes, 58, version);
        EXPECT_FALSE(LoadAndRenderChecked(bytes.data(), bytes.size())) << "version " << version;
    }
}

// 344 bytes of XM 1.04 with no channels, patterns or instruments: libxmp
// mixes no frames for any of its ticks, and Render asked for tick after tick
// without end (on the live player's audio thread, with the device lock held).
// Such a tick now ends the song: 2 s of silence. A hang shows as the test's
// timeout.
TEST(MusicFuzzRegressionTest, ModuleWithoutChannelsRendersSilenceAndReturns) {
    const auto bytes = Case("xm_no_channels.xm");
    ASSERT_EQ(bytes.size(), 344u);
    EXPECT_TRUE(LoadAndRenderChecked(bytes.data(), bytes.size()));
}

}  // namespace
