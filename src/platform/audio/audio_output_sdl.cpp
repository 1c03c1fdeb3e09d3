// ---------------------------------------------------------------------------
// Audio output on SDL2
// STANDS IN FOR: the sound output inside the outside audio library the show
//   was written for (its mixer thread and the system's audio device).
// LIMITATIONS: the default device only, asked for 16-bit stereo in
//   MusicOutputBufferFrames-frame buffers; SDL converts to whatever the
//   device really takes. The fill callback runs on SDL's audio thread.
//   SDL 2 does not say how much the device holds: the play position is
//   estimated from the time of each request for more, taking the device to
//   hold one buffer then (a sound server, ALSA with two periods). A device
//   that holds more is heard later than the estimate says.
// DEPENDENCIES: SDL2 (audio subsystem).
// ---------------------------------------------------------------------------
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/audio/audio_output.h"
#include "platform/audio/play_position.h"

struct AudioOutput {
    explicit AudioOutput(int rate) : playClock(rate, MusicOutputBufferFrames) {}

    SDL_AudioDeviceID device = 0;
    AudioFill fill = nullptr;
    void* context = nullptr;
    std::uint64_t handed = 0;  // frames written by fill, on the audio thread only
    CallbackPlayClock playClock;
};

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ALSA and other back ends print their complaints about a missing device
// straight to stderr; the show must start silently without sound, so the
// device probe runs with stderr pointed at /dev/null.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && sink >= 0) dup2(sink, STDERR_FILENO);
        if (sink >= 0) close(sink);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

// SDL's audio callback, on its audio thread with the device lock held.
void FillFromSdl(void* userdata, Uint8* stream, int length) {
    auto* output = static_cast<AudioOutput*>(userdata);
    const std::size_t frames =
        static_cast<std::size_t>(length) / (MusicOutputChannels * sizeof(std::int16_t));
    output->playClock.OnRequest(output->handed, Now());
    output->fill(output->context, reinterpret_cast<std::int16_t*>(stream), frames);
    output->handed += frames;
}

}  // namespace

AudioOutput* OpenAudioOutput(int rate, AudioFill fill, void* context) {
    auto* output = new AudioOutput(rate);
    output->fill = fill;
    output->context = context;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = MusicOutputChannels;
    wanted.samples = MusicOutputBufferFrames;
    wanted.callback = FillFromSdl;
    wanted.userdata = output;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        delete output;
        return nullptr;
    }
    // No allowed changes: SDL converts to whatever the device really takes.
    output->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (output->device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        delete output;
        return nullptr;
    }
    return output;
}

void StartAudioOutput(AudioOutput* output) {
    SDL_PauseAudioDevice(output->device, 0);
}

void PauseAudioOutput(AudioOutput* output) {
    SDL_PauseAudioDevice(output->device, 1);
}

void LockAudioOutput(AudioOutput* output) {
    SDL_LockAudioDevice(output->device);
}

void UnlockAudioOutput(AudioOutput* output) {
    SDL_UnlockAudioDevice(output->device);
}

void CloseAudioOutput(AudioOutput* output) {
    // Closing the device waits for the audio thread to finish.
    SDL_CloseAudioDevice(output->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete output;
}

std::uint64_t AudioOutputFramesPlayed(AudioOutput* output) {
    return output->playClock.Played(Now());
}
