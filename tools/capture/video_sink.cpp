/*
 * Sends captured frames to an ffmpeg process through a pipe, or to PNG files, and runs ffmpeg
 * again to mux the soundtrack or to join segments. FfmpegVideoSink needs Start before AddFrame.
 * Its Finish closes the pipe so ffmpeg sees the end of its input, waits for ffmpeg, and then, with
 * sound, writes a WAV and copies the video stream into the final MP4 beside AAC sound. The
 * temporary video and WAV files are named from the output path, and the destructor removes them.
 */
#include "video_sink.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frame_queue.h"
#include "platform/headless/frame_pixels.h"
#include "platform/headless/png_writer.h"
#include "wav_writer.h"

namespace {
// HD and 4K video is BT.709 in TV range, and players and hosts take it to be
// so where the stream says nothing: the frames are converted by that matrix
// (RGBA in full range) and the stream says it too, in the H.264 headers and
// the MP4's colour box. Every copy of the stream (the sound's muxing, the
// segments' join) says it again, so that no step drops it.
constexpr char ColourTags[] =
    " -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv";
// Converts full-range RGBA to TV-range BT.709 YUV 4:2:0. Start places it after vflip, which turns
// the bottom-up rows upright.
constexpr char ToBt709[] = "scale=in_range=pc:out_color_matrix=bt709:out_range=tv,format=yuv420p";

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
}  // namespace

bool CheckWritableFile(const std::string& path, std::string* error) {
    // Opening to append does not truncate an existing file, and a file the probe created is
    // removed again, so a passing check leaves the disk as it found it.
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
    // create_directories sets no error for a folder that already exists, so write permission is
    // checked separately with access.
    if (code || access(dir.c_str(), W_OK) != 0) {
        *error = "cannot write to folder " + dir + (code ? ": " + code.message() : "");
        return false;
    }
    return true;
}

FfmpegVideoSink::FfmpegVideoSink(std::string path, int width, int height, int fps, int crf,
                                 bool withSound)
    : path(std::move(path)),
      width(width),
      height(height),
      fps(fps),
      crf(crf),
      withSound(withSound) {
    // Without sound the encoder writes straight to path; with sound it writes a side file that
    // Finish muxes into path.
    videoPath = withSound ? this->path + ".video.mp4" : this->path;
    audioPath = this->path + ".audio.wav";
}

FfmpegVideoSink::~FfmpegVideoSink() {
    // If Finish never ran, closing the pipe ends ffmpeg's input, so the wait that follows can
    // return.
    if (pipeFd >= 0) close(pipeFd);
    if (encoder > 0) waitpid(encoder, nullptr, 0);
    if (withSound) std::remove(videoPath.c_str());
    std::remove(audioPath.c_str());
}

bool FfmpegVideoSink::Start(std::string* error) {
    // MP4 also for the video alone: its time base is the frame rate's, so the
    // segments of a span join to exactly the duration of one whole run.
    const std::string command =
        "exec ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgba -s " +
        std::to_string(width) + "x" + std::to_string(height) + " -r " + std::to_string(fps) +
        " -i - -vf vflip," + ToBt709 + " -c:v libx264 -preset veryfast -crf " +
        std::to_string(crf) + ColourTags + " -f mp4 " + Quoted(videoPath);
    int fds[2];
    // O_CLOEXEC keeps the write end out of ffmpeg; if ffmpeg held it, its own input would never
    // reach end of file.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = "cannot start ffmpeg";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    const int spawned = posix_spawn(&encoder, "/bin/sh", &actions, nullptr,
                                    const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent only writes, so it closes its copy of the read end; after the spawn only ffmpeg
    // holds it.
    close(fds[0]);
    if (spawned != 0) {
        close(fds[1]);
        encoder = -1;
        *error = "cannot start ffmpeg";
        return false;
    }
    pipeFd = fds[1];
    return true;
}

