#include "video_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/png_writer.h"
#include "wav_writer.h"

namespace {
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
}  // namespace

bool CheckWritableFile(const std::string& path, std::string* error) {
    const bool existed = std::filesystem::exists(path);
    std::FILE* probe = std::fopen(path.c_str(), "ab");
    if (!probe) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(probe);
    if (!existed) std::remove(path.c_str());
    return true;
}

bool EnsureWritableDirectory(const std::string& dir, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(dir, code);
    if (code || access(dir.c_str(), W_OK) != 0) {
        *error = "cannot write to folder " + dir + (code ? ": " + code.message() : "");
        return false;
    }
    return true;
}

FfmpegVideoSink::FfmpegVideoSink(std::string path, int width, int height, int fps)
    : path(std::move(path)), width(width), height(height), fps(fps) {
    videoPath = this->path + ".video.mkv";
    audioPath = this->path + ".audio.wav";
}

FfmpegVideoSink::~FfmpegVideoSink() {
    if (pipe) pclose(pipe);
    std::remove(videoPath.c_str());
    std::remove(audioPath.c_str());
}

bool FfmpegVideoSink::Start(std::string* error) {
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgba -s " +
        std::to_string(width) + "x" + std::to_string(height) + " -r " + std::to_string(fps) +
        " -i - -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p " + Quoted(videoPath);
    pipe = popen(command.c_str(), "w");
    if (!pipe) {
        *error = "cannot start ffmpeg";
        return false;
    }
    return true;
}

bool FfmpegVideoSink::AddFrame(const std::vector<std::uint8_t>& rgba) {
    return pipe && std::fwrite(rgba.data(), 1, rgba.size(), pipe) == rgba.size();
}

bool FfmpegVideoSink::Finish(const std::vector<std::int16_t>& pcm, int sampleRate) {
    const int status = pclose(pipe);
    pipe = nullptr;
    if (status != 0 || !WriteWav(audioPath, pcm, sampleRate)) return false;
    const std::string mux = "ffmpeg -hide_banner -loglevel error -y -i " + Quoted(videoPath) +
                            " -i " + Quoted(audioPath) +
                            " -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k -movflags +faststart " +
                            Quoted(path);
    return std::system(mux.c_str()) == 0;
}

PngVideoSink::PngVideoSink(std::string dir, int width, int height)
    : dir(std::move(dir)), width(width), height(height) {}

bool PngVideoSink::AddFrame(const std::vector<std::uint8_t>& rgba) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", index++);
    return WritePng(dir + name, width, height, rgba);
}

bool PngVideoSink::Finish(const std::vector<std::int16_t>& pcm, int sampleRate) {
    return WriteWav(dir + "/soundtrack.wav", pcm, sampleRate);
}
