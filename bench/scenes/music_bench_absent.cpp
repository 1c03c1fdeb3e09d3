// Built when the tree has no music layer to link: the mix is not measured.
#include <cstdio>

#include "bench_registry.h"

void RegisterMusicBenchmarks() {
    std::fprintf(stderr, "tessel-bench: no music layer in this build, music/OfflineMix skipped\n");
}
