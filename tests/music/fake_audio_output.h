#pragma once
// An audio output whose device the test plays by hand: it holds a fixed
// number of buffers, and each Play(frames) hands the listener that many more
// frames and refills what they freed, under the output lock, as a device
// thread would. The music player runs over it unchanged.

#include <cstdint>

namespace fake_audio {

// How many buffers of MusicOutputBufferFrames the next opened device keeps queued.
void SetQueuedBuffers(int buffers);

// The device plays `frames` more frames, then refills to its queue.
void Play(std::uint64_t frames);

std::uint64_t FramesPlayed();
std::uint64_t FramesHanded();
bool IsOpen();
// How often the player has taken the output lock: a test waits on it to know
// that a call of the player has got past a step.
std::uint64_t LocksTaken();

}  // namespace fake_audio
