// ---------------------------------------------------------------------------
// Audio output played by the test
// STANDS IN FOR: the platform's audio output (SDL2, waveOut) under the music
//   player, with a play position the test moves.
// LIMITATIONS: one device at a time; no thread: the test's Play refills.
// DEPENDENCIES: none.
// ---------------------------------------------------------------------------
#include "fake_audio_output.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/audio/audio_output.h"

// Both counters only grow: handed counts frames given to fill, played counts frames the test has
// let the device play, and played never passes handed.
struct AudioOutput {
    AudioFill fill = nullptr;
    void* context = nullptr;
    // Recursive, so a fill callback that takes the lock through LockAudioOutput while Refill
    // already holds it on the same thread does not deadlock.
    std::recursive_mutex lock;
    bool started = false;
    std::atomic<std::uint64_t> handed{0};
    std::atomic<std::uint64_t> played{0};
    std::vector<std::int16_t> buffer;
};

namespace {
int queuedBuffers = 1;
std::atomic<std::uint64_t> locksTaken{0};
AudioOutput* device = nullptr;

void Refill(AudioOutput& output) {
    std::lock_guard held(output.lock);
    if (!output.started) return;
    // The queue is counted in frames: with 2 buffers and both counters at 0 the loop calls fill
    // twice, and after Play of one buffer it calls fill once more.
    const std::uint64_t queue = static_cast<std::uint64_t>(queuedBuffers) * MusicOutputBufferFrames;
    while (output.handed - output.played < queue) {
        // Every fill overwrites the same scratch buffer, whose samples nothing reads.
        output.fill(output.context, output.buffer.data(), MusicOutputBufferFrames);
        output.handed += MusicOutputBufferFrames;
    }
}
}  // namespace

namespace fake_audio {

void SetQueuedBuffers(int buffers) {
    queuedBuffers = buffers;
}

void Play(std::uint64_t frames) {
    if (!device) return;
    // Clamped to handed so the device never plays frames it was not given, which keeps handed -
    // played in Refill from wrapping.
    device->played = std::min<std::uint64_t>(device->played + frames, device->handed);
    Refill(*device);
}

std::uint64_t FramesPlayed() {
    return device ? device->played.load() : 0;
}

std::uint64_t FramesHanded() {
    return device ? device->handed.load() : 0;
}

bool IsOpen() {
    return device != nullptr;
}

std::uint64_t LocksTaken() {
    return locksTaken.load();
}

}  // namespace fake_audio

// The new output becomes the one every fake_audio call acts on; the device argument is ignored,
// and nothing is handed until StartAudioOutput.
AudioOutput* OpenAudioOutput(int, AudioFill fill, void* context) {
    device = new AudioOutput;
    device->fill = fill;
    device->context = context;
    device->buffer.resize(MusicOutputBufferFrames * MusicOutputChannels);
    return device;
}

void StartAudioOutput(AudioOutput* output) {
    {
        std::lock_guard held(output->lock);
        output->started = true;
    }
    Refill(*output);
}

void PauseAudioOutput(AudioOutput* output) {
    std::lock_guard held(output->lock);
    output->started = false;
}

void LockAudioOutput(AudioOutput* output) {
    output->lock.lock();
    // Counts only locks taken through this call, not Refill's own locking.
    ++locksTaken;
}

void UnlockAudioOutput(AudioOutput* output) {
    output->lock.unlock();
}

void CloseAudioOutput(AudioOutput* output) {
    // Clearing device makes Play do nothing and the fake_audio readers return 0 or false.
    delete output;
    device = nullptr;
}

std::uint64_t AudioOutputFramesPlayed(AudioOutput* output) {
    return output->played.load();
}
