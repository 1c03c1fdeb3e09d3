#pragma once
// The music player interface: the eight calls the show makes to play its
// module and hear about its notes, with the names, arguments and effects of
// the audio library the show was written for, and the two calls beyond them:
// one closes the output again, one skips ahead for a show started part-way. Our implementation
// replays the module with libxmp and plays it through the platform's audio output
// (platform/audio/audio_output.h).

#include <cstdint>

using BOOL = int;
using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using HMUSIC = DWORD;
using HSYNC = DWORD;

// Called once per note an instrument starts: data = note (low 16 bits,
// 0 = C-0) | volume 0..64 (high 16 bits); user = the value given at set-up.
using SYNCPROC = void(HSYNC handle, DWORD channel, DWORD data, void* user);

constexpr DWORD BASS_MUSIC_RAMPS = 0x400;
constexpr DWORD BASS_SYNC_MUSICINST = 1;
constexpr DWORD BASS_ATTRIB_VOL = 2;

// device -1: the default output. Fails (returns 0) when no device can be opened.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, const void* classId);
// From memory when mem is nonzero; returns 0 when the module is rejected.
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags,
                      DWORD freq);
// type BASS_SYNC_MUSICINST: param low 16 bits = instrument (1 = first),
// high 16 bits = note or 0xFFFF for any note.
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// Linear slide of an attribute (BASS_ATTRIB_VOL) to value over time milliseconds.
BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attrib, float value, DWORD time);
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_Stop();
BOOL BASS_MusicFree(HMUSIC handle);

// Stops and closes the audio device and frees every loaded module, as the
// original library's BASS_Free does. Returns 0 when the output was not open;
// afterwards BASS_Init may open it again. The show never calls it: the layer
// calls it itself when the process exits, so that the audio thread has
// stopped before anything it reads is torn down; tests call it to start over.
BOOL BASS_Free();

// Moves a music to `frame` frames after its song start, for a show started
// part-way (the browser's #t=) as the capture tool would reach it: the frames
// between are mixed on the calling thread and thrown away, and the syncs of
// their notes are called before it returns, not held until heard. The first
// call holds the output, dropping the sound not yet heard and the syncs held
// with it; a music already past `frame` starts over from its song start. The
// output plays on from the new place once BASS_ChannelPlay is called again,
// which returns when that place is heard. Returns 0 for an unknown music or
// when there is no output.
BOOL MusicSkipTo(HMUSIC handle, QWORD frame);
