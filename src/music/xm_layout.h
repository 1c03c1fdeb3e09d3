#pragma once
// Size checks on FastTracker 2 module data, made before the data reaches the
// replayer: libxmp accepts an XM whose sample data was cut off and plays the
// missing part as silence, which for the show means a damaged asset.

#include <cstddef>
#include <cstdint>

// True for data that starts with the XM signature.
bool LooksLikeXm(const std::uint8_t* data, std::size_t length);

// True when every pattern, instrument and sample the XM header announces lies
// within the first `length` bytes. Versions other than 1.04 never fit.
bool XmLayoutFits(const std::uint8_t* data, std::size_t length);
