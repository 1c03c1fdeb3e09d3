#pragma once
// The show driven on a virtual clock, one frame step at a time, with its
// music mixed in step: frame k runs at show time floor(k * 1000 / fps) ms,
// after the sound up to that time has been mixed, so every instrument sync
// whose tick falls before it reaches the scenes in that step.

#include <cstdint>
#include <string>
#include <vector>

// The headless context and the show's GL state, at the screen size of the
// build of this height. False, with *error set, when the show cannot run here.
bool OpenShow(int height, std::string* error);

class CaptureSession {
public:
    static constexpr int SampleRate = 44100;

    explicit CaptureSession(int fps);

    // The real start-up on the current (headless) context, with the clock
    // at the show's origin. Call once.
    void Start();

    // Mixes the sound due before frame k, then runs frame step k (frames go
    // 0, 1, 2, ... without gaps). Returns false once the show has ended.
    // The sound mixed for this step (the previous frame's share) is in Sound().
    // Frames nobody keeps pass draw false: the scenes step, nothing is drawn.
    bool Step(std::int64_t k, bool draw = true);

    // Mixes the sound of the last frame stepped, up to frame k's time.
    void MixUntil(std::int64_t k);

    const std::vector<std::int16_t>& Sound() const { return sound; }
    double MixSeconds() const { return mixSeconds; }  // spent mixing, for --stats

private:
    int fps;
    std::uint64_t samplesMixed = 0;
    std::vector<std::int16_t> sound;
    double mixSeconds = 0;
};
