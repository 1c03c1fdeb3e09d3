#pragma once
// The instrument syncs of a loaded module: who is called, with what, when an
// instrument starts a note. The live player and the capture's offline player
// keep their syncs in this one record and match notes by its one rule.

#include <vector>

#include "music/module_renderer.h"
#include "music/music.h"

struct InstrumentSync {
    static constexpr DWORD AnyNote = 0xFFFF;

    HSYNC handle;
    DWORD instrument;  // 1 = first
    DWORD note;        // AnyNote or one note
    SYNCPROC* proc;
    void* user;

    bool Matches(const NoteStart& start) const {
        return instrument == start.instrument && (note == AnyNote || note == start.note);
    }
};

class InstrumentSyncs {
public:
    // BASS_ChannelSetSync's param for BASS_SYNC_MUSICINST: the instrument in
    // the low 16 bits, the note (or AnyNote) in the high 16. False, and
    // nothing added, for instrument 0, which names no instrument.
    bool Add(HSYNC handle, QWORD param, SYNCPROC* proc, void* user);

    // Every sync the note matches, in the order they were set.
    template <typename Visit>
    void ForEachMatch(const NoteStart& start, Visit visit) const {
        for (const InstrumentSync& sync : syncs) {
            if (sync.Matches(start)) visit(sync);
        }
    }

    // Calls every sync the note matches, in the order they were set, with the
    // note and volume packed in the data word.
    void Call(DWORD music, const NoteStart& start) const;

    void Clear() { syncs.clear(); }
    std::size_t Count() const { return syncs.size(); }

private:
    std::vector<InstrumentSync> syncs;
};