bool FfmpegVideoSink::AddFrame(const std::vector<std::uint8_t>& bottomUp) {
    std::size_t written = 0;
    // write may take only part of a frame, so the loop carries on from where it stopped. EINTR
    // retries, while a return of 0 or any other error fails the frame.
    while (pipeFd >= 0 && written < bottomUp.size()) {
        const ssize_t n = write(pipeFd, bottomUp.data() + written, bottomUp.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return pipeFd >= 0;
}

bool FfmpegVideoSink::Finish(const std::vector<std::int16_t>& pcm, int sampleRate) {
    if (pipeFd < 0 || encoder <= 0) return false;
    close(pipeFd);
    pipeFd = -1;
    int status = 0;
    rusage usage{};
    // wait4 also yields the encoder's usage. encoder is reset to -1 either way, so the destructor
    // does not wait again.
    const bool waited = wait4(encoder, &status, 0, &usage) == encoder;
    encoder = -1;
    encoderCpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                 usage.ru_stime.tv_usec * 1e-6;
    // ffmpeg must have exited normally with status 0; a signal or a non-zero exit fails the
    // capture.
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (!withSound) return true;
    if (!WriteWav(audioPath, pcm, sampleRate)) return false;
    // -c:v copy keeps the encoded video as it is, so only the sound is encoded; +faststart moves
    // the MP4's index to the front of the file.
    const std::string mux = "ffmpeg -hide_banner -loglevel error -y -i " + Quoted(videoPath) +
                            " -i " + Quoted(audioPath) + " -map 0:v -map 1:a -c:v copy" +
                            ColourTags + " -c:a aac -b:a 192k -movflags +faststart " + Quoted(path);
    return std::system(mux.c_str()) == 0;
}

bool JoinVideos(const std::vector<std::string>& parts, const std::vector<std::int16_t>& pcm,
                int sampleRate, const std::string& path, std::string* error) {
    const std::string listPath = path + ".parts.txt";
    const std::string audioPath = path + ".audio.wav";
    {
        std::FILE* list = std::fopen(listPath.c_str(), "w");
        if (!list) {
            *error = "cannot write " + listPath;
            return false;
        }
        for (const std::string& part : parts) {
            std::error_code code;
            // The concat demuxer resolves relative entries against the list's own folder, so
            // absolute paths are written, and -safe 0 lets it accept them.
            const std::string absolute = std::filesystem::absolute(part, code).string();
            std::string escaped;
            // Quotes inside a path are written as '\'', since each list entry is a single-quoted
            // string.
            for (char c : absolute) escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
            std::fprintf(list, "file '%s'\n", escaped.c_str());
        }
        std::fclose(list);
    }
    bool ok = WriteWav(audioPath, pcm, sampleRate);
    if (ok) {
        const std::string join = "ffmpeg -hide_banner -loglevel error -y -f concat -safe 0 -i " +
                                 Quoted(listPath) + " -i " + Quoted(audioPath) +
                                 " -map 0:v -map 1:a -c:v copy" + ColourTags +
                                 " -c:a aac -b:a 192k -movflags +faststart " + Quoted(path);
        ok = std::system(join.c_str()) == 0;
    }
    // The list and the WAV are removed whether or not the join worked.
    std::remove(listPath.c_str());
    std::remove(audioPath.c_str());
    if (!ok) *error = "joining the segments failed";
    return ok;
}

bool ProbeVideo(const std::string& path, VideoFacts* facts) {
    const std::string command =
        "ffprobe -v error -select_streams v:0 -show_entries "
        "stream=width,height,r_frame_rate,nb_frames "
        "-of default=noprint_wrappers=1 " +
        Quoted(path) + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    *facts = VideoFacts{};
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string entry(line);
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
        const auto equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = entry.substr(0, equals), value = entry.substr(equals + 1);
        if (key == "width") facts->width = std::atoi(value.c_str());
        if (key == "height") facts->height = std::atoi(value.c_str());
        if (key == "r_frame_rate") facts->frameRate = value;
        if (key == "nb_frames") facts->frames = std::atoll(value.c_str());
    }
    // A zero exit alone is not enough; both width and height must have been read as positive.
    return pclose(pipe) == 0 && facts->width > 0 && facts->height > 0;
}

PngVideoSink::PngVideoSink(std::string dir, int width, int height, int firstIndex)
    : dir(std::move(dir)), width(width), height(height), index(firstIndex) {}

bool PngVideoSink::AddFrame(const std::vector<std::uint8_t>& bottomUp) {
    char name[32];
    // %06d zero-pads the number: index 42 gives /frame-000042.png, and index moves on by one with
    // each call.
    std::snprintf(name, sizeof name, "/frame-%06d.png", index++);
    TopDownOpaque(bottomUp, width, height, &picture);
    return WritePng(dir + name, width, height, picture);
}

bool PngVideoSink::Finish(const std::vector<std::int16_t>& pcm, int sampleRate) {
    // The soundtrack goes beside the frames in the same folder.
    return WriteWav(dir + "/soundtrack.wav", pcm, sampleRate);
}
