/*
 * Unpacks a sync's param into instrument and note, and calls every matching sync when an
 * instrument starts a note.
 */
#include "music/instrument_syncs.h"

bool InstrumentSyncs::Add(HSYNC handle, QWORD param, SYNCPROC* proc, void* user) {
    // For example, param 0x000C0003 gives instrument 3 and note 12.
    const DWORD instrument = static_cast<DWORD>(param & 0xFFFF);
    const DWORD note = static_cast<DWORD>((param >> 16) & 0xFFFF);
    if (instrument == 0) return false;
    syncs.push_back(InstrumentSync{handle, instrument, note, proc, user});
    return true;
}

void InstrumentSyncs::Call(DWORD music, const NoteStart& start) const {
    ForEachMatch(start, [&](const InstrumentSync& sync) {
        sync.proc(sync.handle, music, NoteSyncData(start), sync.user);
    });
}
