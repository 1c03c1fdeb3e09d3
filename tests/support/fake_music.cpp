/*
 * Replaces the music library's calls with ones that append their name and arguments to one shared
 * log and report success, so tests can check what the show asked for and in what order.
 */
#include "fake_music.h"

std::vector<FakeMusicCall>& FakeMusicCalls() {
    // A function-local static, so the log exists on first use and lasts across tests; nothing here
    // clears it.
    static std::vector<FakeMusicCall> calls;
    return calls;
}

namespace {
BOOL Record(const char* name, DWORD handle = 0, DWORD attribute = 0, float value = 0,
            DWORD time = 0) {
    FakeMusicCalls().push_back(FakeMusicCall{name, handle, attribute, value, time});
    return 1;
}
}  // namespace

BOOL BASS_Init(int, DWORD, DWORD, void*, const void*) {
    return Record("Init");
}
HMUSIC BASS_MusicLoad(BOOL, const void*, QWORD, DWORD length, DWORD, DWORD) {
    // The length is kept in the time field, and the call always returns handle 7.
    Record("MusicLoad", 0, 0, 0, length);
    return 7;
}
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC*, void*) {
    // Only the low 16 bits of the parameter are kept, in value, with the sync type in attribute.
    Record("ChannelSetSync", handle, type, static_cast<float>(param & 0xFFFF));
    return 1;
}
BOOL BASS_ChannelPlay(DWORD handle, BOOL) {
    return Record("ChannelPlay", handle);
}
BOOL BASS_ChannelSlideAttribute(DWORD handle, DWORD attribute, float value, DWORD time) {
    return Record("ChannelSlideAttribute", handle, attribute, value, time);
}
BOOL BASS_ChannelStop(DWORD handle) {
    return Record("ChannelStop", handle);
}
BOOL BASS_Stop() {
    return Record("Stop");
}
BOOL BASS_MusicFree(HMUSIC handle) {
    return Record("MusicFree", handle);
}
