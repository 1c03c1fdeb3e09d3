#pragma once
// The show driven by the show stepper (demo/show_stepper.h) at the capture's
// frame rate, with its music mixed in step by the offline player, whose
// sound the capture keeps.

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_init.h"
#include "demo/show_stepper.h"

// The headless context and the show's GL state, with a screen of width x
// height (one the show draws: app/screen_size.h). False, with *error set,
// when the show cannot run here, or not at that size.
bool OpenShow(int width, int height, std::string* error);
// The same at the screen 16:9 of this height (720: 1280x720).
bool OpenShow(int height, std::string* error);

class CaptureSession {
public:
    static constexpr int SampleRate = ShowSampleRate;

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
    ShowStepper stepper;
    std::uint64_t samplesMixed = 0;
    std::vector<std::int16_t> sound;
    double mixSeconds = 0;
};
