#pragma once
// The audio device under the music player: one stream of 16-bit stereo
// frames pulled from a fill callback, on a thread of the output's own. The
// browser's page has no threads: there fill runs on the page's one thread,
// from its timers, never during a call of the player.
//
// Timing: fill writes frames some time before they are heard, by as much as
// the device holds: one to four buffers (23 to 93 ms) on Linux and Windows;
// in the browser, up to thirty seconds, so that a slow frame, which holds the
// timers too, does not run it dry (audio_output_web.cpp). What reaches the
// picture must wait for the sound, so the output also tells how far the
// listener has got (AudioOutputFramesPlayed): the music layer stamps each
// note with its frame in the stream and releases the note's sync once that
// frame has been played, and the show's clock starts once the music's first
// frame has. With no device there is no stream, and nothing waits.
//
// When the listener hears nothing while time goes on (the sound ran dry, or
// the browser froze the page and its audio with it), the picture waits for
// the sound, never the sound for the picture: the show's clock takes that
// time off (clock_web.cpp), so the show goes on from where the music does.
// Moving the music instead would drop what is queued (up to thirty seconds,
// mixed already), mix again from a new place and call the skipped notes'
// syncs at once, and a visitor who comes back would find the music moved on
// without having heard it.

#include <cstddef>
#include <cstdint>

// Output format of the live player.
constexpr int MusicOutputChannels = 2;  // stereo, 16-bit signed samples
constexpr int MusicOutputBufferFrames = 1024;

struct AudioOutput;

// Writes frameCount interleaved frames; runs on the output's thread (the
// page's, in the browser) with the output lock held.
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
// Stops the device; once it returns, fill is called no more (its thread has
// ended).
void CloseAudioOutput(AudioOutput* output);

// Frames the listener has heard: the stream's frames counted from the first
// one fill wrote (frame 0), up to the one the device is playing now. Between
// the device's reports it is estimated from the clock; it never runs
// backwards and never passes what fill has written. Any thread, any time
// between open and close, with or without the output lock.
std::uint64_t AudioOutputFramesPlayed(AudioOutput* output);
