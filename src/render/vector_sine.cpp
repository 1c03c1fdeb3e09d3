/*
 * Scalar fallback: overwrites the lanes set in the bit mask with SinF or CosF, stopping after the
 * highest set bit.
 */
#include "render/vector_sine.h"

namespace vector_sine {

void RedoLanes(const float* arguments, float* values, unsigned lanes, bool cosine) {
    for (int lane = 0; lanes != 0; ++lane, lanes >>= 1) {
        if (lanes & 1u) values[lane] = cosine ? CosF(arguments[lane]) : SinF(arguments[lane]);
    }
}

}  // namespace vector_sine
