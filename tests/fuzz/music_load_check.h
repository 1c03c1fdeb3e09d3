#pragma once
// Loads module data as BASS_MusicLoad does (ModuleRenderer::Load) and, when
// it loads, renders 2 s of it in the live mixer's 1,024-frame chunks with its
// note starts dispatched to instrument syncs 1-13. Aborts with a message on
// stderr when a note start breaks what the syncs rely on. Returns whether the
// data loaded.

#include <cstddef>
#include <cstdint>

bool LoadAndRenderChecked(const std::uint8_t* data, std::size_t size);
