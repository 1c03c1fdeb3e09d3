#pragma once
// The thirteen instruments of the soundtrack, numbered as the patterns use
// them (1 = first). The show's scenes listen to some of them: the kick (1)
// makes the emblem pulse, throws the cube out and spins the creature; the
// lead (8) swells the sea with its pitch; the snare (2) and the open hat (5)
// shear the star field.

#include <cstddef>
#include <vector>

#include "xm_module.h"

enum Instrument : std::uint8_t {
    kKick = 1,
    kSnare = 2,
    kBass = 3,
    kClosedHat = 4,
    kOpenHat = 5,
    kPad = 6,
    kPluck = 7,
    kLead = 8,
    kClap = 9,
    kRiser = 10,
    kBell = 11,
    kBoom = 12,
    kImpact = 13,
};
constexpr int kInstrumentCount = 13;

// All thirteen, in order. The pad carries padFrames frames ahead of its loop,
// which is how the module is sized to an exact byte count.
std::vector<xm::Instrument> MakeInstruments(std::size_t padFrames);
