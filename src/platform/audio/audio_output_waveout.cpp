// ---------------------------------------------------------------------------
// Audio output on waveOut
// STANDS IN FOR: the sound output inside the outside audio library the show
//   was written for (its mixer thread and the system's audio device).
// LIMITATIONS: the default device (WAVE_MAPPER), 16-bit stereo PCM, four
//   buffers of MusicOutputBufferFrames frames each (about 93 ms queued at
//   44.1 kHz). One thread of ours refills each buffer as the device hands it
//   back (event callback), with the output lock held; pausing stops the
//   refills and the device. The play position is the device's own
//   (waveOutGetPosition in samples, or in bytes where a driver only counts
//   those), widened past its 32-bit wrap. With no device the open fails and
//   the show runs silent.
// DEPENDENCIES: winmm (waveOut*), Windows 2000 or later; std::thread and
//   std::mutex (mingw-w64 with POSIX threads).
// ---------------------------------------------------------------------------
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/play_position.h"

namespace {
constexpr int BufferCount = 4;
constexpr int BytesPerFrame = MusicOutputChannels * static_cast<int>(sizeof(std::int16_t));
}  // namespace

struct AudioOutput {
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr;  // set by the device each time it returns a buffer
    AudioFill fill = nullptr;
    void* context = nullptr;
    std::mutex lock;
    bool paused = true;  // under lock
    std::atomic<bool> closing{false};
    std::array<WAVEHDR, BufferCount> headers{};
    std::array<std::vector<std::int16_t>, BufferCount> buffers;
    std::thread feeder;
    std::atomic<std::uint64_t> handed{0};  // frames written by fill
    std::mutex positionLock;               // the counters below
    WidenedCounter sampleCounter;
    WidenedCounter byteCounter;
    std::uint64_t reported = 0;
};

namespace {

// Refills and queues every buffer the device is not playing. Called with the
// lock held.
void QueueFreeBuffers(AudioOutput& output) {
    for (int i = 0; i < BufferCount; ++i) {
        WAVEHDR& header = output.headers[i];
        if (header.dwFlags & WHDR_INQUEUE) continue;
        output.fill(output.context, output.buffers[i].data(), MusicOutputBufferFrames);
        output.handed.fetch_add(MusicOutputBufferFrames, std::memory_order_release);
        header.dwFlags &= ~WHDR_DONE;
        waveOutWrite(output.device, &header, sizeof header);
    }
}

void Feed(AudioOutput* output) {
    while (!output->closing.load(std::memory_order_acquire)) {
        WaitForSingleObject(output->bufferDone, INFINITE);
        std::lock_guard<std::mutex> held(output->lock);
        if (!output->paused && !output->closing.load(std::memory_order_relaxed)) {
            QueueFreeBuffers(*output);
        }
    }
}

}  // namespace

AudioOutput* OpenAudioOutput(int rate, AudioFill fill, void* context) {
    auto* output = new AudioOutput;
    output->fill = fill;
    output->context = context;
    output->bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = MusicOutputChannels;
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = BytesPerFrame;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (!output->bufferDone || waveOutOpen(&output->device, WAVE_MAPPER, &format,
                                           reinterpret_cast<DWORD_PTR>(output->bufferDone), 0,
                                           CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        if (output->bufferDone) CloseHandle(output->bufferDone);
        delete output;
        return nullptr;
    }
    waveOutPause(output->device);
    for (int i = 0; i < BufferCount; ++i) {
        output->buffers[i].assign(MusicOutputBufferFrames * MusicOutputChannels, 0);
        WAVEHDR& header = output->headers[i];
        header.lpData = reinterpret_cast<LPSTR>(output->buffers[i].data());
        header.dwBufferLength = MusicOutputBufferFrames * BytesPerFrame;
        waveOutPrepareHeader(output->device, &header, sizeof header);
    }
    output->feeder = std::thread(Feed, output);
    return output;
}

void StartAudioOutput(AudioOutput* output) {
    std::lock_guard<std::mutex> held(output->lock);
    if (!output->paused) return;
    output->paused = false;
    QueueFreeBuffers(*output);
    waveOutRestart(output->device);
}

void PauseAudioOutput(AudioOutput* output) {
    std::lock_guard<std::mutex> held(output->lock);
    output->paused = true;
    waveOutPause(output->device);
}

void LockAudioOutput(AudioOutput* output) {
    output->lock.lock();
}

void UnlockAudioOutput(AudioOutput* output) {
    output->lock.unlock();
}

void CloseAudioOutput(AudioOutput* output) {
    output->closing.store(true, std::memory_order_release);
    SetEvent(output->bufferDone);
    output->feeder.join();
    waveOutReset(output->device);  // hands every queued buffer back
    for (WAVEHDR& header : output->headers) {
        waveOutUnprepareHeader(output->device, &header, sizeof header);
    }
    waveOutClose(output->device);
    CloseHandle(output->bufferDone);
    delete output;
}

std::uint64_t AudioOutputFramesPlayed(AudioOutput* output) {
    std::lock_guard<std::mutex> held(output->positionLock);
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    std::uint64_t played = output->reported;
    if (waveOutGetPosition(output->device, &time, sizeof time) == MMSYSERR_NOERROR) {
        // A driver that cannot count samples answers in a unit of its own choice.
        if (time.wType == TIME_SAMPLES) {
            played = output->sampleCounter.Widen(time.u.sample);
        } else if (time.wType == TIME_BYTES) {
            played = output->byteCounter.Widen(time.u.cb) / BytesPerFrame;
        }
    }
    const std::uint64_t handed = output->handed.load(std::memory_order_acquire);
    output->reported = std::max(output->reported, std::min(played, handed));
    return output->reported;
}
