// The show's facts the tests measure against, written as JSON from the
// program's own constants (built and run by the build: show_facts.json), so
// that the tests state none of them again: the show's length, the sound's
// rate, the longest lead the page's sound queue keeps, and each scene's span
// of show time from the timeline.
#include <cstdio>

#include "demo/demo_init.h"
#include "demo/timeline.h"
#include "platform/audio/web_sound_queue.h"

int main(int argc, char** argv) {
    std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(
        out, "{\"showSeconds\": %g, \"soundRate\": %d, \"fullLeadSeconds\": %g, \"scenes\": [",
        static_cast<double>(ShowLengthSeconds), ShowSampleRate, WebSoundQueue::FullLeadSeconds);
    const char* scene = ShowFirstScene;
    double start = 0.0;
    for (const Cue& cue : DemoTimeline) {
        if (cue.action == CueAction::FadeMusic) continue;
        std::fprintf(out, "%s{\"name\": \"%s\", \"start\": %g, \"end\": %g}",
                     start > 0.0 ? ", " : "", scene, start, static_cast<double>(cue.time));
        scene = cue.sceneName;
        start = static_cast<double>(cue.time);
    }
    std::fprintf(out, "]}\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
