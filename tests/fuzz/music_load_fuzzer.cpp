// libFuzzer target over the music layer's load-and-render path: the bytes go
// to ModuleRenderer::Load exactly as BASS_MusicLoad hands them on, and a
// module that loads is rendered for 2 s (music_load_check.h).
//
// The renderer is driven directly rather than through the eight calls on
// SDL's dummy driver: there the mixer runs on the audio thread in real time,
// so 2 s of sound would cost 2 s of wall time per input; the load and every
// sample and note come from the same code either way.

#include <cstddef>
#include <cstdint>

#include "music_load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadAndRenderChecked(data, size);
    return 0;
}
