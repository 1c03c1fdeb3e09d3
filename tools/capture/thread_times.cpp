/*
 * Reads each thread's /proc stat line for its user and system clock ticks and sums them, in
 * seconds, per group. The calling thread's own time comes from its thread CPU clock instead.
 */
#include "thread_times.h"

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

std::map<std::string, double> ThreadCpuSeconds() {
    std::map<std::string, double> seconds;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", code)) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        std::getline(in, line);
        const auto open = line.find('(');
        // rfind is used because the thread's name may itself hold a closing parenthesis.
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string comm = line.substr(open + 1, close - open - 1);
        // After the name: state (field 3) ... utime (14), stime (15).
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        double total = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i >= 14) total += std::stod(field) / ticks;
        }
        const pid_t tid = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        std::string group = "other";
        // The main thread's id equals the process id.
        if (tid == getpid()) {
            group = "frame thread";
        } else if (comm.rfind("llvmpipe", 0) == 0) {
            group = "renderer threads";
        }
        seconds[group] += total;
    }
    return seconds;
}

double CallingThreadCpuSeconds() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return cpu.tv_sec + cpu.tv_nsec * 1e-9;
}
