/*
 * Numeric helpers that turn synthesised signals into sample data: a range-reduced Taylor sine, a
 * rational soft clipper, a per-frame decay factor and xorshift noise, plus passes that normalise,
 * fade and round a signal of doubles, with ToFrames as the last step.
 */
#include "synthesis.h"

#include <algorithm>
#include <cmath>

double Sine(double cycles) {
    // Reduce to x in [-1/4, 1/4] cycle where the odd Taylor series converges fast.
    double x = cycles - std::floor(cycles);  // [0, 1)
    if (x > 0.5) x -= 1.0;                   // (-0.5, 0.5]
    // Folding about a quarter cycle keeps the value, since sin(pi - a) = sin(a): cycles 0.3
    // becomes 0.2, and 0.75 becomes -0.25, giving -1.
    if (x > 0.25) x = 0.5 - x;
    if (x < -0.25) x = -0.5 - x;
    const double t = 2.0 * kPi * x;
    const double t2 = t * t;
    double term = t;
    double sum = t;
    for (int n = 1; n <= 9; ++n) {
        term = -term * t2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double SoftClip(double x) {
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    const double x2 = x * x;
    // At x = 3 this gives 3 * 36 / 108 = 1, so the curve meets the clip limits without a step.
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

double DecayFactor(double seconds, double sampleRate) {
    // Multiplied in once per frame, (1 - 1/N)^N is near 1/e, so with N = seconds * sampleRate an
    // amplitude falls to about 37% over that time.
    return 1.0 - 1.0 / (seconds * sampleRate);
}

double Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

void Normalise(std::vector<double>& signal, double peak) {
    double largest = 0.0;
    for (double v : signal) largest = std::max(largest, std::fabs(v));
    if (largest == 0.0) return;
    const double scale = peak / largest;
    for (double& v : signal) v *= scale;
}

void FadeOut(std::vector<double>& signal, std::size_t frames) {
    frames = std::min(frames, signal.size());
    const std::size_t start = signal.size() - frames;
    for (std::size_t i = 0; i < frames; ++i) {
        // With frames = 4 the tail is scaled by 4/4, 3/4, 2/4 and 1/4.
        signal[start + i] *= static_cast<double>(frames - i) / static_cast<double>(frames);
    }
}

std::vector<std::int16_t> ToFrames(const std::vector<double>& signal) {
    std::vector<std::int16_t> frames(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // Rounds half up after clamping, so 1.0 gives 32767 and -1.0 gives -32767.
        const double scaled = std::floor(std::clamp(signal[i], -1.0, 1.0) * 32767.0 + 0.5);
        frames[i] = static_cast<std::int16_t>(scaled);
    }
    return frames;
}
