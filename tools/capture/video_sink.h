#pragma once
// Where captured frames go: an H.264 stream through ffmpeg (muxed with the
// soundtrack at the end), or numbered PNG files.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class VideoSink {
public:
    virtual ~VideoSink() = default;
    // The frame as read back from GL: RGBA, bottom row first, alpha as drawn.
    virtual bool AddFrame(const std::vector<std::uint8_t>& bottomUp) = 0;
    // Adds the soundtrack and closes the output.
    virtual bool Finish(const std::vector<std::int16_t>& pcm, int sampleRate) = 0;
};

// Pipes raw RGBA frames to ffmpeg (libx264, yuv420p, BT.709 in TV range,
// tagged so) into a temporary video,
// then muxes it with the soundtrack (AAC) into the MP4 at path. Without
// sound (a segment) the video goes to path as it is, and Finish ignores pcm.
class FfmpegVideoSink : public VideoSink {
public:
    FfmpegVideoSink(std::string path, int width, int height, int fps, int crf,
                    bool withSound = true);
    ~FfmpegVideoSink() override;
    bool Start(std::string* error);
    // Handed to ffmpeg as it is and flipped there (a flip of the row
    // pointers, no copy); the encoder drops the alpha anyway.
    bool AddFrame(const std::vector<std::uint8_t>& bottomUp) override;
    bool Finish(const std::vector<std::int16_t>& pcm, int sampleRate) override;
    // Processor time of the encoder process, known once Finish has run.
    double EncoderCpuSeconds() const { return encoderCpu; }

private:
    std::string path, videoPath, audioPath;
    int width, height, fps, crf;
    bool withSound;
    int pipeFd = -1;
    pid_t encoder = -1;
    double encoderCpu = 0;
};

// Joins segment videos in order without re-encoding (ffmpeg's concat
// demuxer) and muxes them with the soundtrack (AAC) into the MP4 at path.
bool JoinVideos(const std::vector<std::string>& parts, const std::vector<std::int16_t>& pcm,
                int sampleRate, const std::string& path, std::string* error);

// A video file's first video stream, as ffprobe reads it.
struct VideoFacts {
    int width = 0, height = 0;
    std::string frameRate;  // as a fraction: "60/1"
    long long frames = 0;
};
// False when the file holds no video stream ffprobe can read.
bool ProbeVideo(const std::string& path, VideoFacts* facts);

// frame-000000.png, ... and soundtrack.wav in a folder.
class PngVideoSink : public VideoSink {
public:
    // Frames are numbered from firstIndex (a segment's place in the span).
    PngVideoSink(std::string dir, int width, int height, int firstIndex = 0);
    bool AddFrame(const std::vector<std::uint8_t>& bottomUp) override;
    bool Finish(const std::vector<std::int16_t>& pcm, int sampleRate) override;

private:
    std::string dir;
    int width, height;
    std::vector<std::uint8_t> picture;
    int index = 0;
};

// Fails early, before any rendering, when the file cannot be written.
bool CheckWritableFile(const std::string& path, std::string* error);
bool EnsureWritableDirectory(const std::string& dir, std::string* error);
