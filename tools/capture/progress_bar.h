#pragma once
// A one-line progress bar on stderr: frames done of total, show time,
// frames per second and the time left at that rate.

#include <chrono>

class ProgressBar {
public:
    explicit ProgressBar(int totalFrames);
    void Update(int framesDone, double showTime);
    void Finish();

private:
    int total;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastDrawn;
};
