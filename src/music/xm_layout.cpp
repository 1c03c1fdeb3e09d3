// ---------------------------------------------------------------------------
// XM size checks
// STANDS IN FOR: the original audio library's refusal of damaged modules.
// LIMITATIONS: looks only at the sizes the headers announce, and knows the
//   layout of version 1.04 (the FastTracker 2 format) alone: XM data of any
//   other version is refused. libxmp judges everything else.
// DEPENDENCIES: none.
// ---------------------------------------------------------------------------
#include "music/xm_layout.h"

#include <cstring>

namespace {

constexpr char Signature[] = "Extended Module: ";
constexpr std::size_t SignatureLength = sizeof(Signature) - 1;
constexpr std::size_t VersionOffset = 58;
constexpr std::size_t HeaderSizeOffset = 60;
constexpr std::uint16_t Version104 = 0x0104;

// Reads little-endian fields and remembers when one lay past the end.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t length) : data(data), length(length) {}

    std::uint32_t Read(std::uint64_t at, int bytes) {
        if (at + bytes > length) {
            overrun = true;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[at + i];
        return value;
    }
    bool Within(std::uint64_t end) const { return !overrun && end <= length; }

private:
    const std::uint8_t* data;
    std::uint64_t length;
    bool overrun = false;
};

}  // namespace

bool LooksLikeXm(const std::uint8_t* data, std::size_t length) {
    return length >= SignatureLength && std::memcmp(data, Signature, SignatureLength) == 0;
}

bool XmLayoutFits(const std::uint8_t* data, std::size_t length) {
    Cursor in(data, length);
    // Older layouts (FastTracker 2's betas wrote 1.02 and 1.03) are not
    // walked here, and libxmp 4.5 replays a 1.02 pattern that runs past the
    // end of the data by reading outside its buffers: they are refused.
    if (in.Read(VersionOffset, 2) != Version104) return false;
    const std::uint32_t headerSize = in.Read(HeaderSizeOffset, 4);
    const std::uint32_t patterns = in.Read(HeaderSizeOffset + 10, 2);
    const std::uint32_t instruments = in.Read(HeaderSizeOffset + 12, 2);
    std::uint64_t at = HeaderSizeOffset + static_cast<std::uint64_t>(headerSize);
    if (!in.Within(at)) return false;

    for (std::uint32_t p = 0; p < patterns; ++p) {
        const std::uint32_t patternHeaderSize = in.Read(at, 4);
        const std::uint32_t packedSize = in.Read(at + 7, 2);
        at += static_cast<std::uint64_t>(patternHeaderSize) + packedSize;
        if (!in.Within(at)) return false;
    }
    for (std::uint32_t i = 0; i < instruments; ++i) {
        const std::uint32_t instrumentSize = in.Read(at, 4);
        const std::uint32_t samples = in.Read(at + 27, 2);
        const std::uint32_t sampleHeaderSize = samples > 0 ? in.Read(at + 29, 4) : 0;
        at += instrumentSize;
        // Headers of size 0 do not move on: the counts alone (up to 65,535
        // instruments of 65,535 samples) must not set the time this takes,
        // so repeated reads of one field are multiplied out and the walk
        // stops at the first header past the end.
        std::uint64_t sampleBytes = 0;
        if (samples > 0 && sampleHeaderSize == 0) {
            sampleBytes = static_cast<std::uint64_t>(samples) * in.Read(at, 4);
        }
        for (std::uint32_t s = 0; s < samples && sampleHeaderSize > 0; ++s) {
            const std::uint64_t header = at + static_cast<std::uint64_t>(s) * sampleHeaderSize;
            sampleBytes += in.Read(header, 4);
            if (!in.Within(header)) return false;
        }
        at += static_cast<std::uint64_t>(samples) * sampleHeaderSize + sampleBytes;
        if (!in.Within(at)) return false;
    }
    return true;
}
