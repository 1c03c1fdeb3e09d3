#include "capture_jobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture_frames.h"
#include "capture_join.h"
#include "exit_status.h"
#include "progress_bar.h"
#include "run_progress.h"
#include "video_sink.h"

namespace {

// This process's arguments that every part shares: all but those that
// differ from part to part.
std::vector<std::string> SharedArguments(int argc, char** argv) {
    std::vector<std::string> shared;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--jobs" || argument == "--out" || argument == "--progress-fd") {
            ++i;
            continue;
        }
        shared.push_back(argument);
    }
    return shared;
}

// The arguments of the i-th part; its video goes to part when it makes one.
std::vector<std::string> PartArguments(const std::vector<std::string>& shared, int i, int jobs,
                                       int progressFd, const std::string& part) {
    std::vector<std::string> arguments{"tessel-capture"};
    arguments.insert(arguments.end(), shared.begin(), shared.end());
    arguments.insert(arguments.end(), {"--segment", std::to_string(i) + "/" + std::to_string(jobs),
                                       "--progress-fd", std::to_string(progressFd)});
    if (!part.empty()) arguments.insert(arguments.end(), {"--out", part});
    return arguments;
}

bool Spawn(std::vector<std::string> arguments, pid_t* child) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return posix_spawn(child, "/proc/self/exe", nullptr, nullptr, pointers.data(), environ) == 0;
}

// True when every part ended well.
bool WaitForParts(const std::vector<pid_t>& children) {
    bool allDone = true;
    for (pid_t child : children) {
        int status = 0;
        allDone = waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                  WEXITSTATUS(status) == 0 && allDone;
    }
    return allDone;
}

// One process per part, each writing its progress to progressFd. Fewer
// than the jobs when one could not be started.
std::vector<pid_t> StartParts(const CaptureOptions& options, int argc, char** argv, int progressFd,
                              const std::vector<std::string>& parts) {
    const std::vector<std::string> shared = SharedArguments(argc, argv);
    std::vector<pid_t> children;
    for (int i = 0; i < options.jobs; ++i) {
        const std::string part = parts.empty() ? "" : parts[i];
        pid_t child = -1;
        if (!Spawn(PartArguments(shared, i, options.jobs, progressFd, part), &child)) break;
        children.push_back(child);
    }
    return children;
}

// Follows the parts' progress lines until every part has closed the pipe,
// as one bar over the whole span.
void FollowProgress(const CaptureOptions& options, int progressFd) {
    const FrameSpan span = RequestedSpan(options);
    ProgressBar bar(static_cast<int>(span.end - span.first));
    std::vector<std::int64_t> done(options.jobs, 0);
    std::string pending;
    char buffer[512];
    for (ssize_t n; (n = read(progressFd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;
             pending.erase(0, end + 1)) {
            int which = 0;
            long long frames = 0;
            if (ReadProgressLine(pending.c_str(), options.jobs, &which, &frames)) {
                done[which] = frames;
            }
        }
        std::int64_t all = 0;
        for (std::int64_t d : done) all += d;
        bar.Update(static_cast<int>(all), static_cast<double>(span.first + all) / options.fps);
    }
    bar.Finish();
}

// The parts' videos, in order, in partsDir; none when the parts write frames.
std::vector<std::string> PartVideos(const CaptureOptions& options, const std::string& partsDir) {
    std::vector<std::string> parts;
    if (!options.framesDir.empty()) return parts;
    for (int i = 0; i < options.jobs; ++i) {
        parts.push_back(partsDir + "/part-" + std::to_string(i) + ".mp4");
    }
    return parts;
}

}  // namespace

int RunJobs(const CaptureOptions& options, int argc, char** argv) {
    std::string error;
    const bool toVideo = options.framesDir.empty();
    if (toVideo && !CheckWritableFile(options.out, &error)) return BadUsage(error);
    if (!toVideo && !EnsureWritableDirectory(options.framesDir, &error)) return BadUsage(error);
    const std::string partsDir = options.out + ".parts";
    if (toVideo && !EnsureWritableDirectory(partsDir, &error)) return BadUsage(error);

    int progress[2];
    if (pipe(progress) != 0) return Fail("cannot make a pipe");
    fcntl(progress[0], F_SETFD, FD_CLOEXEC);
    const std::vector<std::string> parts = PartVideos(options, partsDir);
    const std::vector<pid_t> children = StartParts(options, argc, argv, progress[1], parts);
    // The parts hold the pipe's writing end now: it reads as ended once they all have.
    close(progress[1]);
    if (static_cast<int>(children.size()) < options.jobs) {
        WaitForParts(children);
        return Fail("cannot start the segment processes");
    }
    FollowProgress(options, progress[0]);
    close(progress[0]);

    int result = 0;
    if (!WaitForParts(children)) {
        result = Fail("a segment failed");
    } else if (toVideo && !CheckParts(options, parts, &error)) {
        result = Fail(error);
    } else {
        result = FinishJoin(options, parts);
    }
    if (toVideo) std::filesystem::remove_all(partsDir);
    return result;
}
