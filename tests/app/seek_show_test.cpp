// The browser's start part-way (#t=): after start-up on the live music player,
// SeekShow(t) leaves every cube where the capture tool has it at t (the same
// steps, the same syncs from its offline mix), then the show's clock reads t
// once the music at t is heard. Each seek runs in a process of its own, as a
// page does; the capture's states come from seek_reference.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "app/gl_state.h"
#include "app/loading_screen.h"
#include "app/seek.h"
#include "app/system_init.h"
#include "demo/demo_init.h"
#include "demo/show_state.h"
#include "fake_audio_output.h"
#include "platform/clock/clock.h"
#include "platform/headless/headless_gl.h"
#include "show_digest.h"

namespace {

struct SeekResult {
    std::uint64_t digest = 0;
    std::int64_t clockAfter = 0;  // show time read just after the seek, in ms
};

void NoProgress(void*, int) {}

// Plays the fake device in small steps, as its thread would, until `stop`.
class Device {
public:
    Device() : thread([this] { Run(); }) {}
    ~Device() {
        stop = true;
        thread.join();
    }
    std::atomic<bool> paused{false};

private:
    void Run() {
        while (!stop) {
            if (!paused) fake_audio::Play(256);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    std::atomic<bool> stop{false};
    std::thread thread;
};

// In a child: the show started as the browser's entry point starts it.
SeekResult SeekInThisProcess(float seconds) {
    SeekResult result;
    std::string error;
    if (!OpenHeadlessGl(1280, 720, &error) || !SystemInit()) return result;
    SetUpShowProjection();
    fake_audio::SetQueuedBuffers(4);
    Device device;
    ProgressCallback progress{nullptr, NoProgress};
    DemoInit(&progress);
    // No sync already heard may reach the scenes while the seek steps them:
    // the device rests until the seek has held the output.
    device.paused = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::uint64_t locks = fake_audio::LocksTaken();
    std::thread resume([&] {
        // The seek's second step has held the output and dropped what it held.
        while (fake_audio::LocksTaken() < locks + 2) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        device.paused = false;
    });
    SeekShow(seconds);
    result.clockAfter = static_cast<std::int32_t>(timeGetTime() - startTime);
    result.digest = ShowDigest();
    resume.join();
    return result;
}

SeekResult SeekInChild(float seconds) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const SeekResult result = SeekInThisProcess(seconds);
        const bool written = write(channel[1], &result, sizeof result) == sizeof result;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    SeekResult result;
    const bool read_ok = read(channel[0], &result, sizeof result) == sizeof result;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(read_ok && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return result;
}

std::map<long, std::uint64_t> CaptureDigests(const std::string& steps) {
    std::map<long, std::uint64_t> digests;
    FILE* reference = popen((std::string(TESSEL_SEEK_REFERENCE) + " " + steps).c_str(), "r");
    if (!reference) return digests;
    long step = 0;
    unsigned long long digest = 0;
    while (std::fscanf(reference, "%ld %llu", &step, &digest) == 2) digests[step] = digest;
    pclose(reference);
    return digests;
}

struct Case {
    float seconds;
    long lastStep;  // floor(seconds * 60)
};

TEST(SeekShowTest, ReachesTheCapturesStateThenRunsOnFromThere) {
    // The emblem pulsing to the kicks, the spinning cube just after its cue,
    // the sea, and a time between two steps.
    const Case cases[] = {{2.0f, 120}, {24.25f, 1455}, {47.0f, 2820}, {10.01f, 600}};
    const auto expected = CaptureDigests("120 600 1455 2820");
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_NE(expected.at(120), expected.at(600)) << "the digest must see the show move";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const SeekResult result = SeekInChild(c.seconds);
        EXPECT_EQ(result.digest, expected.at(c.lastStep));
        // The clock reads the step reached once the music there is heard.
        const std::int64_t reached = c.lastStep * 1000 / 60;
        EXPECT_GE(result.clockAfter, reached);
        EXPECT_LT(result.clockAfter, reached + 100);
    }
}

}  // namespace
