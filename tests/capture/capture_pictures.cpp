/*
 * Runs the capture tool, ffmpeg and ffprobe through shell pipes and turns their output into what
 * the tests compare. RunCapture reads the tool's merged text output line by line. DecodeRgb and
 * ProbeVideoStream both go through ReadCommand, which reads binary chunks, and through Quoted,
 * which makes each path or filter chain a single shell word. SignatureOf sums up a decoded
 * RgbPicture as the share of lit pixels and their mean colour.
 */
#include "capture_pictures.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace capture_test {

namespace {

// The output of a shell command, and whether it ended well.
bool ReadCommand(const std::string& command, std::string* output) {
    // popen runs the command through the shell and gives its stdout; stderr is not captured here.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::array<char, 1 << 16> buffer{};
    // fread keeps every byte, zeros included, so a raw rgb24 frame arrives whole, which a line
    // reader built on C strings would cut at the first zero byte.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output->append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status: success means a normal exit with status 0; a nonzero exit or a
    // signal fails, even with output already appended.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'
    // and the shell sees one word.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

int RunCapture(const std::string& arguments, std::string* output) {
    // The arguments go in unquoted, so the caller's own quoting is read by the shell; 2>&1 merges
    // stderr into the captured text.
    const std::string command = std::string(TESSEL_CAPTURE_BINARY) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string said;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) said += buffer.data();
    const int status = pclose(pipe);
    if (output) *output = said;
    // *output is set even on failure; -1 covers both a failed popen and an abnormal end, so a
    // crash never reads as status 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path FreshDir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(TESSEL_TEST_OUTPUT_DIR) / name;
    // Leftovers from an earlier run are removed first, so stale files cannot satisfy a test.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

RgbPicture DecodeRgb(const std::filesystem::path& file, const std::string& filter, int width,
                     int height) {
    // The conversion to rgb24 comes last, so the caller's select or scale runs first.
    const std::string chain = filter.empty() ? "format=rgb24" : filter + ",format=rgb24";
    const std::string command = "ffmpeg -v error -i " + Quoted(file.string()) + " -vf " +
                                Quoted(chain) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 -";
    std::string bytes;
    if (!ReadCommand(command, &bytes) ||
        bytes.size() != static_cast<std::size_t>(width) * height * 3) {
        return {};
    }
    return {width, height, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

std::string ProbeVideoStream(const std::filesystem::path& file, const std::string& entries) {
    std::string lines;
    ReadCommand("ffprobe -v error -select_streams v:0 -show_entries stream=" + entries +
                    " -of default=noprint_wrappers=1 " + Quoted(file.string()),
                &lines);
    return lines;
}

Signature SignatureOf(const RgbPicture& picture) {
    Signature signature;
    std::size_t lit = 0;
    double sums[3] = {0, 0, 0};
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        const std::uint8_t* p = &picture.rgb[i];
        // A pixel counts as lit only when its brightest channel is above 24.
        if (std::max({p[0], p[1], p[2]}) <= 24) continue;
        ++lit;
        for (int c = 0; c < 3; ++c) sums[c] += p[c];
    }
    const std::size_t pixels = picture.rgb.size() / 3;
    if (pixels == 0) return signature;
    // The share is over all pixels and the mean only over lit ones: with 100 pixels and 30 lit,
    // litShare is 0.3. An empty picture returns zeros, and lit of 0 leaves the mean at zero rather
    // than dividing by it.
    signature.litShare = static_cast<double>(lit) / static_cast<double>(pixels);
    for (int c = 0; c < 3 && lit > 0; ++c) signature.mean[c] = sums[c] / static_cast<double>(lit);
    return signature;
}

}  // namespace capture_test
