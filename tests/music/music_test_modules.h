#pragma once
// Small modules the music tests build note by note, and what they expect of
// them.

#include <cstdint>
#include <ostream>
#include <vector>

#include "music/module_renderer.h"
#include "xm_note_model.h"
#include "xm_writer.h"

namespace music_test {

constexpr int SampleRate = 44100;
constexpr int TickFrames = 882;  // 125 BPM at 44.1 kHz

// One row per case of the note-start rules, at speed 6 then 3 (see the .cpp).
xm::Module CaseModule();
// The notes CaseModule starts in its first pass, worked out by hand.
std::vector<NoteStart> CaseModuleNotes();
// Ticks in one pass of CaseModule.
constexpr std::uint64_t CaseModuleTicks = 99;

// One looped square note that sounds without a break: for volume slides.
xm::Module ToneModule();

// A song that jumps about: breaks, jumps, pattern loops and delays, speed
// and tempo changes, notes on every channel.
xm::Module FlowModule();

struct CollectNotes final : NoteListener {
    std::vector<NoteStart> notes;
    void OnNoteStart(const NoteStart& start) override { notes.push_back(start); }
};

// The note start the renderer should report for a note the pattern model expects.
NoteStart AsNoteStart(const xm::ExpectedNote& note);

// Renders `frames` frames in chunks of `chunk`, collecting PCM and notes.
void RenderAll(ModuleRenderer& renderer, std::uint64_t frames, std::size_t chunk,
               std::vector<std::int16_t>* pcm, std::vector<NoteStart>* notes);

}  // namespace music_test

// Readable failures for note lists.
void PrintTo(const NoteStart& start, std::ostream* out);
