#include "instruments.h"

#include <cmath>

#include "synthesis.h"

namespace {

// Pitched samples hold cycles of kCycle frames and are tuned with a relative
// note of +24, so a pattern note sounds at its own pitch (C-4 = 261 Hz).
constexpr int kCycle = 128;
constexpr std::int8_t kPitchedRelativeNote = 24;
// FastTracker plays C-4 at 8363 Hz, doubled per octave of relative note.
constexpr double kRate24 = 8363.0 * 4.0;                // relative note +24
constexpr double kRate19 = 8363.0 * 2.996614153753363;  // relative note +19
constexpr double kRate12 = 8363.0 * 2.0;                // relative note +12

// base^exponent for a whole exponent, by repeated multiplication.
double Power(double base, int exponent) {
    double result = 1.0;
    for (int i = 0; i < exponent; ++i) result *= base;
    return result;
}

// Every instrument has one sample, and every sample is 16-bit.
xm::Instrument Named(const char* name) {
    xm::Instrument instrument;
    instrument.name = name;
    xm::Sample& sample = instrument.samples.emplace_back();
    sample.name = name;
    sample.sixteenBit = true;
    return instrument;
}

// One cycle as a sum of harmonics, amplitude[n - 1] for harmonic n.
std::vector<double> HarmonicCycle(const std::vector<double>& amplitudes) {
    std::vector<double> cycle(kCycle, 0.0);
    for (int i = 0; i < kCycle; ++i) {
        const double position = static_cast<double>(i) / kCycle;
        double sum = 0.0;
        for (std::size_t n = 0; n < amplitudes.size(); ++n) {
            if (amplitudes[n] != 0.0)
                sum += amplitudes[n] * Sine(position * static_cast<double>(n + 1));
        }
        cycle[i] = sum;
    }
    return cycle;
}

// Saw-like spectrum softened by a low-pass around harmonic cutoff.
std::vector<double> SoftSaw(double cutoff, int harmonics) {
    std::vector<double> amplitudes(harmonics);
    for (int n = 1; n <= harmonics; ++n) {
        const double ratio = n / cutoff;
        amplitudes[n - 1] = 1.0 / n / (1.0 + ratio * ratio);
    }
    return amplitudes;
}

// Pulse of the given duty cycle, softened the same way.
std::vector<double> SoftPulse(double duty, double cutoff, int harmonics) {
    std::vector<double> amplitudes(harmonics);
    for (int n = 1; n <= harmonics; ++n) {
        const double ratio = n / cutoff;
        // A pulse's harmonic n has amplitude sin(n pi duty) / n; use cosine
        // terms' magnitude only, which is what the ear hears.
        amplitudes[n - 1] = std::fabs(Sine(0.5 * n * duty)) / n / (1.0 + ratio * ratio);
    }
    return amplitudes;
}

// A pitched sample whose tone changes over its first cycles and then holds:
// spectrum(k) gives the harmonics of cycle k; the last cycle is looped.
xm::Sample EvolvingTone(int attackCycles, const auto& spectrum, double peak) {
    std::vector<double> signal;
    for (int k = 0; k <= attackCycles; ++k) {
        const auto cycle = HarmonicCycle(spectrum(k));
        signal.insert(signal.end(), cycle.begin(), cycle.end());
    }
    Normalise(signal, peak);
    xm::Sample sample;
    sample.sixteenBit = true;
    sample.frames = ToFrames(signal);
    sample.loopStart = static_cast<std::uint32_t>(attackCycles * kCycle);
    sample.loopLength = kCycle;
    sample.relativeNote = kPitchedRelativeNote;
    return sample;
}

xm::Instrument Kick() {
    xm::Instrument kick = Named("kick");
    const double rate = kRate12;
    const int frames = static_cast<int>(0.32 * rate);
    std::vector<double> signal(frames);
    double phase = 0.0;
    double sweep = 1.0;
    double body = 1.0;
    double click = 1.0;
    Noise noise(0x1234567u);
    OnePole clickTone(0.35);
    const double sweepDecay = DecayFactor(0.030, rate);
    const double bodyDecay = DecayFactor(0.16, rate);
    const double clickDecay = DecayFactor(0.004, rate);
    for (int i = 0; i < frames; ++i) {
        const double frequency = 46.0 + 124.0 * sweep;
        phase += frequency / rate;
        const double value = Sine(phase) * body + clickTone.Low(noise.Next()) * click * 0.6;
        signal[i] = SoftClip(1.8 * value);
        sweep *= sweepDecay;
        body *= bodyDecay;
        click *= clickDecay;
    }
    FadeOut(signal, static_cast<std::size_t>(0.02 * rate));
    Normalise(signal, 0.95);
    kick.samples[0].frames = ToFrames(signal);
    kick.samples[0].relativeNote = 12;
    return kick;
}

xm::Instrument Snare() {
    xm::Instrument snare = Named("snare");
    const double rate = kRate24;
    const int frames = static_cast<int>(0.24 * rate);
    std::vector<double> signal(frames);
    Noise noise(0xBEEF01u);
    OnePole brightness(0.55);
    OnePole rumble(0.02);
    double phase1 = 0.0;
    double phase2 = 0.0;
    double tone = 1.0;
    double hiss = 1.0;
    const double toneDecay = DecayFactor(0.045, rate);
    const double hissDecay = DecayFactor(0.075, rate);
    for (int i = 0; i < frames; ++i) {
        phase1 += (180.0 + 40.0 * tone) / rate;
        phase2 += 330.0 / rate;
        const double n = noise.Next();
        const double shaped = brightness.Low(rumble.High(n));
        const double value =
            (Sine(phase1) * 0.7 + Sine(phase2) * 0.25) * tone + shaped * hiss * 1.1;
        signal[i] = SoftClip(1.5 * value);
        tone *= toneDecay;
        hiss *= hissDecay;
    }
    FadeOut(signal, static_cast<std::size_t>(0.02 * rate));
    Normalise(signal, 0.9);
    snare.samples[0].frames = ToFrames(signal);
    snare.samples[0].relativeNote = 24;
    return snare;
}

xm::Instrument Bass() {
    xm::Instrument bass = Named("bass");
    bass.samples[0] = EvolvingTone(
        24,
        [](int k) {
            const double cutoff = 3.0 + 9.0 * Power(0.85, k);
            return SoftSaw(cutoff, 40);
        },
        0.9);
    bass.samples[0].name = "bass";
    bass.samples[0].volume = 56;
    bass.volumeEnvelope = {{0, 64}, {6, 54}, {30, 42}, {120, 34}};
    bass.volumeSustainPoint = 3;
    bass.fadeout = 4096;
    return bass;
}

// Metal-like noise: a cluster of square waves at unrelated frequencies, as
// analogue drum machines build their cymbals.
double MetalSquares(const double* phases) {
    double sum = 0.0;
    for (int i = 0; i < 6; ++i) sum += phases[i] - std::floor(phases[i]) < 0.5 ? 1.0 : -1.0;
    return sum / 6.0;
}

// relativeNote sets the sample rate: the open hat rings longer and is
// stored at a lower rate to save room.
xm::Instrument Hat(const char* name, double seconds, double decay, std::uint32_t seed,
                   std::int8_t relativeNote, double rate) {
    xm::Instrument hat = Named(name);
    const int frames = static_cast<int>(seconds * rate);
    std::vector<double> signal(frames);
    Noise noise(seed);
    OnePole low1(0.3);
    OnePole low2(0.3);
    const double frequencies[6] = {540.0, 800.0, 1082.0, 1370.0, 1587.0, 2120.0};
    double phases[6] = {};
    double level = 1.0;
    const double levelDecay = DecayFactor(decay, rate);
    for (int i = 0; i < frames; ++i) {
        for (int p = 0; p < 6; ++p) phases[p] += frequencies[p] / rate;
        const double raw = 0.55 * noise.Next() + 0.45 * MetalSquares(phases);
        signal[i] = low2.High(low1.High(raw)) * level;
        level *= levelDecay;
    }
    FadeOut(signal, static_cast<std::size_t>(0.01 * rate));
    Normalise(signal, 0.8);
    hat.samples[0].frames = ToFrames(signal);
    hat.samples[0].relativeNote = relativeNote;
    return hat;
}

// A slow-beating pad: a root, fifth and octave, each three slightly detuned
// saws. Every voice completes a whole number of cycles in the loop, so the
// loop joins without a seam; the frames before the loop are the same wave.
xm::Instrument Pad(std::size_t leadIn) {
    xm::Instrument pad = Named("pad");
    constexpr int kLoopCycles = 128;
    constexpr int kLoop = kLoopCycles * kCycle;
    struct Voice {
        int cycles;  // per loop
        double level;
    };
    const Voice voices[] = {{127, 0.8}, {128, 1.0}, {129, 0.8},  {191, 0.5}, {192, 0.6},
                            {193, 0.5}, {255, 0.3}, {256, 0.35}, {257, 0.3}};
    const auto amplitudes = SoftSaw(4.0, 14);
    const std::size_t total = leadIn + kLoop;
    std::vector<double> signal(total);
    for (std::size_t i = 0; i < total; ++i) {
        // Position within the loop, measured from the loop start.
        const double position =
            static_cast<double>(static_cast<long long>(i) - static_cast<long long>(leadIn)) / kLoop;
        double sum = 0.0;
        for (const Voice& voice : voices) {
            const double cycles = position * voice.cycles;
            for (std::size_t n = 0; n < amplitudes.size(); ++n) {
                sum += voice.level * amplitudes[n] * Sine(cycles * static_cast<double>(n + 1));
            }
        }
        signal[i] = sum;
    }
    Normalise(signal, 0.85);
    pad.samples[0].frames = ToFrames(signal);
    pad.samples[0].loopStart = static_cast<std::uint32_t>(leadIn);
    pad.samples[0].loopLength = kLoop;
    pad.samples[0].relativeNote = kPitchedRelativeNote;
    pad.samples[0].volume = 40;
    pad.volumeEnvelope = {{0, 0}, {20, 44}, {50, 64}};
    pad.volumeSustainPoint = 2;
    pad.fadeout = 700;
    return pad;
}

xm::Instrument Pluck() {
    xm::Instrument pluck = Named("pluck");
    pluck.samples[0] = EvolvingTone(
        16, [](int k) { return SoftPulse(0.3, 4.0 + 16.0 * Power(0.8, k), 48); }, 0.85);
    pluck.samples[0].name = "pluck";
    pluck.samples[0].volume = 40;
    pluck.volumeEnvelope = {{0, 64}, {4, 42}, {14, 22}, {40, 8}, {90, 0}};
    pluck.fadeout = 4096;
    return pluck;
}

// The sea's voice: a soft flute-like tone with a breathy onset. Its samples
// sit an octave lower than the other pitched ones, so it is written high in
// the patterns (around A-5) and heard around A-4.
xm::Instrument Lead() {
    xm::Instrument lead = Named("lead");
    constexpr int kAttack = 30;
    std::vector<double> signal;
    Noise breath(0x5EA5EAu);
    OnePole breathTone(0.2);
    for (int k = 0; k <= kAttack; ++k) {
        const double fade = k == kAttack ? 0.0 : static_cast<double>(kAttack - k) / kAttack;
        const auto cycle =
            HarmonicCycle({1.0, 0.32 + 0.2 * fade, 0.22, 0.07 + 0.1 * fade, 0.04, 0.02});
        for (double v : cycle)
            signal.push_back(v + breathTone.Low(breath.Next()) * 0.5 * fade * fade);
    }
    Normalise(signal, 0.85);
    lead.samples[0].frames = ToFrames(signal);
    lead.samples[0].loopStart = kAttack * kCycle;
    lead.samples[0].loopLength = kCycle;
    lead.samples[0].relativeNote = kPitchedRelativeNote - 12;
    lead.samples[0].volume = 48;
    lead.volumeEnvelope = {{0, 0}, {3, 64}, {12, 54}};
    lead.volumeSustainPoint = 2;
    lead.fadeout = 1200;
    lead.vibratoSweep = 40;
    lead.vibratoDepth = 3;
    lead.vibratoRate = 22;
    return lead;
}

xm::Instrument Clap() {
    xm::Instrument clap = Named("clap");
    const double rate = kRate24;
    const int frames = static_cast<int>(0.16 * rate);
    std::vector<double> signal(frames);
    Noise noise(0xC1A9u);
    OnePole low(0.25);
    OnePole high(0.08);
    // Three quick bursts, then one decaying tail.
    const int burst = static_cast<int>(0.011 * rate);
    const double tailDecay = DecayFactor(0.05, rate);
    double tail = 1.0;
    for (int i = 0; i < frames; ++i) {
        double level;
        if (i < 3 * burst) {
            level = 1.0 - static_cast<double>(i % burst) / burst * 0.7;
        } else {
            level = tail;
            tail *= tailDecay;
        }
        signal[i] = low.Low(high.High(noise.Next())) * level;
    }
    FadeOut(signal, static_cast<std::size_t>(0.01 * rate));
    Normalise(signal, 0.85);
    clap.samples[0].frames = ToFrames(signal);
    clap.samples[0].relativeNote = 24;
    return clap;
}

xm::Instrument Riser() {
    xm::Instrument riser = Named("riser");
    constexpr int kLoop = 4096;
    std::vector<double> signal(kLoop);
    // Noise in a band a few hundred hertz wide, so that sliding its pitch
    // up is heard as a rise.
    auto band = [](Noise& noise, OnePole& low1, OnePole& low2, OnePole& high) {
        return high.High(low2.Low(low1.Low(noise.Next())));
    };
    Noise noise(0x717E5u);
    OnePole low1(0.12), low2(0.12), high(0.03);
    for (double& v : signal) v = band(noise, low1, low2, high);
    // Cross-fade the start from a second stretch of the same noise that
    // follows on from the end, so the loop has no seam.
    constexpr int kBlend = 1024;
    for (int i = 0; i < kBlend; ++i) {
        const double w = static_cast<double>(i) / kBlend;
        signal[i] = signal[i] * w + band(noise, low1, low2, high) * (1.0 - w);
    }
    Normalise(signal, 0.7);
    riser.samples[0].frames = ToFrames(signal);
    riser.samples[0].loopLength = kLoop;
    riser.samples[0].relativeNote = 24;
    riser.samples[0].volume = 32;
    return riser;
}

// Bell: partials at unrelated ratios, each a whole number of cycles in the
// 8-cycle loop so it repeats exactly; a bright strike fades over the lead-in.
xm::Instrument Bell() {
    xm::Instrument bell = Named("bell");
    constexpr int kLoop = 8 * kCycle;
    constexpr int kStrike = 4;  // loops' worth of lead-in
    std::vector<double> signal;
    for (int i = 0; i < (kStrike + 1) * kLoop; ++i) {
        const double position = static_cast<double>(i % kLoop) / kLoop;
        const double strike =
            i >= kStrike * kLoop ? 0.0 : 1.0 - static_cast<double>(i) / (kStrike * kLoop);
        signal.push_back(Sine(position * 8) + 0.35 * Sine(position * 16) +
                         0.3 * Sine(position * 22) +
                         strike * (0.35 * Sine(position * 33) + 0.25 * Sine(position * 57)));
    }
    Normalise(signal, 0.85);
    bell.samples[0].frames = ToFrames(signal);
    bell.samples[0].loopStart = kStrike * kLoop;
    bell.samples[0].loopLength = kLoop;
    bell.samples[0].relativeNote = kPitchedRelativeNote;
    bell.samples[0].volume = 40;
    bell.volumeEnvelope = {{0, 64}, {10, 40}, {40, 20}, {100, 8}, {200, 0}};
    return bell;
}

xm::Instrument Boom() {
    xm::Instrument boom = Named("boom");
    const double rate = kRate12;
    const int frames = static_cast<int>(0.45 * rate);
    std::vector<double> signal(frames);
    double phase = 0.0;
    double sweep = 1.0;
    double body = 1.0;
    const double sweepDecay = DecayFactor(0.10, rate);
    const double bodyDecay = DecayFactor(0.18, rate);
    for (int i = 0; i < frames; ++i) {
        phase += (38.0 + 70.0 * sweep) / rate;
        signal[i] = SoftClip(1.4 * Sine(phase) * body);
        sweep *= sweepDecay;
        body *= bodyDecay;
    }
    FadeOut(signal, static_cast<std::size_t>(0.05 * rate));
    Normalise(signal, 0.95);
    boom.samples[0].frames = ToFrames(signal);
    boom.samples[0].relativeNote = 12;
    return boom;
}

// The explosion: a crack and a falling thump, then a looped rumble that the
// envelope lets die away over a few seconds.
xm::Instrument Impact() {
    xm::Instrument impact = Named("impact");
    const double rate = 8363.0 * 1.3348398541700344;  // relative note +5
    const int attack = static_cast<int>(0.35 * rate);
    constexpr int kLoop = 4096;
    std::vector<double> signal(attack + kLoop);
    Noise noise(0xB00Au);
    OnePole crackTone(0.6);
    OnePole rumbleTone(0.06);
    double phase = 0.0;
    double sweep = 1.0;
    double crack = 1.0;
    const double sweepDecay = DecayFactor(0.15, rate);
    const double crackDecay = DecayFactor(0.05, rate);
    for (int i = 0; i < attack + kLoop; ++i) {
        phase += (28.0 + 60.0 * sweep) / rate;
        const double n = noise.Next();
        const double rumble = rumbleTone.Low(n) * 2.2;
        const double thump =
            i < attack ? Sine(phase) * (1.0 - static_cast<double>(i) / attack) : 0.0;
        signal[i] = SoftClip(thump + crackTone.Low(n) * crack + rumble);
        sweep *= sweepDecay;
        crack *= crackDecay;
    }
    // Blend the loop's end into its start.
    constexpr int kBlend = 1024;
    for (int i = 0; i < kBlend; ++i) {
        const double w = static_cast<double>(i) / kBlend;
        const int end = attack + kLoop - kBlend + i;
        signal[end] = signal[end] * (1.0 - w) + signal[attack - kBlend + i] * w;
    }
    Normalise(signal, 0.95);
    impact.samples[0].frames = ToFrames(signal);
    impact.samples[0].loopStart = static_cast<std::uint32_t>(attack);
    impact.samples[0].loopLength = kLoop;
    impact.samples[0].relativeNote = 5;
    impact.volumeEnvelope = {{0, 64}, {20, 50}, {80, 28}, {160, 10}, {250, 0}};
    return impact;
}

}  // namespace

std::vector<xm::Instrument> MakeInstruments(std::size_t padFrames) {
    std::vector<xm::Instrument> all;
    all.push_back(Kick());
    all.push_back(Snare());
    all.push_back(Bass());
    all.push_back(Hat("closed hat", 0.07, 0.014, 0xA11CEu, 24, kRate24));
    all.push_back(Hat("open hat", 0.40, 0.12, 0x0FE4u, 19, kRate19));
    all.push_back(Pad(padFrames));
    all.push_back(Pluck());
    all.push_back(Lead());
    all.push_back(Clap());
    all.push_back(Riser());
    all.push_back(Bell());
    all.push_back(Boom());
    all.push_back(Impact());
    // Spread the voices a little: drums, bass, pad and lead in the middle,
    // hats and bell to the right, pluck and clap to the left.
    all[kClosedHat - 1].samples[0].panning = 168;
    all[kOpenHat - 1].samples[0].panning = 160;
    all[kBell - 1].samples[0].panning = 156;
    all[kPluck - 1].samples[0].panning = 96;
    all[kClap - 1].samples[0].panning = 108;
    return all;
}
