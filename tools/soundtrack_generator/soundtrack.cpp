#include "soundtrack.h"

#include <stdexcept>

#include "instruments.h"
#include "pattern_writer.h"
#include "score.h"
#include "xm_writer.h"

namespace {

xm::Module Assemble(std::size_t padFrames, bool trimByte) {
    xm::Module module;
    module.channels = kChannels;
    module.patterns = ComposeScore();
    for (std::size_t i = 0; i < module.patterns.size(); ++i) {
        module.orders.push_back(static_cast<std::uint8_t>(i));
    }
    module.instruments = MakeInstruments(padFrames);
    if (trimByte) module.At(0, 0, 0).storeEmptyVolume = true;
    return module;
}

}  // namespace

std::vector<std::uint8_t> BuildSoundtrack() {
    // Samples are 16-bit, so the pad's lead-in fills the length to within
    // a byte; an explicit empty volume byte in the first cell makes up an
    // odd remainder.
    const std::size_t bare = xm::Write(Assemble(0, false)).size();
    if (bare > kSoundtrackBytes) throw std::runtime_error("soundtrack too large before padding");
    const std::size_t room = kSoundtrackBytes - bare;
    auto bytes = xm::Write(Assemble(room / 2, room % 2 == 1));
    if (bytes.size() != kSoundtrackBytes) throw std::runtime_error("soundtrack size mismatch");
    return bytes;
}
