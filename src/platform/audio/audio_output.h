#pragma once
// The audio device under the music player: one stream of 16-bit stereo
// frames pulled from a fill callback on a thread of the output's own.

#include <cstddef>
#include <cstdint>

// Output format of the live player.
constexpr int MusicOutputChannels = 2;  // stereo, 16-bit signed samples
constexpr int MusicOutputBufferFrames = 1024;

struct AudioOutput;

// Writes frameCount interleaved frames; runs on the output's thread with the
// output lock held.
using AudioFill = void (*)(void* context, std::int16_t* frames, std::size_t frameCount);

// Opens the default device at rate frames per second, silent until started.
// nullptr when there is no device; nothing is printed about it.
AudioOutput* OpenAudioOutput(int rate, AudioFill fill, void* context);
void StartAudioOutput(AudioOutput* output);
// Once it returns, fill is called no more.
void PauseAudioOutput(AudioOutput* output);
// While locked, fill does not run.
void LockAudioOutput(AudioOutput* output);
void UnlockAudioOutput(AudioOutput* output);
// Stops the device and waits for its thread to end.
void CloseAudioOutput(AudioOutput* output);
