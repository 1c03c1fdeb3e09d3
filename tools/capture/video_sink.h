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
    virtual bool AddFrame(const std::vector<std::uint8_t>& rgba) = 0;
    // Adds the soundtrack and closes the output.
    virtual bool Finish(const std::vector<std::int16_t>& pcm, int sampleRate) = 0;
};

// Pipes raw RGBA frames to ffmpeg (libx264, yuv420p) into a temporary video,
// then muxes it with the soundtrack (AAC) into the MP4 at path.
class FfmpegVideoSink : public VideoSink {
public:
    FfmpegVideoSink(std::string path, int width, int height, int fps);
    ~FfmpegVideoSink() override;
    bool Start(std::string* error);
    bool AddFrame(const std::vector<std::uint8_t>& rgba) override;
    bool Finish(const std::vector<std::int16_t>& pcm, int sampleRate) override;

private:
    std::string path, videoPath, audioPath;
    int width, height, fps;
    std::FILE* pipe = nullptr;
};

// frame-000000.png, ... and soundtrack.wav in a folder.
class PngVideoSink : public VideoSink {
public:
    PngVideoSink(std::string dir, int width, int height);
    bool AddFrame(const std::vector<std::uint8_t>& rgba) override;
    bool Finish(const std::vector<std::int16_t>& pcm, int sampleRate) override;

private:
    std::string dir;
    int width, height;
    int index = 0;
};

// Fails early, before any rendering, when the file cannot be written.
bool CheckWritableFile(const std::string& path, std::string* error);
bool EnsureWritableDirectory(const std::string& dir, std::string* error);
