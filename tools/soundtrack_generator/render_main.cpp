// soundtrack_render MODULE OUTPUT_DIR [CHANNEL]: plays a module through
// libxmp at 44.1 kHz the way the show hears it, and writes what is needed to
// judge the mix by eye: soundtrack.wav, levels.ppm (a per-100 ms level plot)
// and levels.txt (peak and RMS per show section, the longest quiet gap).
// With CHANNEL (1-4) only that channel is heard, to study one voice.
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Player output rate; the WAV header, the window and block sizes and the plot's time axis all
// derive from it.
constexpr int kRate = 44100;
// Fixed render length whatever the module's own length: 140 s * 44100 = 6,174,000 stereo frames.
constexpr double kSeconds = 140.0;

// A span in seconds, used both for the plot's red start markers and for the per-section report.
struct Section {
    const char* name;
    double from, to;
};
// Pattern k >= 1 starts at 0.48 + 7.68 (k - 1) s.
constexpr Section kSections[] = {
    {"emblem (patterns 1-3)", 0.48, 23.52},
    {"cube (4-6)", 23.52, 46.56},
    {"sea (7-9)", 46.56, 69.60},
    {"creature (10-12)", 69.60, 92.64},
    {"breakdown (13)", 92.64, 100.32},
    {"closing (14-18)", 100.32, 138.72},
};

// Writes a 44-byte PCM header for 16-bit stereo: block align 4 and byte rate 44100 * 4 because
// each frame is two 2-byte samples; the RIFF size is 36 plus the data bytes.
void PutWavHeader(std::ofstream& out, std::uint32_t frames) {
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + frames * 4);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(frames * 4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s MODULE OUTPUT_DIR [CHANNEL]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<char> module((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, module.data(), static_cast<long>(module.size())) !=
            0 ||
        xmp_start_player(context, kRate, 0) != 0) {
        std::fprintf(stderr, "libxmp cannot play %s\n", argv[1]);
        return 1;
    }
    if (argc == 4) {
        // CHANNEL is 1-based; every other channel is muted. A value outside 1-4 matches no
        // channel, so all four are muted.
        const int solo = std::atoi(argv[3]) - 1;
        for (int channel = 0; channel < 4; ++channel)
            xmp_channel_mute(context, channel, channel != solo);
    }
    const auto frames = static_cast<std::size_t>(kSeconds * kRate);
    std::vector<std::int16_t> samples(frames * 2);
    // The size is given in bytes (two per int16); one call fills the whole 140 s of interleaved
    // left/right samples.
    xmp_play_buffer(context, samples.data(), static_cast<int>(samples.size() * 2), 0);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);

    const std::string dir = argv[2];
    std::ofstream wav(dir + "/soundtrack.wav", std::ios::binary);
    PutWavHeader(wav, static_cast<std::uint32_t>(frames));
    wav.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * 2));

    // Levels per 100 ms, in dB below full scale.
    constexpr int kWindow = kRate / 10;
    // Each window is 4410 frames, 8820 interleaved samples; 6,174,000 / 4410 = 1400 windows, so
    // the plot is 1400 pixels wide.
    const int windows = static_cast<int>(frames / kWindow);
    std::vector<double> rmsDb(windows), peakDb(windows);
    for (int w = 0; w < windows; ++w) {
        double sum = 0.0;
        int peak = 0;
        for (int i = w * kWindow * 2; i < (w + 1) * kWindow * 2; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        // Both channels are pooled; the floor of 1 keeps silence at about -90.3 dB instead of
        // taking the log of zero.
        rmsDb[w] = 20.0 * std::log10(std::max(std::sqrt(sum / (kWindow * 2)), 1.0) / 32768.0);
        peakDb[w] = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    }
    // The plot: one column per window, 0 dB at the top, -60 dB at the
    // bottom; grey bars = RMS, white dots = peak, red lines = section starts.
    const int width = windows, height = 240;
    std::vector<std::uint8_t> image(static_cast<std::size_t>(width) * height * 3, 0);
    auto put = [&](int x, int y, int r, int g, int b) {
        if (x < 0 || x >= width || y < 0 || y >= height) return;
        auto* p = &image[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
    };
    for (int db = 0; db <= 60; db += 10) {
        // Grid line every 10 dB: db * 240 / 60 places -10 dB at row 40.
        for (int x = 0; x < width; ++x) put(x, db * height / 60, 40, 40, 60);
    }
    for (int w = 0; w < windows; ++w) {
        // Four rows per dB, so an RMS of -15 dB starts the bar at row 60; anything below -60 dB
        // lands past the bottom and put drops it.
        const int top = static_cast<int>(-rmsDb[w] * height / 60.0);
        for (int y = std::max(top, 0); y < height; ++y) put(w, y, 150, 150, 150);
        put(w, static_cast<int>(-peakDb[w] * height / 60.0), 255, 255, 255);
    }
    for (const Section& s : kSections) {
        // Seconds times 10 gives the window column: 23.52 s marks column 235.
        for (int y = 0; y < height; ++y) put(static_cast<int>(s.from * 10), y, 200, 40, 40);
    }
    std::ofstream ppm(dir + "/levels.ppm", std::ios::binary);
    ppm << "P6\n" << width << " " << height << "\n255\n";
    ppm.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));

    std::ofstream report(dir + "/levels.txt");
    int overallPeak = 0;
    for (const Section& s : kSections) {
        // Frame indices are doubled to address the interleaved stereo samples.
        const auto from = static_cast<std::size_t>(s.from * kRate) * 2;
        const auto to = static_cast<std::size_t>(s.to * kRate) * 2;
        double sum = 0.0;
        int peak = 0;
        for (std::size_t i = from; i < to; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        overallPeak = std::max(overallPeak, peak);
        char line[160];
        std::snprintf(line, sizeof line, "%-24s peak %6d (%6.2f dBFS)  RMS %6.2f dBFS\n", s.name,
                      peak, 20.0 * std::log10(peak / 32768.0),
                      20.0 * std::log10(std::sqrt(sum / static_cast<double>(to - from)) / 32768.0));
        report << line;
    }
    // Longest run of near silence (below -60 dBFS peak in 10 ms blocks) before 133 s.
    constexpr int kBlock = kRate / 100;
    int longest = 0, run = 0;
    // 13300 blocks of 441 frames (10 ms) cover the first 133 s.
    for (int b = 0; b < 13300; ++b) {
        int peak = 0;
        for (int i = b * kBlock * 2; i < (b + 1) * kBlock * 2; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        // A peak of 32 or less is about -60 dBFS; run counts consecutive quiet blocks and any
        // louder block resets it.
        run = peak < 33 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // Multiplying by 10 turns the block count into milliseconds.
    report << "overall peak " << overallPeak
           << " of 32767; longest quiet gap before 133 s: " << longest * 10 << " ms\n";
    std::fputs(("see " + dir + "\n").c_str(), stdout);
    return 0;
}
