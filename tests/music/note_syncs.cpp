/*
 * Records each note sync call in one mutex-guarded list, with its instrument (carried as user
 * data) and the thread that called it, and plays the fake device by hand while play waits.
 * TakeSyncCalls empties the list, so each call comes back from one take only.
 */
#include "note_syncs.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

#include "fake_audio_output.h"

namespace music_test {
namespace {

// OR'd with an instrument number in its low bits to ask for a sync on that instrument's notes.
constexpr QWORD AnyNote = 0xFFFFFFFFFFFF0000ull;
constexpr DWORD Instruments = 19;

std::mutex calledMutex;
std::vector<SyncCall> called;

void OnSync(HSYNC, DWORD, DWORD data, void* user) {
    std::lock_guard lock(calledMutex);
    called.push_back(SyncCall{data, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(user)),
                              std::this_thread::get_id()});
}

}  // namespace

NoteCall ExpectedCall(const NoteStart& note) {
    return NoteCall{NoteSyncData(note), note.instrument};
}

std::vector<NoteCall> WithoutThreads(const std::vector<SyncCall>& calls) {
    std::vector<NoteCall> stripped;
    for (const SyncCall& call : calls) stripped.push_back(NoteCall{call.data, call.instrument});
    return stripped;
}

bool SetNoteSyncs(HMUSIC music) {
    for (DWORD n = 1; n <= Instruments; ++n) {
        if (BASS_ChannelSetSync(music, BASS_SYNC_MUSICINST, AnyNote | n, OnSync,
                                reinterpret_cast<void*>(std::uintptr_t{n})) == 0) {
            return false;
        }
    }
    return true;
}

std::vector<SyncCall> TakeSyncCalls() {
    std::lock_guard lock(calledMutex);
    // Swapping in an empty list under the same lock returns each call exactly once.
    return std::exchange(called, {});
}

void PlayUntilHeard(HMUSIC music, BOOL restart) {
    std::atomic<bool> done{false};
    // Play blocks until its first frame is heard, so this thread keeps the fake device playing or
    // play would never return.
    std::thread device([&] {
        while (!done) {
            fake_audio::Play(64);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    BASS_ChannelPlay(music, restart);
    done = true;
    device.join();
}

std::vector<SyncCall> PlayUntilCalled(std::size_t count) {
    std::vector<SyncCall> calls;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // One take can add several calls, so the result may exceed count; at the deadline it may fall
    // short.
    while (calls.size() < count && std::chrono::steady_clock::now() < giveUp) {
        fake_audio::Play(300);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const SyncCall& call : TakeSyncCalls()) calls.push_back(call);
    }
    return calls;
}

}  // namespace music_test
